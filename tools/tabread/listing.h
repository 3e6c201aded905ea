// The two ways tabread shows a table: plain columns and CSV.
#pragma once

#include <ostream>
#include <string>
#include <vector>

#include "fiximp/table/table_header.h"

namespace tabread {

// Header summary and the column titles.
void printSummary(const fiximp::TableHeader& header, std::ostream& out);
void printColumnTitles(const fiximp::TableHeader& header, std::ostream& out);
// One record: its number and its field texts, in columns.
void printRecord(const fiximp::TableHeader& header, unsigned long number,
                 const std::vector<std::string>& texts, std::ostream& out);

// A CSV line of the texts (quoted where they hold a comma, quote or line end).
void printCsvLine(const std::vector<std::string>& texts, std::ostream& out);

}  // namespace tabread
