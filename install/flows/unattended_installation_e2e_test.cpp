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

}  // namespace
}  // namespace install
