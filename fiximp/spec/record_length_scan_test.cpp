#include "fiximp/spec/record_length_scan.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <ostream>
#include <random>
#include <string>
#include <vector>

#include "fiximp/import/break_flag.h"
#include "fiximp/import/source_reader.h"
#include "platform/files/file_seam.h"
#include "platform/testing/scratch_directory.h"

namespace fiximp {

void PrintTo(const RecordLengthScan& scan, std::ostream* out) {
  *out << scan.records << " records, length " << scan.greatestLength;
}

namespace {

const std::string kCrLf = "\r\n";

class RecordLengthScanTest : public ::testing::Test {
 protected:
  void TearDown() override {
    closeSource();
    importInterrupted = 0;
  }
  std::string write(const std::string& bytes) {
    scratch_.write("SOURCE.TXT", bytes);
    return (scratch_.path() / "SOURCE.TXT").string();
  }
  RecordLengthScan scan(const std::string& bytes) {
    EXPECT_TRUE(openSource(write(bytes)));
    const RecordLengthScan result = scanRecordLengths();
    closeSource();
    return result;
  }
  platform::testing::ScratchDirectory scratch_;
};

std::string repeated(char c, int count) { return std::string(static_cast<size_t>(count), c); }

TEST_F(RecordLengthScanTest, RecordRules) {
  struct Case {
    const char* name;
    std::string bytes;
    RecordLengthScan expected;
  };
  const Case cases[] = {
      {"three lines", "AB\r\nABCD\r\nA\r\n", {3, 4}},
      {"last line without its end is not counted", "AB\r\nABCD\r\nA", {2, 4}},
      {"a longer last line without its end", "AB\r\nABCDEFG", {1, 2}},
      {"empty file", "", {0, 0}},
      {"empty lines count", "\r\n\n\r", {3, 0}},
      {"LF CR is two line ends", "A\n\rB\n", {3, 1}},
      {"CR CR LF is an empty line", "A\r\r\nB\r\n", {3, 1}},
      {"tab after 3 characters and 2 more", "ABC\tDE\r\n", {1, 10}},
      {"tab at a multiple of 8 takes 8", "\t\t\r\n12345678\tX\n", {2, 17}},
      {"a lone tab without its end", "\t", {0, 0}},
      {"other control bytes count one each", "\x01\x7f\xff\x1b\r\n", {1, 4}},
      {"Ctrl-Z right after the last line end", "AB\r\nABCD\r\n\x1a", {2, 4}},
      {"Ctrl-Z at the start of a record ends the data", "AB\r\n\x1a" "ABCDEF\r\n", {1, 2}},
      {"Ctrl-Z after XY ends a record, reading goes on", "XY\x1a" "ABCD\r\n", {2, 4}},
      {"a line end after such a record is an empty record", "XY\x1a\r\nA\n", {3, 2}},
      {"Ctrl-Z ends a last line without its end", "AB\r\nXYZ\x1a", {2, 3}},
  };
  for (const Case& c : cases) EXPECT_EQ(scan(c.bytes), c.expected) << c.name;
}

// Lines longer than the cut go on as the next record; a line end right
// behind the cut belongs to the cut record.
TEST_F(RecordLengthScanTest, OverlongLinesAreCut) {
  const int cut = kLongestScannedRecord;
  struct Case {
    const char* name;
    std::string bytes;
    RecordLengthScan expected;
  };
  const Case cases[] = {
      {"one short of the cut", repeated('a', cut - 1) + kCrLf, {1, cut - 1}},
      {"exactly the cut, CR LF", "AB\r\n" + repeated('a', cut) + "\r\nCD\r\n", {3, cut}},
      {"exactly the cut, LF", "AB\n" + repeated('a', cut) + "\nCD\n", {3, cut}},
      {"exactly the cut, CR", "AB\r" + repeated('a', cut) + "\rCD\r", {3, cut}},
      {"one over the cut", "AB\r\n" + repeated('a', cut + 1) + kCrLf, {3, cut}},
      {"twice the cut", repeated('a', 2 * cut) + "\n", {2, cut}},
      {"an empty line behind a line of the cut's length", repeated('a', cut) + "\r\n\r\n", {2, cut}},
      {"a cut line counts without its end", repeated('a', cut), {1, cut}},
      {"a tab across the cut", repeated('a', cut - 1) + "\tX\r\n", {2, cut + 4}},
  };
  for (const Case& c : cases) EXPECT_EQ(scan(c.bytes), c.expected) << c.name;
}

// Lines of every length from 0 to 99, some with tabs, over several blocks
// that end inside records: every form of line end gives the same result.
TEST_F(RecordLengthScanTest, LineEndFormsAgreeAcrossBlocks) {
  std::vector<std::string> lines;
  for (int i = 0; i < 4000; ++i) lines.push_back(i % 7 == 0 ? "\tA\t" : repeated('x', i % 100));
  lines.push_back("");
  lines.push_back(repeated('y', 120));
  const RecordLengthScan expected{4002, 120};
  for (const char* lineEnd : {"\r\n", "\n", "\r"}) {
    std::string bytes;
    for (const std::string& line : lines) bytes += line + lineEnd;
    ASSERT_GT(bytes.size(), 3u * kSourceBufferSize);
    EXPECT_EQ(scan(bytes), expected) << "line end " << (lineEnd[0] == '\n' ? "LF" : lineEnd[1] ? "CR LF" : "CR");
  }
}

// The record rules applied to the whole file at once, one byte after
// another: what the scan must find, however the file falls into blocks.
RecordLengthScan scanOneByOne(const std::string& bytes) {
  RecordLengthScan scan;
  size_t i = 0;
  const auto skipIf = [&](char c) { return i < bytes.size() && bytes[i] == c ? (++i, true) : false; };
  for (;;) {
    int length = 0;
    for (;;) {
      if (i == bytes.size()) return scan;
      const char c = bytes[i++];
      if (c == '\r') {
        skipIf('\n');
        break;
      }
      if (c == '\n') break;
      if (c == '\x1a') {
        if (length == 0) return scan;
        break;
      }
      length += c == '\t' ? 8 - length % 8 : 1;
      if (length >= kLongestScannedRecord) {
        if (!skipIf('\n') && skipIf('\r')) skipIf('\n');
        break;
      }
    }
    ++scan.records;
    scan.greatestLength = std::max(scan.greatestLength, length);
  }
}

// Random files of a few blocks: mostly plain lines of any length with all
// three line ends, and now and then a tab, another control byte, a Ctrl-Z
// inside a line or a line near the cut.
TEST_F(RecordLengthScanTest, AgreesWithTheRulesOnRandomFiles) {
  std::mt19937 random(11);
  const auto chance = [&](unsigned percent) { return random() % 1000 < percent * 10; };
  const char* const lineEnds[] = {"\r\n", "\n", "\r"};
  for (int file = 0; file < 40; ++file) {
    std::string bytes;
    while (bytes.size() < 4 * static_cast<size_t>(kSourceBufferSize)) {
      if (chance(1)) bytes += repeated('L', kLongestScannedRecord - 3 + static_cast<int>(random() % 7));
      for (int piece = static_cast<int>(random() % 4); piece > 0; --piece) {
        bytes += repeated('a', static_cast<int>(random() % 60));
        if (chance(10)) bytes += '\t';
        if (chance(3)) bytes += "\x01\xff";
        if (chance(1)) bytes += "Z\x1a";
      }
      bytes += lineEnds[file % 4 == 3 ? random() % 3 : file % 3];
    }
    if (file % 2) bytes += "unended";
    ASSERT_EQ(scan(bytes), scanOneByOne(bytes)) << "file " << file;
  }
}

// The first block ends with a CR, or with a record cut exactly at its end;
// what the next block starts with decides what is left of the line end.
// The block's lines start at every offset of a 64-byte step.
TEST_F(RecordLengthScanTest, LineEndSplitByTheBlockBoundary) {
  struct Case {
    const char* name;
    std::string nextBlock;
    long recordsAfter;  // behind the first block's last line
  };
  const Case cases[] = {
      {"LF: one line end", "\nXY\r\n", 1},
      {"LF and an empty LF line", "\n\nXY\n", 2},
      {"CR: an empty line", "\rXY\n", 2},
      {"data", "XY\r\n", 1},
      {"Ctrl-Z", "\x1aXY\r\n", 0},
      {"end of file", "", 0},
  };
  for (int lead = 0; lead < 64; ++lead) {
    // A line of `lead` characters, lines of 5, and a last one whose CR is
    // the block's last byte.
    std::string endsWithCr = repeated('a', lead) + kCrLf;
    long lines = 1;
    for (; endsWithCr.size() + 7 < kSourceBufferSize; ++lines) endsWithCr += "ABCDE\r\n";
    const int lastLength = kSourceBufferSize - 1 - static_cast<int>(endsWithCr.size());
    endsWithCr += repeated('Z', lastLength) + "\r";
    ++lines;
    ASSERT_EQ(endsWithCr.size(), static_cast<size_t>(kSourceBufferSize));
    const int greatest = std::max({lead, 5, lastLength});
    for (const Case& c : cases) {
      ASSERT_EQ(scan(endsWithCr + c.nextBlock), (RecordLengthScan{lines + c.recordsAfter, greatest}))
          << "after a CR, line of " << lead << " first: " << c.name;
    }
  }
  // A first block of one record of the cut's length: a line end at the
  // start of the next block is that record's end.
  const std::string cutBlock = repeated('a', kSourceBufferSize);
  static_assert(kSourceBufferSize == kLongestScannedRecord);
  const Case afterCut[] = {
      {"CR LF", "\r\nXY\r\n", 1},
      {"LF", "\nXY\n", 1},
      {"CR", "\rXY\r", 1},
      {"CR CR LF: an empty line", "\r\r\nXY\r\n", 2},
      {"LF LF: an empty line", "\n\nXY\n", 2},
      {"data: the rest of the line", "XY\r\n", 1},
      {"end of file", "", 0},
  };
  for (const Case& c : afterCut) {
    EXPECT_EQ(scan(cutBlock + c.nextBlock), (RecordLengthScan{1 + c.recordsAfter, kLongestScannedRecord}))
        << "after a cut: " << c.name;
  }
}

// A break that comes while the first block is read: the scan stops after
// the record it is measuring, and the file is not read again.
class BreakDuringRead : public platform::FileSeam {
 public:
  ssize_t read(int fd, void* buffer, size_t count) override {
    importInterrupted = 1;
    ++reads;
    return FileSeam::read(fd, buffer, count);
  }
  int reads = 0;
};

TEST_F(RecordLengthScanTest, BreakStopsTheScan) {
  const std::string path = write("AB\r\n" + repeated('C', kSourceBufferSize) + "\r\nDEFGH\r\n");
  {
    BreakDuringRead breaking;
    platform::ScopedFileSeam seam(breaking);
    ASSERT_TRUE(openSource(path));
    EXPECT_EQ(scanRecordLengths(), (RecordLengthScan{1, 2}));
    EXPECT_EQ(breaking.reads, 1);
    closeSource();
  }
  ASSERT_TRUE(openSource(path));
  importInterrupted = 1;
  EXPECT_EQ(scanRecordLengths(), (RecordLengthScan{0, 0})) << "a break before the first record";
}

}  // namespace
}  // namespace fiximp
