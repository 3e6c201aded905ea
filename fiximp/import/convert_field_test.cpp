#include "fiximp/import/convert_field.h"

#include <gtest/gtest.h>

#include <iterator>
#include <string>

namespace fiximp {
namespace {

struct ConversionCase {
  const char* type;
  const char* columns;  // the field's source columns, the whole record here
  const char* given;    // nullptr: no value (a data exception)
  const char* buffer;   // what a report shows of it
};

// The columns as field 2 of a record whose other bytes are not blank: the
// conversion must look at the field's own columns only.
constexpr int kPadding = 8;
std::string recordAround(const std::string& columns) {
  return std::string(kPadding, '#') + "x" + columns + "y" + std::string(kPadding, '#');
}

ImportField fieldFor(const ConversionCase& c) {
  std::vector<FieldSpec> specs(1);
  specs[0].fieldName.assign("F");
  specs[0].fieldType.assign(c.type);
  specs[0].startPosition.assign("2");
  specs[0].fieldLength.assign(std::to_string(std::string(c.columns).size()));
  return buildFieldTable(specs)[0];
}

// `given` nullptr: the conversion gives no value. `shown`: what a report shows.
void expectConverted(const ConvertedField& field, const char* given, std::string_view shown) {
  if (given == nullptr)
    EXPECT_FALSE(field.text.has_value()) << *field.text;
  else
    EXPECT_EQ(field.text.value_or("<no value>"), given);
  EXPECT_EQ(field.shown, shown);
}

void expectConversions(const ConversionCase* begin, const ConversionCase* end) {
  for (const ConversionCase* c = begin; c != end; ++c) {
    SCOPED_TRACE(std::string(c->type) + " [" + c->columns + "]");
    const std::string record = recordAround(c->columns);
    expectConverted(convertField(record.data() + kPadding, fieldFor(*c)), c->given, c->buffer);
  }
}

TEST(ConvertField, NumbersDatesAndTexts) {
  const ConversionCase cases[] = {
      // Blank fields give the empty text for every type.
      {"N", "     ", "", ""},
      {"D", "        ", "", ""},
      {"A5", "     ", "", ""},
      // Numbers: "$" or "+" first and every "," dropped; then the check.
      {"$", "$1,234.50", "1234.50", "1234.50"},
      {"$", "  +17 ", "17", "17"},
      {"$", "(12.00)", nullptr, "(12.00)"},
      {"N", "1,5", "15", "15"},
      {"N", "-125", "-125", "-125"},
      {"N", "12.50", "12.50", "12.50"},
      {"N", ".5", ".5", ".5"},
      {"N", "5.", "5.", "5."},
      {"N", "-.5", "-.5", "-.5"},
      {"N", "-", nullptr, "-"},
      {"N", "1-2", nullptr, "1-2"},
      {"N", "1.2.3", nullptr, "1.2.3"},
      {"N", "12a", nullptr, "12a"},
      {"$", "$-5", "-5", "-5"},
      {"$", "-$5", nullptr, "-$5"},
      {"$", "$+5", nullptr, "+5"},
      {"$", "$", nullptr, ""},
      {"S", "12.0", "12.0", "12.0"},  // passes here; the table refuses it
      {"s", " 42", "42", "42"},       // the type letter in either case
      // Dates: month first kept (with "/"), year first rewritten.
      {"D", "12/25/90", "12/25/90", "12/25/90"},
      {"D", "12-25-90", "12/25/90", "12/25/90"},
      {"D", "1/05/1990", "1/05/1990", "1/05/1990"},
      {"D", " 1/5/90", nullptr, " 1/5/90"},
      {"D", "1990/12/25", "12/25/1990", "12/25/1990"},
      {"D", "1990-12-25", "12/25/1990", "12/25/1990"},
      {"D", "90/12/25", "12/25/90", "12/25/90"},
      {"D", "13/01/90", "01/90/13", "01/90/13"},  // refused by the table later
      {"D", "12/25", nullptr, "12/25"},
      {"D", "12/25/19901", nullptr, "12/25/19901"},
      {"D", "12/25/199", nullptr, "12/25/199"},   // month first: 2 or 4 year digits
      {"D", "1990/12/1990", nullptr, "1990/12/1990"},
      {"D", "123/12/90", nullptr, "123/12/90"},
      {"D", "12/25/90/", nullptr, "12/25/90/"},
      {"D", "12//90", nullptr, "12//90"},
      {"D", "ab/cd/ef", nullptr, "ab/cd/ef"},
      // Texts are only trimmed, also for unknown type letters.
      {"A10", "  Smith   ", "Smith", "  Smith"},
      {"X", " a b ", "a b", " a b"},
  };
  expectConversions(std::begin(cases), std::end(cases));
}

// Plain dates (mm/dd/yy, mm/dd/yyyy with "/") and plain numbers (digits,
// one point, a leading minus) are settled by quick checks; the texts
// around their edges must come out as the full rules make them.
TEST(ConvertField, QuickChecksAgreeWithTheFullRules) {
  const ConversionCase cases[] = {
      {"D", "01/01/90", "01/01/90", "01/01/90"},
      {"D", "12/31/1999", "12/31/1999", "12/31/1999"},
      {"D", "00/12/90", "12/90/00", "12/90/00"},        // 00 is no month
      {"D", "13/12/1990", "12/1990/13", "12/1990/13"},  // nor is 13
      {"D", "12/31-90", "12/31/90", "12/31/90"},
      {"D", "1a/31/90", nullptr, "1a/31/90"},
      {"D", "12/3a/90", nullptr, "12/3a/90"},
      {"D", "12/31/9a", nullptr, "12/31/9a"},
      {"D", "12/31/199a", nullptr, "12/31/199a"},
      {"D", " 12/31/90 ", "12/31/90", "12/31/90"},
      {"D", "12/31/999", nullptr, "12/31/999"},
      {"D", "2/31/1990", "2/31/1990", "2/31/1990"},
      {"D", "12/31/90/", nullptr, "12/31/90/"},
      {"D", "12/3/1990", nullptr, "12/3/1990"},
      {"N", "1,234", "1234", "1234"},
      {"N", "-,5", "-5", "-5"},
      {"N", ",-5", "-5", "-5"},
      {"N", "--5", nullptr, "--5"},
      {"N", "5-", nullptr, "5-"},
      {"N", "-5.", "-5.", "-5."},
      {"N", ".", ".", "."},
      {"N", "-.", "-.", "-."},
      {"N", "1.2,", "1.2", "1.2"},
      {"N", "1,.2,3", "1.23", "1.23"},
      {"N", "1.2.,", nullptr, "1.2."},
      {"N", ",", nullptr, ""},
      {"N", "12 3", nullptr, "12 3"},
      {"$", "$,5", "5", "5"},
      {"$", "+-5", "-5", "-5"},
      {"S", "  7", "7", "7"},
  };
  expectConversions(std::begin(cases), std::end(cases));
}

// A NUL in the columns ends the field's text there; the report shows the
// text up to it. Short fields are scanned many columns at a time, long
// ones otherwise: both ways.
TEST(ConvertField, NulEndsTheText) {
  using namespace std::string_literals;
  const std::string manyBlanks(70, ' ');
  struct NulCase {
    const char* type;
    std::string columns;
    const char* given;
    std::string buffer;
  };
  const NulCase cases[] = {
      {"N", "12\0"s "4", "12", "12"},
      {"N", " 12 \0"s "4  ", "12", "12"},
      {"N", "1x\0"s "4", nullptr, "1x"},
      {"A10", "AB\0"s "CD", "AB", "AB"},
      {"A10", "  AB  \0"s "CD", "AB", "  AB"},
      {"A10", "\0"s "ABC", "", ""},
      {"D", "12/25/90\0"s "xx", "12/25/90", "12/25/90"},
      {"A99", "AB\0"s "CD" + manyBlanks, "AB", "AB"},
      {"A99", manyBlanks + "AB \0"s "CD", "AB", manyBlanks + "AB"},
      {"N", manyBlanks + "1,5\0"s "9", "15", "15"},
      {"A99", manyBlanks + "\0"s "CD", "", ""},
  };
  for (const NulCase& c : cases) {
    SCOPED_TRACE(std::string(c.type) + " [" + c.columns + "]");
    std::vector<FieldSpec> specs(1);
    specs[0].fieldType.assign(c.type);
    specs[0].startPosition.assign("2");
    specs[0].fieldLength.assign(std::to_string(c.columns.size()));
    const std::string record = recordAround(c.columns);
    expectConverted(convertField(record.data() + kPadding, buildFieldTable(specs)[0]), c.given,
                    c.buffer);
  }
}

TEST(ConvertField, CutsItsColumnsOutOfTheRecord) {
  const std::string record = recordAround("AAA  12  BB");
  std::vector<FieldSpec> specs(2);
  specs[0].fieldType.assign("N");
  specs[0].startPosition.assign("5");
  specs[0].fieldLength.assign("5");
  specs[1].fieldType.assign("A2");
  specs[1].startPosition.assign("11");
  specs[1].fieldLength.assign("2");
  const std::vector<ImportField> fields = buildFieldTable(specs);
  EXPECT_EQ(convertField(record.data() + kPadding, fields[0]).text.value_or("?"), "12");
  EXPECT_EQ(convertField(record.data() + kPadding, fields[1]).text.value_or("?"), "BB");
}

TEST(ConvertField, LongFieldIsCutToTheBuffer) {
  std::string record = recordAround(std::string(299, 'x'));
  record[kPadding + 299] = 'y';
  std::vector<FieldSpec> specs(1);
  specs[0].fieldType.assign("A255");
  specs[0].startPosition.assign("2");
  specs[0].fieldLength.assign("300");
  const ImportField field = buildFieldTable(specs)[0];
  EXPECT_EQ(field.length, kFieldBufferChars);
  EXPECT_EQ(convertField(record.data() + kPadding, field).text.value_or(""), std::string(255, 'x'));
}

}  // namespace
}  // namespace fiximp
