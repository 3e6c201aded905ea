// Plain and CSV listings of a table.
#include "tools/tabread/listing.h"

#include <algorithm>
#include <cstdio>

#include "fiximp/table/field_types.h"

namespace tabread {
namespace {

using fiximp::FieldKind;

// Lays out a table's header and records as aligned columns, or a row of texts as a CSV line. The
// PlainListing constructor fixes the shown names and column widths once from the header; titles
// and records then go through printColumns, so they line up. Widths are counted in characters,
// since the texts are UTF-8 and a byte count would misplace columns after an accented letter.
constexpr size_t kNameColumn = 25;

// Characters of a UTF-8 text: every byte but the continuation bytes.
size_t characterCount(const std::string& text) {
  // For example ü is the bytes C3 BC: C3 masks to C0 and counts, BC masks to 80 and does not,
  // giving one character.
  return static_cast<size_t>(
      std::count_if(text.begin(), text.end(), [](char c) { return (c & 0xC0) != 0x80; }));
}

// Width of a field's column: what its values usually take, or its name.
size_t columnWidth(uint16_t word, const std::string& shownName) {
  // An A20 field gets 20, or more if its name is longer. These are minimum widths, and longer
  // values are not cut.
  size_t width = 0;
  switch (fiximp::kindOfTypeWord(word)) {
    case FieldKind::Alpha: width = static_cast<size_t>(fiximp::fieldSizeOf(word)); break;
    case FieldKind::Date: width = 10; break;
    case FieldKind::Short: width = 6; break;
    case FieldKind::Money:
    case FieldKind::Number: width = 14; break;
    case FieldKind::Other: width = 2 + 2 * static_cast<size_t>(fiximp::fieldSizeOf(word)); break;
  }
  return std::max(width, characterCount(shownName));
}

std::string typeText(uint16_t word) {
  std::string type = fiximp::typeTextOfTypeWord(word);
  if (!type.empty()) return type;
  char text[24];
  std::snprintf(text, sizeof text, "type 0x%04X", word);
  return text;
}

// Inner quotes are doubled, so a"b becomes "a""b"; a cell without special characters is returned
// unchanged.
std::string csvCell(const std::string& cell) {
  if (cell.find_first_of(",\"\r\n") == std::string::npos) return cell;
  std::string quoted = "\"";
  for (char c : cell) quoted += c == '"' ? std::string("\"\"") : std::string(1, c);
  return quoted + '"';
}

}  // namespace

// Only a reference to the header is kept, so the header must outlive the listing. It needs a type
// word for each field name.
PlainListing::PlainListing(const fiximp::TableHeader& header, TextEncoding encoding)
    : header_(header), tableName_(shownText(header.tableName, encoding)) {
  for (size_t i = 0; i < header.fieldNames.size(); ++i) {
    fieldNames_.push_back(shownText(header.fieldNames[i], encoding));
    widths_.push_back(columnWidth(header.typeWords[i], fieldNames_.back()));
  }
}

void PlainListing::printSummary(std::ostream& out) const {
  const fiximp::TableHeader& h = header_;
  out << "table:       " << tableName_ << '\n'
      << "record size: " << h.recordSize << '\n'
      << "header size: " << h.headerSize << '\n'
      << "block size:  " << h.blockBytes() << '\n'
      << "records:     " << h.recordCount << '\n'
      << "blocks:      " << h.fileBlocks << " in the file, " << h.usedBlocks << " used, first "
      << h.firstBlock << ", last " << h.lastBlock << '\n'
      << "fields:      " << h.fieldCount << '\n';
  for (size_t i = 0; i < fieldNames_.size(); ++i) {
    char number[32];
    std::snprintf(number, sizeof number, "%5zu  ", i + 1);
    const size_t shown = characterCount(fieldNames_[i]);
    // The min keeps the unsigned subtraction from wrapping: a name over 25 characters gets no
    // padding, just the single blank.
    out << number << fieldNames_[i] << std::string(kNameColumn - std::min(kNameColumn, shown), ' ')
        << ' ' << typeText(h.typeWords[i]) << '\n';
  }
  out << '\n';
}

void PlainListing::printColumnTitles(std::ostream& out) const {
  // The word is six characters wide, matching the %6lu of the record numbers below it.
  printColumns("record", fieldNames_, out);
}

void PlainListing::printRecord(unsigned long number, const std::vector<std::string>& texts,
                               std::ostream& out) const {
  char first[24];
  std::snprintf(first, sizeof first, "%6lu", number);
  printColumns(first, texts, out);
}

// The cells of a line, each padded to its column; trailing blanks dropped.
void PlainListing::printColumns(const std::string& first, const std::vector<std::string>& cells,
                                std::ostream& out) const {
  std::string line = first;
  for (size_t i = 0; i < cells.size(); ++i) {
    line += "  ";
    line += cells[i];
    // Cells are matched to widths_ by position, so there must be no more cells than fields. An
    // overlong cell gets no padding and pushes the rest of its line right.
    if (i + 1 < cells.size())
      line.append(widths_[i] - std::min(widths_[i], characterCount(cells[i])), ' ');
  }
  while (!line.empty() && line.back() == ' ') line.pop_back();
  out << line << '\n';
}

void printCsvLine(const std::vector<std::string>& texts, std::ostream& out) {
  for (size_t i = 0; i < texts.size(); ++i) out << (i ? "," : "") << csvCell(texts[i]);
  out << '\n';
}

}  // namespace tabread
