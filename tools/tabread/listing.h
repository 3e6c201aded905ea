// The two ways tabread shows a table: plain columns and CSV. Every text
// handed in is UTF-8 as shown (record_texts.h).
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fiximp/table/table_header.h"
#include "tools/tabread/text_encoding.h"

namespace tabread {

// The plain listing of one table: a header summary, the column titles, and
// one line per record, each field padded to its column.
class PlainListing {
 public:
  PlainListing(const fiximp::TableHeader& header, TextEncoding encoding);

  // The field names as shown.
  const std::vector<std::string>& fieldNames() const { return fieldNames_; }

  void printSummary(std::ostream& out) const;
  void printColumnTitles(std::ostream& out) const;
  // One record: its number and its field texts, in columns.
  void printRecord(unsigned long number, const std::vector<std::string>& texts,
                   std::ostream& out) const;

 private:
  void printColumns(const std::string& first, const std::vector<std::string>& cells,
                    std::ostream& out) const;

  const fiximp::TableHeader& header_;
  std::string tableName_;
  std::vector<std::string> fieldNames_;
  std::vector<size_t> widths_;  // of each column, in characters
};

// A CSV line of the texts (quoted where they hold a comma, quote or line end).
void printCsvLine(const std::vector<std::string>& texts, std::ostream& out);

}  // namespace tabread
