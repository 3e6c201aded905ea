/*
 * Checks the conversions between type texts and type words against a table of accepted and refused
 * texts, then checks that words near the known ones get no kind.
 */
#include "fiximp/table/field_types.h"

#include <gtest/gtest.h>

namespace fiximp {
namespace {

struct TypeCase {
  const char* typeText;
  int typeWord;  // -1: not a type text
  const char* canonical;
};

TEST(FieldTypes, TypeTextsAndTheirWords) {
  const TypeCase cases[] = {
      {"A20", 0x1401, "A20"}, {"a20", 0x1401, "A20"}, {"A1", 0x0101, "A1"},
      {"A255", 0xFF01, "A255"}, {"A020", 0x1401, "A20"}, {"D", 0x0402, "D"},
      {"Dx", 0x0402, "D"},     {"d", 0x0402, "D"},     {"S", 0x0203, "S"},
      {"n", 0x0806, "N"},      {"$", 0x0805, "$"},     {"N12", 0x0806, "N"},
      {"A0", -1, ""},          {"A256", -1, ""},       {"A2X", -1, ""},
      {"A", -1, ""},           {"A-1", -1, ""},        {"X", -1, ""},
      {"", -1, ""},            {" A20", -1, ""},       {"A99999999999", -1, ""},
  };
  for (const auto& c : cases) {
    auto word = typeWordOfTypeText(c.typeText);
    // -1 cannot be mistaken for a word, since a uint16_t widened to int is never negative.
    EXPECT_EQ(word ? *word : -1, c.typeWord) << "\"" << c.typeText << "\"";
    // Refused texts have no word to turn back, so their canonical "" is not compared.
    if (word) {
      EXPECT_EQ(typeTextOfTypeWord(*word), c.canonical) << c.typeText;
    }
  }
}

TEST(FieldTypes, WordsOfOtherTypesHaveNoKind) {
  // 0x0202 and 0x0403 carry the date and short codes with a wrong size, 0x0001 the alpha code with
  // size 0.
  for (uint16_t word : {0x0202, 0x0407, 0x0804, 0x0001, 0x0000, 0x0403})
    EXPECT_EQ(kindOfTypeWord(word), FieldKind::Other) << std::hex << word;
  EXPECT_EQ(typeTextOfTypeWord(0x0202), "");
  EXPECT_EQ(fieldSizeOf(0x1401), 20);
}

}  // namespace
}  // namespace fiximp
