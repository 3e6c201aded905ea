// The record-length check of a source file: the number of records and the
// greatest record length, reported on the console stream.
#pragma once

#include <string_view>

namespace fiximp {

void verifyRecordLength(std::string_view sourceFileName);

}  // namespace fiximp
