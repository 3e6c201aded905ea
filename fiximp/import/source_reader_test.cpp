#include "fiximp/import/source_reader.h"

#include <gtest/gtest.h>

#include <cstdio>
#include <filesystem>
#include <string>
#include <vector>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/source_record.h"
#include "platform/files/file_seam.h"
#include "platform/testing/faulty_file_seam.h"
#include "platform/testing/scratch_directory.h"

namespace fiximp {
namespace {

namespace fs = std::filesystem;

// Remembers the size of every read the reader asks for and gets.
class ReadLog : public platform::FileSeam {
 public:
  ssize_t read(int fd, void* buffer, size_t count) override {
    asked.push_back(count);
    const ssize_t n = FileSeam::read(fd, buffer, count);
    got.push_back(n);
    return n;
  }
  std::vector<size_t> asked;
  std::vector<ssize_t> got;
};

class SourceFileTest : public ::testing::Test {
 protected:
  void TearDown() override { closeSource(); }
  std::string write(const std::string& bytes) {
    scratch_.write("SOURCE.TXT", bytes);
    return (dir_ / "SOURCE.TXT").string();
  }
  // Every record of the file, as read with the given record length.
  std::vector<std::string> records(const std::string& bytes, int recordLength) {
    EXPECT_TRUE(openSource(write(bytes)));
    SourceRecordReader reader(recordLength);
    std::vector<std::string> out;
    while (reader.next()) out.emplace_back(reader.record(), reader.recordLength());
    EXPECT_FALSE(reader.next()) << "the end of input stays the end";
    closeSource();
    return out;
  }
  platform::testing::ScratchDirectory scratch_;
  const fs::path& dir_ = scratch_.path();
};

TEST_F(SourceFileTest, MissingFileIsNotOpened) {
  EXPECT_FALSE(openSource((dir_ / "NONE.TXT").string()));
  EXPECT_EQ(sourceReader.buffer, nullptr);
}

// The progress of a batch import: the bytes handed out, not those read
// ahead into the buffer, against the file's length.
TEST_F(SourceFileTest, SaysHowFarItHasRead) {
  ASSERT_TRUE(openSource(write(std::string(100000, 'x'))));
  EXPECT_EQ(sourceSize(), 100000);
  for (int i = 0; i < 40000; ++i) ASSERT_EQ(nextSourceByte(), 'x');
  EXPECT_EQ(sourceBytesRead(), 40000);
  closeSource();
}

TEST_F(SourceFileTest, EmptyFileEndsAtOnce) {
  ASSERT_TRUE(openSource(write("")));
  EXPECT_EQ(nextSourceByte(), kEndOfSource);
}

TEST_F(SourceFileTest, ReadsInBlocksOfTheBufferSize) {
  std::string bytes(kSourceBufferSize, 'a');
  bytes.back() = 'z';
  const std::string path = write(bytes);
  ReadLog log;
  platform::ScopedFileSeam seam(log);
  ASSERT_TRUE(openSource(path));
  int count = 0, last = 0;
  for (int c; (c = nextSourceByte()) != kEndOfSource; last = c) ++count;
  EXPECT_EQ(count, kSourceBufferSize);
  EXPECT_EQ(last, 'z');
  EXPECT_EQ(log.asked, (std::vector<size_t>{kSourceBufferSize, kSourceBufferSize}));
  EXPECT_EQ(log.got, (std::vector<ssize_t>{kSourceBufferSize, 0}));
}

TEST_F(SourceFileTest, HandsOutBytesAboveTheBlockBoundary) {
  std::string bytes(kSourceBufferSize + 2, 'a');
  bytes[kSourceBufferSize] = '\xff';
  ASSERT_TRUE(openSource(write(bytes)));
  for (int i = 0; i < kSourceBufferSize; ++i) ASSERT_EQ(nextSourceByte(), 'a');
  EXPECT_EQ(nextSourceByte(), 0xff);
  EXPECT_EQ(nextSourceByte(), 'a');
  EXPECT_EQ(nextSourceByte(), kEndOfSource);
}

TEST_F(SourceFileTest, FailedReadIsAFileErrorStop) {
  const std::string path = write("ABC\r\n");
  EXPECT_EXIT(
      {
        platform::testing::FaultyFileSeam faulty(platform::testing::FaultyFileSeam::Call::Read, 1,
                                                 EIO);
        platform::ScopedFileSeam seam(faulty);
        if (openSource(path)) nextSourceByte();
      },
      ::testing::ExitedWithCode(3), "fiximp: Read Error: Input/output error");
}

// A break that comes while a block is read: the line in the buffer never
// ends there, and the file is not read again.
class BreakDuringRead : public ReadLog {
 public:
  ssize_t read(int fd, void* buffer, size_t count) override {
    importInterrupted = 1;
    return ReadLog::read(fd, buffer, count);
  }
};

TEST_F(SourceFileTest, BreakFinishesTheRecordWithWhatWasRead) {
  const std::string path = write("AB\r\n" + std::string(kSourceBufferSize, 'C') + "\r\nDE\r\n");
  BreakDuringRead breaking;
  platform::ScopedFileSeam seam(breaking);
  ASSERT_TRUE(openSource(path));
  SourceRecordReader reader(3);
  std::vector<std::string> got;
  while (reader.next()) got.emplace_back(reader.record(), reader.recordLength());
  importInterrupted = 0;
  EXPECT_EQ(got, (std::vector<std::string>{"AB ", "CCC"}));
  EXPECT_EQ(breaking.asked.size(), 1u);
}

TEST_F(SourceFileTest, RecordRules) {
  struct Case {
    const char* name;
    std::string bytes;
    int recordLength;
    std::vector<std::string> records;
  };
  const Case cases[] = {
      {"lines", "AB\r\nCDE\r\n", 4, {"AB  ", "CDE "}},
      {"empty line in the middle", "A\r\n\r\nB\r\n", 2, {"A ", "  ", "B "}},
      {"last line without CR", "AB\r\nCD", 2, {"AB", "CD"}},
      {"LF ends a line", "AB\nCD\nEF\n", 6, {"AB    ", "CD    ", "EF    "}},
      {"CR alone ends a line", "AB\rCD\r", 3, {"AB ", "CD "}},
      {"CR LF is one line end", "A\r\nB\r\n", 1, {"A", "B"}},
      {"LF CR is two line ends", "A\n\rB\n", 1, {"A", " ", "B"}},
      {"CR CR LF is an empty line", "A\r\r\nB", 1, {"A", " ", "B"}},
      {"LF after CR LF is an empty line", "AB\r\n\n", 2, {"AB", "  "}},
      {"empty LF lines", "\n\nA\n", 2, {"  ", "  ", "A "}},
      {"long LF line is cut", "ABCDEFG\nH", 3, {"ABC", "H  "}},
      {"Ctrl-Z mid-line ends the data", "AB\r\nCD\x1a" "EF\r\nGH\r\n", 3, {"AB ", "CD "}},
      {"Ctrl-Z after the last CR LF", "AB\r\n\x1a", 2, {"AB"}},
      {"long line is cut", "ABCDEFG\r\nH\r\n", 3, {"ABC", "H  "}},
      {"tab at column 5 stores 3 blanks", "12345\tX\r\n", 10, {"12345   X "}},
      {"tab at column 0", "\tX\r\n", 10, {"        X "}},
      {"tab never passes the record", "ABCDEF\tXY\r\n", 7, {"ABCDEF "}},
      {"a lone tab is a record", "\t", 3, {"   "}},
      {"bytes pass unchanged", "\x01\xff\r", 2, {"\x01\xff"}},
      {"empty file", "", 5, {}},
  };
  for (const Case& c : cases) EXPECT_EQ(records(c.bytes, c.recordLength), c.records) << c.name;
}

// 9,000 records of 7 columns: blocks end inside records and, with CR LF,
// between the CR and the LF of a line end. Every line end gives the same
// records, and so does a record length that pads every line.
TEST_F(SourceFileTest, RecordsAcrossTheBlockBoundary) {
  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    for (const int recordLength : {7, 9}) {
      std::string bytes;
      for (int i = 0; i < 9000; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%07d%s", i, lineEnd);
        bytes += line;
      }
      const std::vector<std::string> got = records(bytes, recordLength);
      ASSERT_EQ(got.size(), 9000u) << recordLength;
      for (int i = 0; i < 9000; ++i) {
        char line[16];
        std::snprintf(line, sizeof line, "%-*.7d", recordLength, i);
        ASSERT_EQ(got[i], line) << recordLength;
      }
    }
  }
}

// The first block ends with the CR of a line; what the next block starts
// with decides whether a LF completes that line end. Read with the line
// lying whole in the buffer (length 5) and put together (length 6).
TEST_F(SourceFileTest, CarriageReturnEndsTheBlock) {
  struct Case {
    const char* name;
    std::string nextBlock;
    std::vector<std::string> after;  // the records behind the line, unpadded
  };
  const Case cases[] = {
      {"LF: one line end", "\nXY\r\n", {"XY"}},
      {"LF and an empty LF line", "\n\nXY", {"", "XY"}},
      {"CR: an empty line", "\rXY\n", {"", "XY"}},
      {"data", "XY", {"XY"}},
      {"Ctrl-Z", "\x1aXY\r\n", {}},
      {"end of file", "", {}},
  };
  const int lines = (kSourceBufferSize - 6) / 7;
  std::string firstBlock;
  for (int i = 0; i < lines; ++i) firstBlock += "ABCDE\r\n";
  firstBlock += "ABCDE\r";
  ASSERT_EQ(firstBlock.size(), static_cast<size_t>(kSourceBufferSize));
  for (const Case& c : cases) {
    for (const int recordLength : {5, 6}) {
      const std::vector<std::string> got = records(firstBlock + c.nextBlock, recordLength);
      const auto padded = [&](std::string text) { return text.append(recordLength - text.size(), ' '); };
      ASSERT_EQ(got.size(), static_cast<size_t>(lines) + 1 + c.after.size()) << c.name;
      EXPECT_EQ(got[static_cast<size_t>(lines)], padded("ABCDE")) << c.name;
      for (size_t i = 0; i < c.after.size(); ++i)
        EXPECT_EQ(got[static_cast<size_t>(lines) + 1 + i], padded(c.after[i])) << c.name << " " << i;
    }
  }
}

// Whole lines are handed out where they lie in the buffer; a line whose
// carriage return is the first byte of the next block is put together.
TEST_F(SourceFileTest, LineWhoseEndStartsTheNextBlock) {
  std::string bytes;
  const int lines = (kSourceBufferSize - 6) / 7;
  ASSERT_EQ(lines * 7 + 6, kSourceBufferSize);
  for (int i = 0; i < lines; ++i) bytes += "ABCDE\r\n";
  bytes += "FGHIJK\r\nLM\r\n";
  ASSERT_EQ(bytes[kSourceBufferSize], '\r');
  const std::vector<std::string> got = records(bytes, 5);
  ASSERT_EQ(got.size(), static_cast<size_t>(lines) + 2);
  EXPECT_EQ(got[0], "ABCDE");
  EXPECT_EQ(got[static_cast<size_t>(lines) - 1], "ABCDE");
  EXPECT_EQ(got[static_cast<size_t>(lines)], "FGHIJ");
  EXPECT_EQ(got[static_cast<size_t>(lines) + 1], "LM   ");
}

}  // namespace
}  // namespace fiximp
