// Texts for the message line that the primary menu and the editor share.
#pragma once

#include <string>

#include "fiximp/spec/printout.h"

namespace fiximp {

// A text cut to the 80 characters of the message line, keeping its end
// (where a long file name says the most).
std::string fitMessage(std::string text);

// What a listing's result tells the user: the printer's failure, the file
// the printout went to, or nothing.
std::string printoutReport(const PrintoutResult& result);

}  // namespace fiximp
