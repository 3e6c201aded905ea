// The texts tabread shows for a record's fields, in the listing and in CSV:
// the table library's texts of the values, with text fields in the chosen
// encoding and money with at least two decimals.
#pragma once

#include <string>
#include <vector>

#include "fiximp/table/table.h"
#include "fiximp/table/table_header.h"
#include "tools/tabread/text_encoding.h"

namespace tabread {

// The current record's fields as UTF-8, blank fields empty.
std::vector<std::string> shownRecordTexts(const fiximp::TableHandle* table,
                                          const fiximp::TableHeader& header, TextEncoding encoding);

// An amount of money: the shortest decimal text that reads back as the same
// number, never in exponent form, with at least two decimals (1598.10,
// 12.345, 100000000000000000000.00).
std::string moneyText(double value);

}  // namespace tabread
