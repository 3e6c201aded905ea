// Installations from an answers file (install --answers FILE), run as a
// script runs them: no terminal, drive A: a list of the disk set's
// directories or images. Each installation type leaves on C: exactly what
// the same answers typed at the keys leave (the keys' run in a real
// pseudo-terminal, from the directory set with its disks swapped by hand);
// every value a question refuses ends the run with the question's message
// and the file's line before anything is made; a disk that no entry of
// the list holds ends the run with its request, a drive that is not ready
// with its reason.
#include <gtest/gtest.h>

#include <filesystem>
#include <map>
#include <string>
#include <vector>

#include "install/flows/testing/full_installation.h"
#include "platform/testing/program_run.h"

namespace install {
namespace {

namespace fs = std::filesystem;
using platform::testing::Outcome;
using testing::fileBytes;
using testing::filesBelow;
using testing::FullInstallation;
using testing::imageToolsInstalled;
using testing::kOptionalMenu;

constexpr const char* kConfigSys = "FILES=10\r\nDEVICE=C:\\DOS\\ANSI.SYS\r\nBUFFERS=30\r\n";

// A package as the answers give it and as the keys choose it.
struct PackageAnswer {
  std::string name;        // in the answers file
  std::string choice;      // on the optional-software menu
  std::string shownName;   // in its path question
  std::string path;        // "" for the offered one
  std::string completion;  // its completion message
  std::string installed;   // its step on standard error
};

const PackageAnswer kOrvanel{"Orvanel", "1", "Orvanel", "", " Orvanel installation completed ",
                             "Orvanel installed in C:\\TGRM35\\KELPIN"};
const PackageAnswer kBrisquet{"brisquet", "2", "BRISQET", "C:\\TGRM35\\STOCK", " Brisquet installation completed ",
                              "Brisquet installed in C:\\TGRM35\\STOCK"};
const PackageAnswer kScriptwright{"SWRIT", "3", "SWRIT", "", " Tangrim Scriptwright installation completed ",
                                  "Scriptwright installed in C:\\TGRM35\\SWRIT"};
const PackageAnswer kVeilard{"Veilard", "4", "VEILARD", "c:veil", " Veilard installation completed ",
                             "Veilard installed in C:\\VEIL"};
const PackageAnswer kFormsmith{"Formsmith", "5", "SMITHRY", "C:\\FORMS\\", " Formsmith installation completed ",
                               "Formsmith installed in C:\\FORMS"};
const PackageAnswer kTessary{"Tessary", "6", "Tessary", "", " Tessary installation completed ",
                             "Tessary installed in C:\\TGRM35\\UTIL"};

// One installation's answers.
struct Answers {
  std::string type;  // hard-disk, network or optional
  std::string country;
  std::vector<PackageAnswer> packages;

  std::string text() const {
    std::string file = "# answers for the test\ntype: " + type + "\nsource: A\ndestination: C\n";
    file += "directory: C:\\TGRM35   # the product directory\n";
    if (!country.empty()) file += "country: " + country + "\n";
    for (const PackageAnswer& package : packages) file += "package: " + package.name + " " + package.path + "\n";
    return file;
  }
};

using Tree = std::map<std::string, std::string>;

class Unattended : public FullInstallation {
 protected:
  fs::path answersFile() const { return scratch_.path() / "answers.txt"; }

  // The set as directories, the first inserted in drive A: for the keys,
  // and as images where the image tools are installed.
  void buildSets(const std::string& set) {
    if (imageToolsInstalled()) {
      ASSERT_NO_FATAL_FAILURE(buildDisks(set, true));
      imageSet_ = disks_;
    }
    ASSERT_NO_FATAL_FAILURE(buildDisks(set));
    driveMap_ = "A=" + driveA_.string() + ",C=" + driveC_.string();
  }

  // The whole set as a list of its directories, or of its images.
  std::string diskList(bool images, int leftOut = 0) const {
    std::string list;
    for (int disk = 1; disk <= diskCount(); ++disk) {
      if (disk == leftOut) continue;
      if (!list.empty()) list += '|';
      list += (images ? imageSet_ / ("disk" + std::to_string(disk) + ".img") : diskDirectory(disk)).string();
    }
    return list;
  }

  // install --answers answers.txt from C:, drive A: `driveA`.
  Outcome runWithAnswers(const std::string& text, const std::string& driveA) const {
    scratch_.write("answers.txt", text);
    fs::create_directories(temporary_);
    return platform::testing::runProgram(INSTALL_PROGRAM_BINARY, {"--answers", answersFile().string()},
                                         {.directory = driveC_,
                                          .env = {"DOS_DRIVES=A=" + driveA + ",C=" + driveC_.string(),
                                                  "TMPDIR=" + temporary_.string()}});
  }

  // The same answers typed at the keys, from the directory set.
  void typeAnswers(const Answers& answers) {
    insertDisk(1);
    ASSERT_NO_FATAL_FAILURE(startInstaller());
    bool product = answers.type != "optional";
    if (product) {
      installProductTo(answers.type == "hard-disk" ? "1" : "2", answers.country);
    } else {
      ASSERT_TRUE(type({"Enter"}, "Please specify the installation type")) << screenText();
      ASSERT_TRUE(type({"4", "Enter"}, " Please enter the SOURCE drive : ")) << screenText();
      ASSERT_TRUE(type({"Enter"}, " Please enter the drive on which TANGRIM has been installed : ")) << screenText();
      ASSERT_TRUE(type({"Enter"}, " Please enter the directory in which TANGRIM has been installed : ")) << screenText();
      ASSERT_TRUE(type({"Enter"}, kOptionalMenu)) << screenText();
    }
    for (const PackageAnswer& package : answers.packages) {
      ASSERT_TRUE(type({package.choice, "Enter"}, " Please enter the path in which to install " + package.shownName + " :"))
          << screenText();
      if (package.path.empty()) {
        session_->sendKeys({"Enter"});
      } else {
        session_->sendKeys({"C-u", package.path, "Enter"});
      }
      insertDisksUntil(package.completion);
      ASSERT_TRUE(type({"Enter"}, kOptionalMenu)) << screenText();
    }
    ASSERT_NO_FATAL_FAILURE(finishFromTheMenu(product));
  }

  // Every file on C:, which then holds `start` again.
  Tree takeTree(const Tree& start) const {
    Tree files = filesBelow(driveC_);
    for (const auto& entry : fs::directory_iterator(driveC_)) fs::remove_all(entry.path());
    for (const auto& [name, bytes] : start) scratch_.write("C/" + name, bytes);
    return files;
  }

  // The keys' installation of `answers` on C: holding `start`, then the
  // file's from the directory list and from the images: the same files.
  void expectTheKeysTree(const Answers& answers, const Tree& start) {
    for (const auto& [name, bytes] : start) scratch_.write("C/" + name, bytes);
    ASSERT_NO_FATAL_FAILURE(typeAnswers(answers));
    const Tree typed = takeTree(start);
    ASSERT_FALSE(typed.empty());
    for (bool images : {false, true}) {
      if (images && imageSet_.empty()) continue;
      const Outcome run = runWithAnswers(answers.text(), diskList(images));
      EXPECT_EQ(run.status, 0) << run.err;
      EXPECT_EQ(run.out, "") << "nothing on standard output";
      expectSteps(run.err, answers);
      const Tree answered = takeTree(start);
      EXPECT_TRUE(answered == typed) << (images ? "from the images" : "from the directories") << ": "
                                     << differences(typed, answered);
      expectNoScratchLeft();
    }
  }

  static void expectSteps(const std::string& err, const Answers& answers) {
    EXPECT_NE(err.find("\ncopying \\"), std::string::npos) << err;
    for (const PackageAnswer& package : answers.packages)
      EXPECT_NE(err.find("\n" + package.installed + "\n"), std::string::npos) << err;
    bool product = answers.type != "optional";
    const std::string closing = "Tangrim has been successfully installed in C:\\TGRM35: ";
    EXPECT_EQ(err.find(closing) != std::string::npos, product) << err;
    if (product) {
      EXPECT_EQ(err.find('\n', err.find(closing)), err.size() - 1) << "the closing facts come last";
    }
  }

  static std::string differences(const Tree& expected, const Tree& got) {
    std::string said;
    for (const auto& [name, bytes] : expected)
      if (!got.count(name) || got.at(name) != bytes) said += name + (got.count(name) ? " differs; " : " is missing; ");
    for (const auto& [name, bytes] : got)
      if (!expected.count(name)) said += name + " should not be there; ";
    return said;
  }

  fs::path imageSet_;  // the set as images; empty without the image tools
};

TEST_F(Unattended, HardDiskIsTheKeysInstallation) {
  ASSERT_NO_FATAL_FAILURE(buildSets("5.25"));
  expectTheKeysTree({"hard-disk", "3", {kOrvanel, kScriptwright, kFormsmith}}, {{"CONFIG.SYS", kConfigSys}});
}

TEST_F(Unattended, NetworkIsTheKeysInstallation) {
  ASSERT_NO_FATAL_FAILURE(buildSets("3.5"));
  expectTheKeysTree({"network", "4", {kBrisquet, kVeilard, kTessary}}, {{"CONFIG.SYS", kConfigSys}});
}

TEST_F(Unattended, OptionalSoftwareIsTheKeysInstallation) {
  ASSERT_NO_FATAL_FAILURE(buildSets("3.5"));
  const Outcome product = runWithAnswers(Answers{"hard-disk", "5", {}}.text(), diskList(false));
  ASSERT_EQ(product.status, 0) << product.err;
  expectTheKeysTree({"optional", "", {kTessary, kOrvanel}}, takeTree({}));
}

// The answers file's own line refused, and what the run then said.
struct Refusal {
  const char* what;
  int line;              // of kGoodAnswers to replace; 0 to add at the end
  std::string replaced;  // the line put there
  int refusedLine;       // named in the message; 0 for the file as a whole
  std::string message;
};

const char* const kGoodAnswers =
    "type: hard-disk\n"
    "source: A\n"
    "destination: C\n"
    "directory: C:\\TGRM35\n"
    "country: 3\n"
    "package: Orvanel\n";

std::string withLine(int line, const std::string& replaced) {
  std::vector<std::string> lines;
  std::string text = kGoodAnswers;
  for (std::size_t at = 0; at < text.size();) {
    std::size_t end = text.find('\n', at);
    lines.push_back(text.substr(at, end - at));
    at = end + 1;
  }
  if (line == 0) {
    lines.push_back(replaced);
  } else {
    lines[static_cast<std::size_t>(line - 1)] = replaced;
  }
  std::string file;
  for (const std::string& each : lines) file += each + "\n";
  return file;
}

// Each refused before anything is made: drive C: stays empty.
TEST_F(Unattended, EveryRefusedValueEndsWithItsQuestionsMessageAndLine) {
  const std::string longName(46, 'A');
  const std::vector<Refusal> refusals = {
      {"a drive beyond the last", 2, "source: Q", 2, "Drive does not exist, please reenter"},
      {"no letter", 2, "source: 1", 2, "Invalid drive name"},
      {"two letters", 2, "source: AB", 2, "Invalid drive name"},
      {"a floppy drive as destination", 3, "destination: b:", 3, "Invalid drive name"},
      {"a destination beyond the last", 3, "destination: E", 3, "Drive does not exist, please reenter"},
      {"a directory on another drive", 4, "directory: d:\\TGRM35", 4,
       "directory d:\\TGRM35 is not on the destination drive C"},
      {"a directory with an extension", 4, "directory: C:\\TGRM35.NEW", 4, "Invalid directory name"},
      {"a directory piece of nine", 4, "directory: C:\\VERYLONGNAME", 4, "Invalid directory name"},
      {"a directory whose parent is missing", 4, "directory: C:\\NEW\\SUB", 4, "No such file or directory"},
      {"the root", 4, "directory: C:\\", 4, "Cannot access directory C:\\"},
      {"more than the field takes", 4, "directory: " + longName, 4,
       "longer than the 45 characters the question takes"},
      {"a country beyond the menu", 5, "country: 6", 5, "Please enter a value between 1 and 5"},
      {"a letter for a country", 5, "country: E", 5, "Please enter a value between 1 and 5"},
      {"a package path without its drive", 6, "package: Orvanel TGRM35\\KELPIN", 6, "Missing drive specification"},
      {"a package path with an extension", 6, "package: Orvanel C:\\TGRM35\\KELPIN.X", 6, "Invalid directory name"},
      {"a package drive beyond the last", 6, "package: Orvanel E:\\KELPIN", 6, "Drive does not exist, please reenter"},
      {"a package whose parent no step makes", 6, "package: Orvanel C:\\ELSE\\KELPIN", 6,
       "No such file or directory"},
      {"an unknown key", 3, "destinaton: C", 3,
       "unknown key \"destinaton\": the keys are type, source, destination, directory, country and package"},
      {"a package twice", 0, "package: ORVANEL", 7, "package Orvanel a second time (the first is line 6)"},
      {"a second source", 0, "source: B", 7, "a second source line (the first is line 2)"},
      {"no destination", 3, "# no destination", 0, "no destination line"},
      {"a country for optional software", 1, "type: optional", 5, "an optional installation asks for no country"},
  };
  for (const Refusal& refusal : refusals) {
    const Outcome run = runWithAnswers(withLine(refusal.line, refusal.replaced), driveA_.string());
    std::string place = answersFile().string() + (refusal.refusedLine > 0 ? ":" + std::to_string(refusal.refusedLine) : "");
    EXPECT_EQ(run.status, 1) << refusal.what;
    EXPECT_EQ(run.err.substr(0, run.err.find('\n')), "install: " + place + ": " + refusal.message) << refusal.what;
    EXPECT_EQ(run.out, "") << refusal.what;
    EXPECT_TRUE(fs::is_empty(driveC_)) << refusal.what << ": something was made";
  }
}

// For optional software the product must be there, with its sort order.
TEST_F(Unattended, OptionalSoftwareNeedsTheInstalledProduct) {
  const std::string answers = "type: optional\nsource: A\ndestination: C\ndirectory: C:\\TGRM35\npackage: Tessary\n";
  const std::string place = "install: " + answersFile().string() + ":4: ";
  Outcome run = runWithAnswers(answers, driveA_.string());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), place + "Directory does not exist, please reenter");
  fs::create_directories(driveC_ / "TGRM35");
  run = runWithAnswers(answers, driveA_.string());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err.substr(0, run.err.find('\n')), place + "Cannot open file C:\\TGRM35\\TANGRIM.SOR");
  EXPECT_EQ(filesBelow(driveC_), Tree{});
}

// Drive C: a 1 MB tmpfs (root only; skipped where mounting is refused).
TEST_F(Unattended, TooLittleRoomIsRefusedAtTheDirectorysLine) {
  const testing::SmallTmpfs smallDriveC(driveC_);
  if (!smallDriveC.mounted) GTEST_SKIP() << "cannot mount a tmpfs here";
  const Outcome run = runWithAnswers(kGoodAnswers, driveA_.string());
  EXPECT_EQ(run.status, 1);
  const std::string first = run.err.substr(0, run.err.find('\n'));
  EXPECT_EQ(first.rfind("install: " + answersFile().string() + ":4: There are only ", 0), 0u) << first;
  EXPECT_TRUE(first.ends_with(" bytes free. Tangrim requires 3000000 bytes.")) << first;
  EXPECT_TRUE(fs::is_empty(driveC_));
}

// Nobody can change the disk: a disk that no entry of the list holds ends
// the run with its request, as does one that a single directory lacks.
TEST_F(Unattended, ADiskNoEntryHoldsEndsTheRunWithItsRequest) {
  ASSERT_NO_FATAL_FAILURE(buildSets("3.5"));
  const std::string request = "install: Please insert BRAXEL DISK 2\\3 into drive A\n";
  for (const std::string& driveA : {diskList(false, 2), diskDirectory(1).string()}) {
    const Outcome run = runWithAnswers(kGoodAnswers, driveA);
    EXPECT_EQ(run.status, 1) << driveA;
    EXPECT_NE(run.err.find("\ncopying \\BRAXEL1\\ "), std::string::npos) << run.err;
    EXPECT_TRUE(run.err.ends_with(request + "install: Hard Disk installation canceled\n")) << run.err;
    EXPECT_FALSE(fs::exists(driveC_ / "TGRM35/$#unzip.exe")) << "the staged unpacker is left";
    takeTree({});
  }
}

TEST_F(Unattended, ADriveThatIsNotReadyEndsTheRunWithItsReason) {
  const fs::path gone = scratch_.path() / "gone";
  const Outcome run = runWithAnswers(kGoodAnswers, gone.string());
  EXPECT_EQ(run.status, 1);
  EXPECT_EQ(run.err, "install: Drive A is not ready: drive A: is mapped to " + gone.string() +
                         ", which is missing\ninstall: Hard Disk installation canceled\n");
}

}  // namespace
}  // namespace install
