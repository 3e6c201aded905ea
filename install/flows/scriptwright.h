// Package 3, Scriptwright: a program of its own on three disks, with a
// "video" sub-directory of tables and a copy of the product's sort order.
#pragma once

namespace install {

void installScriptwright();

}  // namespace install
