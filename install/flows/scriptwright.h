// Package 3, Scriptwright: a program of its own on three disks, with a
// "video" sub-directory of tables and a copy of the product's sort order.
#pragma once

#include <string_view>

namespace install {

void installScriptwright();
// Unless Scriptwright is already in `directory`, `drive` must have room
// for it; otherwise the installation ends with its message.
void checkScriptwrightSpace(std::string_view directory, char drive);

}  // namespace install
