/*
 * Checks which names become absolute host paths and which stay as given, and which characters make
 * a host path unusable.
 */
#include "platform/files/host_path.h"

#include <gtest/gtest.h>

#include <filesystem>

namespace platform {
namespace {

TEST(HostPath, AHostPathIsMadeAbsoluteAndADosNameIsLeftAlone) {
  const std::string cwd = std::filesystem::current_path().string();
  // The ".." stays in the result: the join is plain text and tidies nothing.
  EXPECT_EQ(fileServicePath("../data/sales_2025.txt"), cwd + "/../data/sales_2025.txt");
  EXPECT_EQ(fileServicePath("C:/DATA/IN"), cwd + "/C:/DATA/IN");  // a '/': a host path
  EXPECT_EQ(fileServicePath("/srv/in.txt"), "/srv/in.txt");
  EXPECT_EQ(fileServicePath("C:\\DATA\\IN.TXT"), "C:\\DATA\\IN.TXT");
  EXPECT_EQ(fileServicePath("SALES.TXT"), "SALES.TXT");
}

TEST(HostPath, ControlCharactersMakeItUnusable) {
  // The bytes of "é" lie above 127 and pass only because they are compared as unsigned.
  EXPECT_TRUE(isUsableHostPath("../données/ventes 2025.txt"));
  EXPECT_FALSE(isUsableHostPath("data/a\tb"));
  EXPECT_FALSE(isUsableHostPath("data/\x1b[2J"));
  EXPECT_FALSE(isUsableHostPath("data/\x7f"));
  EXPECT_FALSE(isUsableHostPath(""));
}

}  // namespace
}  // namespace platform
