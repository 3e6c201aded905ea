// The second answering side of the questions: a file's answers taken in
// turn, through each question's own checks, with no key read and no
// question drawn; a refusal ends the run naming the answer's line, and so
// does a question asked again after a later check refused its answer.
#include "install/services/answer_side.h"

#include <gtest/gtest.h>

#include <string>

#include "install/services/drive_entry.h"
#include "install/services/location.h"
#include "install/services/path_entry.h"
#include "install/services/prompts.h"
#include "install/services/status_line.h"
#include "install/services/testing/memory_display.h"
#include "platform/testing/drive_sandbox.h"

namespace install {
namespace {

using testing::fatalMessageOf;
using testing::MemoryDisplay;

class AnswerSide : public ::testing::Test {
 protected:
  void SetUp() override {
    drives_.makeDirectory("a");
    drives_.makeDirectory("c");
    drives_.useDrives(("A=" + drives_.path("a") + ",C=" + drives_.path("c")).c_str());
  }

  platform::testing::DriveSandbox drives_;
  MemoryDisplay display_;  // no keys: a key read would fail the test
};

TEST_F(AnswerSide, TakesEachAnswerThroughItsQuestion) {
  answerFromFile("answers.txt", {{Question::SourceDrive, "a:", 2},
                                 {Question::DestinationDrive, "c", 3},
                                 {Question::ProductDirectory, "c:\\tgrm35\\", 4},
                                 {Question::CountryGroup, "5", 5}});
  EXPECT_EQ(askDrive("Please enter the SOURCE drive : ", true), 'A');
  destinationDrive = askDrive("Please enter the DESTINATION drive : ", false);
  EXPECT_EQ(destinationDrive, 'C');
  askProductDirectory(" Please enter the directory in which to install TANGRIM : ", true);
  EXPECT_EQ(installPath, "C:\\TGRM35");
  EXPECT_TRUE(std::filesystem::is_directory(drives_.path("c/TGRM35")));
  EXPECT_EQ(readChoice(Question::CountryGroup, 5, true), '5');
  EXPECT_EQ(display_.rowAt(12), "") << "a question was drawn";
}

TEST_F(AnswerSide, ARefusedAnswerEndsTheRunAtItsLine) {
  answerFromFile("answers.txt", {{Question::DestinationDrive, "B", 3}});
  EXPECT_EQ(fatalMessageOf(display_, [] { askDrive("Please enter the DESTINATION drive : ", false); }),
            " answers.txt:3: Invalid drive name");
}

// The package question asked once more because a later step refused its
// directory: the file has one answer for it, so the run ends there.
TEST_F(AnswerSide, AQuestionAskedAgainEndsTheRunAtTheAnswersLine) {
  answerFromFile("answers.txt", {{Question::PackagePath, "C:\\UTIL", 6}, {Question::OptionalPackage, "7", 0}});
  std::string path = "C:\\TGRM35\\UTIL";
  askPackagePath(path, "Tessary");
  EXPECT_EQ(path, "C:\\UTIL");
  showError("No such file or directory");
  EXPECT_EQ(fatalMessageOf(display_, [&path] { askPackagePath(path, "Tessary"); }),
            " answers.txt:6: No such file or directory");
}

TEST_F(AnswerSide, AQuestionTheFileDoesNotAnswerEndsTheRun) {
  answerFromFile("answers.txt", {{Question::SourceDrive, "A", 2}});
  EXPECT_EQ(fatalMessageOf(display_, [] { askDrive("Please enter the DESTINATION drive : ", false); }),
            " answers.txt gives no answer to a question asked here");
}

}  // namespace
}  // namespace install
