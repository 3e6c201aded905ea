/*
 * Cuts message texts to one screen row and words a printout's outcome.
 */
#include "fiximp/shell/message_texts.h"

#include "fiximp/screen/screen.h"

namespace fiximp {

std::string fitMessage(std::string text) {
  if (text.size() <= static_cast<size_t>(kScreenColumns)) return text;
  // At 80 columns, a 100-character text becomes three dots and its last 77 characters.
  return "..." + text.substr(text.size() - (kScreenColumns - 3));
}

std::string printoutReport(const PrintoutResult& result) {
  if (!result.succeeded) return fitMessage("Printer failed: " + result.errorText);
  if (result.fileName.empty()) return "";
  return fitMessage("Printout written to " + result.fileName);
}

}  // namespace fiximp
