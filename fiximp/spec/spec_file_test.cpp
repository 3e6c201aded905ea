/*
 * Saves and loads specifications in a scratch directory that stands for drive C:, and compares the
 * files on disk with what encodeSpecFile gives. put and get work on the host files directly, so a
 * test can plant or inspect a file without the code under test. Failures that end the program run
 * as death tests in a child process, whose files stay behind for the parent to check. Failed calls
 * and power cuts come from file seams installed for one scope.
 */
#include "fiximp/spec/spec_file.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>
#include <filesystem>
#include <fstream>
#include <iterator>

#include "fiximp/spec/spec_file_format.h"
#include "platform/files/dos_path.h"
#include "platform/testing/faulty_file_seam.h"
#include "platform/testing/power_cut_file_seam.h"
#include "platform/testing/scratch_directory.h"

namespace fiximp {
namespace {

namespace fs = std::filesystem;
using Bytes = std::vector<uint8_t>;
using platform::testing::FaultyFileSeam;

// The table-level texts are the same in every sample, so only the number of field specs tells one
// from another; tests use different counts for the previous and the next file.
ImportSpec sampleSpec(int fields) {
  ImportSpec spec;
  spec.tableName.assign("SALES");
  spec.action.assign("Append");
  spec.sourceFileName.assign("SALES.TXT");
  spec.recordLength.assign("40");
  for (int i = 0; i < fields; ++i) {
    FieldSpec& f = spec.fieldSpecs.emplace_back();
    f.fieldName.assign("Field" + std::to_string(i));
    f.fieldType.assign("A20");
    f.startPosition.assign("1");
    f.fieldLength.assign("20");
  }
  return spec;
}

// Each test gets its own directory as drive C:.
class SpecFileIo : public ::testing::Test {
 protected:
  void SetUp() override {
    // The last argument replaces a drive map already in the environment, so that C: leads to this
    // test's directory; it is set before initDrives is called.
    setenv("DOS_DRIVES", ("C=" + dir_.string()).c_str(), 1);
    platform::initDrives();
  }

  fs::path host(const char* name) const { return dir_ / name; }
  void put(const char* name, const Bytes& bytes) const {
    std::ofstream(host(name), std::ios::binary).write(reinterpret_cast<const char*>(bytes.data()),
                                                      static_cast<std::streamsize>(bytes.size()));
  }
  Bytes get(const char* name) const {
    std::ifstream in(host(name), std::ios::binary);
    return Bytes((std::istreambuf_iterator<char>(in)), std::istreambuf_iterator<char>());
  }
  std::vector<std::string> names() const {
    std::vector<std::string> out;
    // Directory iteration has no fixed order; sorting makes the result comparable with a literal
    // list.
    for (const auto& entry : fs::directory_iterator(dir_)) out.push_back(entry.path().filename().string());
    std::sort(out.begin(), out.end());
    return out;
  }

  // Declared before dir_, which refers to its path: members are initialised in this order.
  platform::testing::ScratchDirectory scratch_;
  const fs::path& dir_ = scratch_.path();
};

TEST_F(SpecFileIo, WrittenFileReadsBack) {
  const ImportSpec spec = sampleSpec(3);
  writeSpecFile("C:\\SPEC.SPC", spec);
  EXPECT_EQ(get("SPEC.SPC"), encodeSpecFile(spec));
  EXPECT_EQ(names(), std::vector<std::string>{"SPEC.SPC"});  // no scratch file left
  // Starts with five field specs where the file has three, so leftovers from before the read would
  // make the comparison fail.
  ImportSpec back = sampleSpec(5);
  EXPECT_TRUE(readSpecFile("C:\\SPEC.SPC", back));
  EXPECT_EQ(back, spec);
}

TEST_F(SpecFileIo, GlobalsNameTheFile) {
  importSpec = sampleSpec(1);
  specFileName.assign("c:\\spec.spc");
  writeSpecFile();
  // Cleared so that the comparison can succeed only with what the file gave back.
  importSpec = ImportSpec{};
  EXPECT_TRUE(readSpecFile());
  EXPECT_EQ(importSpec, sampleSpec(1));
}

TEST_F(SpecFileIo, ReplacingKeepsTheExistingNamesCase) {
  put("OLD.SPC", encodeSpecFile(sampleSpec(1)));
  // The name differs from the existing file's only in case; a second file beside OLD.SPC would
  // show in names().
  writeSpecFile("C:\\old.spc", sampleSpec(2));
  EXPECT_EQ(names(), std::vector<std::string>{"OLD.SPC"});
  EXPECT_EQ(get("OLD.SPC"), encodeSpecFile(sampleSpec(2)));
}

TEST_F(SpecFileIo, InvalidContentReturnsFalse) {
  Bytes bytes = encodeSpecFile(sampleSpec(2));
  // The file holds two field specs, so count and content disagree. That is answered with false,
  // whereas the failures in the next test end the program.
  bytes[8 + 4] = '3';  // CN says 3
  put("BAD.SPC", bytes);
  ImportSpec spec;
  EXPECT_FALSE(readSpecFile("C:\\BAD.SPC", spec));
}

TEST_F(SpecFileIo, ReadFailuresStopTheProgram) {
  const Bytes whole = encodeSpecFile(sampleSpec(1));
  put("CUT.SPC", Bytes(whole.begin(), whole.end() - 8));  // ends after FL, no CE
  put("GOOD.SPC", whole);
  fs::create_directory(host("DIR.SPC"));
  const struct {
    const char* name;
    bool failRead;
    const char* message;
  } cases[] = {
      {"C:\\MISSING.SPC", false, "Cannot Open Input File: No such file or directory"},
      {"C:\\DIR.SPC", false, "Cannot Open Input File: Is a directory"},
      {"C:\\CUT.SPC", false, "Invalid Read: No data available"},
      {"C:\\GOOD.SPC", true, "Invalid Read: Input/output error"},
  };
  for (const auto& c : cases) {
    ImportSpec spec;
    // The seam is set up inside the statement, so it acts in the child alone. A count of 0 makes
    // no call fail; 1 makes the first read fail.
    EXPECT_EXIT(
        {
          FaultyFileSeam seam(FaultyFileSeam::Call::Read, c.failRead ? 1 : 0);
          platform::ScopedFileSeam scoped(seam);
          readSpecFile(c.name, spec);
        },
        ::testing::ExitedWithCode(3), std::string("^fiximp: ") + c.message + "\nAbnormal program termination\n$")
        << c.name;
  }
}

TEST_F(SpecFileIo, UnwritableTargetIsLeftAlone) {
  fs::create_directory(host("DIR.SPC"));
  EXPECT_EXIT(writeSpecFile("C:\\DIR.SPC", sampleSpec(1)), ::testing::ExitedWithCode(3),
              "^fiximp: Cannot Open Output File: Is a directory\n");
  EXPECT_EXIT(writeSpecFile("C:\\NODIR\\X.SPC", sampleSpec(1)), ::testing::ExitedWithCode(3),
              "^fiximp: Cannot Open Output File: No such file or directory\n");
  // Neither refusal may leave a scratch file, here or inside DIR.SPC.
  EXPECT_EQ(names(), std::vector<std::string>{"DIR.SPC"});
  EXPECT_TRUE(fs::is_empty(host("DIR.SPC")));
}

// Every file call of a write that fails, one at a time, stops the program
// and leaves the previous spec file byte for byte as it was; only the
// directory's open and sync, once the new file is in place, leave the new one.
TEST_F(SpecFileIo, FailedWriteLeavesThePreviousFileIntact) {
  const Bytes previous = encodeSpecFile(sampleSpec(1));
  const ImportSpec next = sampleSpec(4);
  using Call = FaultyFileSeam::Call;
  const struct {
    Call call;
    const char* message;
  } kinds[] = {
      {Call::Open, "Cannot Open Output File: Input/output error"},
      {Call::Write, "Invalid Write: Input/output error"},
      {Call::Fsync, "Invalid Write: Input/output error"},
      {Call::Rename, "Invalid Write: Input/output error"},
  };
  for (const auto& kind : kinds) {
    // Once per kind is enough: only the last call of a kind can fail with the new file in place,
    // so each earlier one still meets the previous file.
    put("SPEC.SPC", previous);
    int calls = 0;
    {
      // A trial save under another name, with no call set to fail, counts the calls of this kind
      // so that the loop below can fail each in turn.
      FaultyFileSeam counter(kind.call, 0);
      platform::ScopedFileSeam scoped(counter);
      writeSpecFile("C:\\COUNT.SPC", next);
      calls = counter.callsSeen();
    }
    fs::remove(host("COUNT.SPC"));
    ASSERT_GT(calls, 0);
    for (int n = 1; n <= calls; ++n) {
      // The directory is opened and synced last, with the new file in place.
      const bool directorySync = (kind.call == Call::Fsync || kind.call == Call::Open) && n == calls;
      const std::string message = directorySync ? "Invalid Write: Input/output error" : kind.message;
      EXPECT_EXIT(
          {
            FaultyFileSeam seam(kind.call, n);
            platform::ScopedFileSeam scoped(seam);
            writeSpecFile("C:\\SPEC.SPC", next);
          },
          ::testing::ExitedWithCode(3), "^fiximp: " + message + "\nAbnormal program termination\n$")
          << "call " << n;
      EXPECT_EQ(get("SPEC.SPC"), directorySync ? encodeSpecFile(next) : previous) << "call " << n;
      EXPECT_EQ(names(), std::vector<std::string>{"SPEC.SPC"}) << "call " << n;
    }
  }
  writeSpecFile("C:\\SPEC.SPC", next);
  EXPECT_EQ(get("SPEC.SPC"), encodeSpecFile(next));
}

// A power cut at any point of a save leaves the previous file or the new
// one, whole; once the save has returned, the new one.
TEST_F(SpecFileIo, APowerCutLeavesThePreviousFileOrTheNewOne) {
  const Bytes previous = encodeSpecFile(sampleSpec(1));
  const Bytes next = encodeSpecFile(sampleSpec(100));  // two pages
  put("SPEC.SPC", previous);
  platform::testing::PowerCutFileSeam seam(dir_);
  {
    platform::ScopedFileSeam scoped(seam);
    writeSpecFile("C:\\SPEC.SPC", sampleSpec(100));
  }
  // Positions below this one lie within the save, where either file is acceptable; from here on
  // the save has returned and only the new one is.
  const std::size_t saved = seam.position();
  platform::testing::sweepPowerCuts(seam, [&](std::size_t cut, const std::string& what) {
    const Bytes now = get("SPEC.SPC");
    EXPECT_TRUE(now == next || (cut < saved && now == previous)) << what;
  });
}

}  // namespace
}  // namespace fiximp
