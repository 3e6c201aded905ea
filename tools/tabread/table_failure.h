// What tabread's commands share about tables: the table name an argument
// gives, and why a table operation failed, in the user's words.
#pragma once

#include <string>

namespace tabread {

// The table name: the path as given, less a ".db" in any case.
std::string tableName(std::string path);

// What the file holds that cannot be right (the library's problem text),
// or the system's reason for a code the system gives; "" if neither is
// known. Called right after the failure, while errno still holds it.
std::string failureReason();

// "block size is 0 (table error 11: unable to read rd)": the reason first,
// then the library's own text and code.
std::string failureText(int code, const std::string& reason);
// The same for lastTableError, right after the failure.
std::string failureText(std::string reason = failureReason());

}  // namespace tabread
