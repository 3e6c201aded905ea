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
      {"data/sub\\sales", true, "sales"},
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
