#include "fiximp/import/field_plan.h"

#include <gtest/gtest.h>

#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "fiximp/import/field_scan.h"
#include "fiximp/import/testing/two_step_store.h"
#include "fiximp/table/field_types.h"
#include "fiximp/table/record_slots.h"

namespace fiximp {
namespace {

// A layout: the specification's fields (type text, length; each behind the
// one before) and the table's field types, which may differ from them.
struct Layout {
  std::vector<std::pair<std::string, int>> fields;
  std::vector<std::string> tableTypes;
};

// Columns of the record that no field takes, before and behind the fields:
// none, or enough that the plan reads short fields through a window of the
// record that reaches into them. They hold text, which no field may show.
struct Margins {
  int before = 0, behind = 0;
};
constexpr Margins kMargins[] = {{0, 0}, {0, 16}, {16, 0}, {5, 3}};

std::vector<ImportField> importFields(const Layout& layout, const Margins& margins) {
  std::vector<FieldSpec> specs(layout.fields.size());
  int start = 1 + margins.before;
  for (size_t i = 0; i < specs.size(); ++i) {
    std::string name = "F";
    name.append(std::to_string(i));
    specs[i].fieldName.assign(name.c_str());
    specs[i].fieldType.assign(layout.fields[i].first.c_str());
    specs[i].startPosition.assign(std::to_string(start).c_str());
    specs[i].fieldLength.assign(std::to_string(layout.fields[i].second).c_str());
    start += layout.fields[i].second;
  }
  return buildFieldTable(specs);
}

std::vector<uint16_t> typeWords(const Layout& layout) {
  std::vector<uint16_t> words;
  for (const std::string& type : layout.tableTypes) words.push_back(*typeWordOfTypeText(type));
  return words;
}

// Both paths over `columns` (the fields' columns one after the other, cut
// or padded with blanks to their total length), within each of the margins.
void expectSameStore(const Layout& layout, std::string columns) {
  const std::vector<uint16_t> words = typeWords(layout);
  const std::vector<FieldSlot> slots = fieldSlotsOf(words);
  size_t recordSize = 0, fieldColumns = 0;
  for (const FieldSlot& slot : slots) recordSize += slot.size;
  for (const auto& field : layout.fields) fieldColumns += static_cast<size_t>(field.second);
  columns.resize(fieldColumns, ' ');
  for (const Margins& margins : kMargins) {
    const std::vector<ImportField> fields = importFields(layout, margins);
    std::string record(static_cast<size_t>(margins.before), '7');
    record.append(columns);
    record.append(static_cast<size_t>(margins.behind), 'x');
    ASSERT_EQ(testing::storedByPlan(record.data(), static_cast<int>(record.size()), fields, slots,
                                    recordSize),
              testing::storedTwoSteps(record.data(), fields, slots, recordSize))
        << "record [" << record << "]";
  }
}

// The texts each field of a case holds, placed right, left or in the
// middle of its columns.
std::string columns(const std::string& text, int width, int place) {
  if (static_cast<int>(text.size()) >= width) return text.substr(0, static_cast<size_t>(width));
  const size_t pad = static_cast<size_t>(width) - text.size();
  const size_t before = place == 0 ? 0 : place == 1 ? pad : pad / 2;
  return std::string(before, ' ') + text + std::string(pad - before, ' ');
}

const char* const kTexts[] = {
    "", "0", "-0", "5", "+17", "$1,234.50", "1,5", "12.0", "12.50", ".5", "5.", ".", "-.", "-",
    "-.5", "$-5", "-$5", "$+5", "(12.00)", "1-2", "1.2.3", "12a", "32767", "32768", "-32767",
    "-32768", "99999.99", "1234567.8", "123456789", "9007199254740993", "0.1", "00000001",
    "12345678901234567890", "1e5", "$", "+", "$.", " 7 ", "12/25/90", "12-25-90", "1/05/1990",
    "1/5/90", "1990/12/25", "90/12/25", "12/25", "12/25/19901", "13/01/90", "12/32/90",
    "12/00/90", "00/10/90", "12/25/2101", "12/25/150", "2/29/90", "1/1/0", "01/01/00",
    "12/25/1899", "12/25/2100", "1/1/1900", "Smith", "  Smith   ", "A B", "\x01x", "x\x7f",
    "\xe9t\xe9", "ABCDEFGHIJKLMNOPQRSTUVWXYZ"};

TEST(FieldPlan, StoresEveryTextAsConversionAndPutFieldTextDo) {
  // Each type of the specification into a table field of each type.
  const char* const specTypes[] = {"A12", "N", "$", "S", "D", "x"};
  const char* const tableTypes[] = {"A12", "A3", "N", "$", "S", "D"};
  for (const char* spec : specTypes) {
    for (const char* table : tableTypes) {
      for (int width : {1, 2, 8, 10, 12, 17, 70}) {
        const Layout layout{{{spec, width}}, {table}};
        for (const char* text : kTexts)
          for (int place = 0; place < 3; ++place) {
            SCOPED_TRACE(std::string(spec) + " into " + table + ", width " + std::to_string(width));
            expectSameStore(layout, columns(text, width, place));
          }
      }
    }
  }
}

TEST(FieldPlan, FieldsBeyondTheTableAndNulsInTheColumns) {
  // The specification has more fields than the table: the last refuses
  // every text that is not blank. A NUL ends a field's text.
  const Layout layout{{{"A5", 5}, {"N", 10}, {"D", 10}}, {"A5", "N"}};
  for (const char* text : {"", "x", "12/25/90"})
    expectSameStore(layout, columns("ab", 5, 0) + columns("12.5", 10, 1) + columns(text, 10, 1));
  const std::string nul(1, '\0');
  for (const std::string& record :
       {"ab" + nul + "cd" + "   12" + nul + "34  " + "12/2" + nul + "5/90",
        nul + "    " + "        12" + "  12/25/90"})
    expectSameStore(layout, record);
}

TEST(FieldPlan, RandomTextsOfNumberAndDateCharacters) {
  // Texts of the characters the checks look at, in fields of every width
  // the one-word scans meet, and wider.
  const std::string alphabet = "0123456789..--+$, /x";
  std::mt19937 random(25);
  const Layout numbers{{{"N", 9}, {"$", 11}, {"S", 6}, {"S", 12}, {"D", 10}, {"N", 24}},
                       {"N", "$", "S", "N", "D", "N"}};
  for (int trial = 0; trial < 20000; ++trial) {
    std::string record;
    for (const auto& field : numbers.fields) {
      std::string text;
      const int length = static_cast<int>(random() % static_cast<unsigned>(field.second + 1));
      for (int i = 0; i < length; ++i) text += alphabet[random() % alphabet.size()];
      record += columns(text, field.second, static_cast<int>(random() % 3));
    }
    expectSameStore(numbers, record);
  }
}

TEST(FieldScan, NumberInOneWordAsCharacterByCharacter) {
  // Every text of up to 6 characters over these, and longer ones at
  // random, all read as the last characters of an 8-byte word.
  const std::string alphabet = "09.-+$,a ";
  auto check = [](const std::string& text) {
    std::string word(8 - text.size(), '#');
    word.append(text);
    const std::string_view cleaned(word.data() + 8 - text.size(), text.size());
    const field_scan::NumberScan a = field_scan::scanNumberInWord(cleaned);
    const field_scan::NumberScan b = field_scan::scanNumberByChars(cleaned);
    ASSERT_EQ(a.plain, b.plain) << text;
    if (!a.plain) return;
    EXPECT_EQ(a.negative, b.negative) << text;
    EXPECT_EQ(a.point, b.point) << text;
    EXPECT_EQ(a.digits, b.digits) << text;
    EXPECT_EQ(a.decimals, b.decimals) << text;
    EXPECT_EQ(a.mantissa, b.mantissa) << text;
  };
  std::vector<std::string> texts{""};
  for (size_t start = 0; start < texts.size() && texts[start].size() < 6; ++start)
    for (char c : alphabet) {
      std::string longer = texts[start];
      longer.push_back(c);
      texts.push_back(longer);
    }
  for (const std::string& text : texts) check(text);
  std::mt19937 random(8);
  const std::string digits = "0123456789.-";
  for (int trial = 0; trial < 100000; ++trial) {
    std::string text;
    const size_t length = 1 + random() % 8;
    for (size_t i = 0; i < length; ++i) text += digits[random() % digits.size()];
    check(text);
  }
}

}  // namespace
}  // namespace fiximp
