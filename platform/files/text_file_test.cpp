/*
 * Checks the text-mode translation first on whole strings, then through descriptors of files in a
 * sandbox. The line tests share a helper that reads until readLine gives false and passes on
 * whether that was a failure or the end. Two tests put in a seam that makes a chosen read or write
 * fail, to check that the error reaches the caller.
 */
#include "platform/files/text_file.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/files/dos_file.h"
#include "platform/files/file_seam.h"
#include "platform/testing/drive_sandbox.h"
#include "platform/testing/faulty_file_seam.h"

namespace platform {
namespace {

using testing::DriveSandbox;
using testing::FaultyFileSeam;

TEST(TextMode, EncodeAndDecode) {
  struct Case {
    std::string text;   // as the program sees it
    std::string bytes;  // as the file holds it
  } cases[] = {
      {"FILES=20\nBUFFERS=20\n", "FILES=20\r\nBUFFERS=20\r\n"},
      {"no line end", "no line end"},
      {"\n\n", "\r\n\r\n"},
      {"form\ffeed\n", "form\ffeed\r\n"},
      {"", ""},
  };
  // Each pair has to hold in both directions, so no text here contains a CR or a Ctrl+Z of its
  // own.
  for (const auto& c : cases) {
    EXPECT_EQ(encodeText(c.text), c.bytes) << c.text;
    EXPECT_EQ(decodeText(c.bytes), c.text) << c.text;
  }
  // Reading only: a lone CR stays, Ctrl+Z ends the data.
  EXPECT_EQ(decodeText("a\rb\r\r\nc\r"), "a\rb\r\nc\r");
  // The literal is split because a hex escape takes in every hex digit that follows, and the "a"
  // of "after" is one.
  EXPECT_EQ(decodeText("end\r\n\x1A" "after"), "end\n");
}

std::vector<std::string> readLines(int fd, size_t maxChars, bool* failed = nullptr) {
  TextReader reader(fd);
  std::vector<std::string> lines;
  std::string line;
  while (reader.readLine(line, maxChars)) lines.push_back(line);
  if (failed) *failed = reader.failed();
  return lines;
}

TEST(TextReader, LinesAcrossBufferBoundariesUpToCtrlZ) {
  DriveSandbox box;
  // The CR of the first line end is the last byte of the reader's first
  // buffer (4096 bytes); its LF is the first byte of the next one.
  std::string first(4095, 'a');
  box.makeFile("CONFIG.SYS", first + "\r\nFILES=30\r\nlast\x1A" "garbage\r\n");
  int fd = openFile("CONFIG.SYS", OpenMode::Read);
  ASSERT_GE(fd, 0);
  // Starts as true so that the check below also proves that readLines stored the reader's answer.
  bool failed = true;
  auto lines = readLines(fd, 0x7FFFFFFF, &failed);
  closeFile(fd);
  EXPECT_FALSE(failed);
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0], first + "\n");
  EXPECT_EQ(lines[1], "FILES=30\n");
  EXPECT_EQ(lines[2], "last");
}

TEST(TextReader, LongLinesComeInPieces) {
  DriveSandbox box;
  box.makeFile("LONG.TXT", std::string(300, 'x') + "\r\n");
  int fd = openFile("LONG.TXT", OpenMode::Read);
  auto lines = readLines(fd, 127);
  closeFile(fd);
  // The 300 characters and the translated '\n' make 301, which come as pieces of 127, 127 and 47.
  ASSERT_EQ(lines.size(), 3u);
  EXPECT_EQ(lines[0].size(), 127u);
  EXPECT_EQ(lines[2], std::string(300 - 254, 'x') + "\n");

  char buffer[8];
  fd = openFile("LONG.TXT", OpenMode::Read);
  TextReader reader(fd);
  EXPECT_EQ(reader.read(buffer, sizeof buffer), 8);
  closeFile(fd);
}

TEST(TextReader, ReadFailureIsNotTheEnd) {
  DriveSandbox box;
  box.makeFile("BIG.TXT", std::string(10000, 'x'));
  int fd = openFile("BIG.TXT", OpenMode::Read);
  FaultyFileSeam seam(FaultyFileSeam::Call::Read, 2, EIO);
  ScopedFileSeam scoped(seam);
  bool failed = false;
  auto lines = readLines(fd, 127, &failed);
  closeFile(fd);
  EXPECT_TRUE(failed);
  // 32 lines of 127 use 4064 of the 4096 characters. The other 32 start a line that the failing
  // second read cuts short, so readLine gives false and that piece is not in the list.
  EXPECT_EQ(lines.size(), 4096u / 127);  // the whole lines of the first buffer
}

TEST(TextWriter, WritesCrLfAndReportsFailure) {
  DriveSandbox box;
  int fd = openFile("CONFIG.SYS", OpenMode::Create);
  EXPECT_TRUE(writeText(fd, "FILES=20\nBUFFERS=20\n"));
  // Ctrl+Z is an ordinary character to writeText: it is written as given, and none is added by
  // itself.
  EXPECT_TRUE(writeText(fd, std::string(1, kEndOfText)));
  {
    FaultyFileSeam seam(FaultyFileSeam::Call::Write, 1, ENOSPC);
    ScopedFileSeam scoped(seam);
    EXPECT_FALSE(writeText(fd, "more\n"));
  }
  closeFile(fd);
  // The text "more" is absent because the seam failed the first write made through it.
  EXPECT_EQ(box.readFile("CONFIG.SYS"), "FILES=20\r\nBUFFERS=20\r\n\x1A");
}

}  // namespace
}  // namespace platform
