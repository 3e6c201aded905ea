// The answers file's form: items, comments and line ends as a technician
// writes them, and each fault of form refused at its line. (Whether the
// values are right is the questions' business: unattended_installation_e2e_test.)
#include "install/flows/answers_file.h"

#include <gtest/gtest.h>

#include <string>

#include "install/flows/unattended_installation.h"

namespace install {
namespace {

// One text gathers the liberties a file may take: a byte order mark, CRLF line ends, mixed case,
// blanks around key and value, trailing comments and an empty line.
TEST(AnswersFile, ReadsTheItemsWithTheirLines) {
  const ParsedAnswers parsed = parseAnswers(
      "\xEF\xBB\xBF# one machine of the office\r\n"
      "TYPE: Network\r\n"
      "source:a\r\n"
      "\tdestination :  C   # the server\r\n"
      "directory: C:\\APPS\\#2\r\n"
      "country: 4\r\n"
      "package: swrit\r\n"
      "package: Orvanel   C:\\TGRM35\\KELPIN  # its own\r\n"
      "\r\n"
      "Package: TESSARY\r\n");
  // The streamed text is evaluated only when the assertion fails, which is when error holds a
  // value to dereference.
  ASSERT_FALSE(parsed.error) << parsed.error->line << ": " << parsed.error->message;
  const InstallationAnswers& answers = parsed.answers;
  EXPECT_EQ(answers.type, InstallationType::Network);
  EXPECT_EQ(answers.source.value, "a");
  EXPECT_EQ(answers.destination.value, "C");
  EXPECT_EQ(answers.destination.line, 4);
  EXPECT_EQ(answers.directory.value, "C:\\APPS\\#2") << "a '#' inside a word is part of it";
  ASSERT_TRUE(answers.country);
  EXPECT_EQ(answers.country->value, "4");
  // An ASSERT, because the lines below index the vector and must not run on a shorter one.
  ASSERT_EQ(answers.packages.size(), 3u);
  // The alias in lower case gives the same menu number as Scriptwright, and packages keep the
  // order of the file.
  EXPECT_EQ(answers.packages[0].number, 3);
  // A package without a path has no value at all, which later lets its question's offered path be
  // taken.
  EXPECT_FALSE(answers.packages[0].path);
  EXPECT_EQ(answers.packages[1].number, 1);
  EXPECT_EQ(answers.packages[1].path, "C:\\TGRM35\\KELPIN");
  EXPECT_EQ(answers.packages[1].line, 8);
  EXPECT_EQ(answers.packages[2].number, 6);
}

// The questions in the order the flow asks them, each with its line; the
// menu's Exit last.
TEST(AnswersFile, AnswersComeInTheOrderOfTheQuestions) {
  // The lines are shuffled on purpose: a package comes first and the type second, so the expected
  // order cannot come from the file's own.
  const ParsedAnswers parsed = parseAnswers(
      "package: Veilard\ntype: optional\ndirectory: \\TGRM35\nsource: B\ndestination: D\npackage: Brisquet D:\\STOCK\n");
  ASSERT_FALSE(parsed.error) << parsed.error->message;
  const std::vector<Answer> inOrder = answersInAskingOrder(parsed.answers);
  struct Expected {
    Question question;
    std::string text;
    int line;
    bool offered;
  };
  // Four single answers, two for each of two packages and the Exit make nine; an optional
  // installation has no country question. A package's menu choice and its path share one line
  // number. Veilard names no path, so its text is empty and offered is true, while the Exit stands
  // on no line and has 0.
  const std::vector<Expected> expected = {
      {Question::InstallationType, "4", 2, false}, {Question::SourceDrive, "B", 4, false},
      {Question::DestinationDrive, "D", 5, false}, {Question::ProductDirectory, "\\TGRM35", 3, false},
      {Question::OptionalPackage, "4", 1, false},  {Question::PackagePath, "", 1, true},
      {Question::OptionalPackage, "2", 6, false},  {Question::PackagePath, "D:\\STOCK", 6, false},
      {Question::OptionalPackage, "7", 0, false},
  };
  // Equal sizes are required before the loop indexes both lists with the same i.
  ASSERT_EQ(inOrder.size(), expected.size());
  for (std::size_t i = 0; i < expected.size(); ++i) {
    EXPECT_EQ(inOrder[i].question, expected[i].question) << i;
    EXPECT_EQ(inOrder[i].text, expected[i].text) << i;
    EXPECT_EQ(inOrder[i].line, expected[i].line) << i;
    EXPECT_EQ(inOrder[i].offered, expected[i].offered) << i;
  }
}

TEST(AnswersFile, RefusesEachFaultOfFormAtItsLine) {
  const std::string start = "type: hard-disk\nsource: A\ndestination: C\ndirectory: C:\\TGRM35\n";
  struct Case {
    std::string text;
    int line;
    std::string message;
  };
  // Some cases depend on the order of the checks. "country: # later" loses its comment first and
  // then has no value, and the empty file lacks everything but is told only of the type. The
  // second Scriptwright is written SWRIT, yet the message gives the package's full name.
  const Case cases[] = {
      {start + "country 3\n", 5, "expected a key and a colon, such as \"type: hard-disk\""},
      {start + "country:\n", 5, "country has no value"},
      {start + "country: # later\n", 5, "country has no value"},
      {start + "country: 3\nlanguage: en\n", 6,
       "unknown key \"language\": the keys are type, source, destination, directory, country and package"},
      {start + "country: 3\ncountry: 4\n", 6, "a second country line (the first is line 5)"},
      {start + "country: 3\npackage: Scriptwright\npackage: SWRIT C:\\S\n", 7,
       "package Scriptwright a second time (the first is line 6)"},
      {start + "country: 3\npackage: Orvanell\n", 6,
       "unknown package \"Orvanell\": the packages are Orvanel, Brisquet, Scriptwright (or SWRIT), Veilard, "
       "Formsmith and Tessary"},
      {start + "country: 3\npackage: Orvanel C:\\K\xC3\x96LN\n", 6,
       "a character that is not printable ASCII: the questions take none"},
      {"type: floppy\n", 1, "the type is hard-disk, network or optional, not \"floppy\""},
      {start, 0, "no country line: a hard-disk installation asks for it"},
      {"type: network\nsource: A\ndirectory: C:\\TGRM35\ncountry: 1\n", 0, "no destination line"},
      {"", 0, "no type line"},
      {"type: optional\nsource: A\ndestination: C\ndirectory: C:\\TGRM35\ncountry: 1\n", 5,
       "an optional installation asks for no country"},
  };
  for (const Case& each : cases) {
    const ParsedAnswers parsed = parseAnswers(each.text);
    // Stops at the first case that parses without an error, since the next lines dereference it;
    // the streamed text tells which case it was.
    ASSERT_TRUE(parsed.error) << each.text;
    EXPECT_EQ(parsed.error->line, each.line) << each.text;
    EXPECT_EQ(parsed.error->message, each.message) << each.text;
  }
}

}  // namespace
}  // namespace install
