// Plain and CSV listings of a table.
#include "tools/tabread/listing.h"

#include <algorithm>
#include <cstdio>

#include "fiximp/table/field_types.h"
#include "platform/cp437.h"

namespace tabread {
namespace {

using fiximp::FieldKind;

// Width of a field's column: what its values usually take, or its name.
size_t columnWidth(const fiximp::TableHeader& header, size_t field) {
  uint16_t word = header.typeWords[field];
  size_t width = 0;
  switch (fiximp::kindOfTypeWord(word)) {
    case FieldKind::Alpha: width = static_cast<size_t>(fiximp::fieldSizeOf(word)); break;
    case FieldKind::Date: width = 10; break;
    case FieldKind::Short: width = 6; break;
    case FieldKind::Money:
    case FieldKind::Number: width = 14; break;
    case FieldKind::Other: width = 2 + 2 * static_cast<size_t>(fiximp::fieldSizeOf(word)); break;
  }
  return std::max(width, header.fieldNames[field].size());
}

// The cells of a line, each padded to its column; trailing blanks dropped.
// Texts are code page 437, one byte a character, shown as UTF-8.
void printColumns(const std::string& first, const std::vector<std::string>& cells,
                  const fiximp::TableHeader& header, std::ostream& out) {
  std::string line = first;
  for (size_t i = 0; i < cells.size(); ++i) {
    line += "  ";
    line += platform::cp437ToUtf8(cells[i]);
    if (i + 1 < cells.size())
      line.append(columnWidth(header, i) - std::min(columnWidth(header, i), cells[i].size()), ' ');
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out << line << '\n';
}

std::string csvCell(const std::string& text) {
  std::string cell = platform::cp437ToUtf8(text);
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

}  // namespace

void printSummary(const fiximp::TableHeader& h, std::ostream& out) {
  out << "table:       " << platform::cp437ToUtf8(h.tableName) << '\n'
      << "record size: " << h.recordSize << '\n'
      << "header size: " << h.headerSize << '\n'
      << "block size:  " << h.blockBytes() << '\n'
      << "records:     " << h.recordCount << '\n'
      << "blocks:      " << h.fileBlocks << " in the file, " << h.usedBlocks << " used, first "
      << h.firstBlock << ", last " << h.lastBlock << '\n'
      << "fields:      " << h.fieldCount << '\n';
  for (size_t i = 0; i < h.typeWords.size(); ++i) {
    std::string type = fiximp::typeTextOfTypeWord(h.typeWords[i]);
    if (type.empty()) {
      char text[24];
      std::snprintf(text, sizeof text, "type 0x%04X", h.typeWords[i]);
      type = text;
    }
    char number[32];
    std::snprintf(number, sizeof number, "%5zu  ", i + 1);
    std::string name = h.fieldNames[i];
    name.resize(std::max<size_t>(name.size(), 25), ' ');
    out << number << platform::cp437ToUtf8(name) << ' ' << type << '\n';
  }
  out << '\n';
}

void printColumnTitles(const fiximp::TableHeader& header, std::ostream& out) {
  printColumns("record", header.fieldNames, header, out);
}

void printRecord(const fiximp::TableHeader& header, unsigned long number,
                 const std::vector<std::string>& texts, std::ostream& out) {
  char first[24];
  std::snprintf(first, sizeof first, "%6lu", number);
  printColumns(first, texts, header, out);
}

void printCsvLine(const std::vector<std::string>& texts, std::ostream& out) {
  for (size_t i = 0; i < texts.size(); ++i) out << (i ? "," : "") << csvCell(texts[i]);
  out << '\n';
}

}  // namespace tabread
