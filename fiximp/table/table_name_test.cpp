#include "fiximp/table/table_name.h"

#include <gtest/gtest.h>

#include <string>

namespace fiximp {
namespace {

struct NameCase {
  std::string name;
  bool parses;
  const char* base;
};

TEST(TableName, ParsesDriveDirectoryAndBase) {
  const NameCase cases[] = {
      {"sales", true, "sales"},
      {"c:\\data\\sales", true, "sales"},
      {"C:sales", true, "sales"},
      // A name with a "/" is a host path: no 8.3 rule, "\" an ordinary character.
      {"data/sub\\sales", true, "sub\\sales"},
      {"../data/sales_2025", true, "sales_2025"},
      {"/srv/data/sales.2025", true, "sales.2025"},
      {"/srv/" + std::string(200, 'd') + "/sales", true, "sales"},
      {"data/", false, ""},
      {"..\\my.dir\\sales", true, "sales"},  // a "." in the directory part is fine
      {"12345678", true, "12345678"},
      {"123456789", false, ""},
      {"sales.db", false, ""},
      {"sales.", false, ""},
      {"", false, ""},
      {"c:", false, ""},
      {"c:\\data\\", false, ""},
      {std::string("sa\0es", 5), false, ""},
      {"c:\\" + std::string(70, 'd') + "\\sales", true, "sales"},  // 79 characters
      {"c:\\" + std::string(71, 'd') + "\\sales", false, ""},       // 80
  };
  for (const auto& c : cases) {
    auto parts = parseTableName(c.name);
    ASSERT_EQ(parts.has_value(), c.parses) << c.name;
    if (parts) {
      EXPECT_EQ(parts->base, c.base) << c.name;
    }
  }
  auto parts = parseTableName("c:\\data\\sales");
  EXPECT_EQ(parts->drive, "c:");
  EXPECT_EQ(parts->directory, "\\data\\");
}

TEST(TableName, HeaderHoldsTheWholeDosNameOrAHostPathsBase) {
  EXPECT_EQ(headerTableName("C:\\DATA\\SALES"), "C:\\DATA\\SALES");
  EXPECT_EQ(headerTableName("/srv/data/sales_2025"), "sales_2025");
  EXPECT_EQ(headerTableName("d/" + std::string(100, 'x')), std::string(79, 'x'));
}

TEST(FieldName, StoredWithACapitalFirstLetter) {
  EXPECT_EQ(storedFieldName("name"), "Name");
  EXPECT_EQ(storedFieldName("NAME"), "NAME");
  EXPECT_EQ(storedFieldName("\x82t\xE9"), "\x82t\xE9");  // a-z only
}

TEST(FieldName, Rules) {
  const std::pair<std::string, bool> cases[] = {
      {"Customer", true},          {std::string(25, 'x'), true}, {std::string(26, 'x'), false},
      {"", false},                 {" name", false},             {"name ", false},
      {"\tname", false},           {"name\n", false},            {"na\rme", true},
      {"\fname", false},           {"a->b", false},              {"a-b", true},
      {"a>b", true},               {"a>-b", true},               {std::string("a\0b", 3), false},
      {"two words", true},
  };
  for (const auto& [name, valid] : cases)
    EXPECT_EQ(fieldNameValid(name), valid) << "\"" << name << "\"";
}

}  // namespace
}  // namespace fiximp
