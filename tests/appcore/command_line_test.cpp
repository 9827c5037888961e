/*
 * Checks how the program's arguments become a TCommandLine, which action follows at startup, and
 * which options a new window is started with. ParseCommandLine reports trouble through Continue
 * and Messages, and the tests compare the whole message list, so an extra or reordered message
 * fails too. Files are looked up on disk while parsing, which is why the fixture creates a real
 * one. The option string built for a new window is parsed again to show that both sides agree on
 * the letters.
 */
#include "appcore/command_line.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include "support/temp_dir.h"

namespace {

struct CommandLineTest : ::testing::Test {
  // Must be declared before file, whose initialiser uses it.
  TTempDir temp;
  std::string file = temp.Path("letter.txt");
  void SetUp() override { TTempDir::Put(file, "text\n"); }
};

TEST_F(CommandLineTest, OptionsAndFile) {
  // Letters can share one dash and their case does not matter: "-pL" is Print plus
  // ForceLineBreaks. W takes its value from the next argument.
  const TCommandLine line = ParseCommandLine({"-pL", "-w", "printer", "-o", file});
  EXPECT_TRUE(line.Continue);
  EXPECT_TRUE(line.Messages.empty());
  EXPECT_TRUE(line.Print);
  EXPECT_TRUE(line.ForceLineBreaks);
  EXPECT_TRUE(line.AutoSave);
  EXPECT_FALSE(line.Offset);
  EXPECT_FALSE(line.MailMode);
  EXPECT_TRUE(line.WrapGiven);
  EXPECT_EQ(line.WrapMode, opPrinter);
  EXPECT_FALSE(line.MaxLineLengthGiven);
  EXPECT_EQ(line.FileName, file);
}

TEST_F(CommandLineTest, MailModeCombinesWithTheOtherLetters) {
  const TCommandLine line = ParseCommandLine({"-mL", file});
  EXPECT_TRUE(line.MailMode);
  EXPECT_TRUE(line.ForceLineBreaks);
  EXPECT_EQ(line.FileName, file);
  EXPECT_TRUE(ParseCommandLine({"-M"}).MailMode);
}

TEST_F(CommandLineTest, WrapValues) {
  // Marks a case that expects no length. Zero cannot serve for this, because "-W 0" is a valid
  // length.
  constexpr int kNone = -99999;
  const struct {
    std::vector<std::string> args;
    TWrapModes mode;
    int length;  // kNone: no length
    bool ok;
  } cases[] = {
      {{"-W", "NONE"}, opNone, kNone, true},         {{"-w", "Screen"}, opWrapScreenWidth, kNone, true},
      {{"-W", "70"}, opAbsoluteWrap, 70, true},      {{"-WO", "-12"}, opAbsoluteWrap, kNone, false},
      {{"-W", "0"}, opAbsoluteWrap, 0, true},        {{"-W", "-2147483648"}, opAbsoluteWrap, kNone, false},
      {{"-W", "abc"}, opAbsoluteWrap, kNone, false}, {{"-W"}, opAbsoluteWrap, kNone, false},
      {{"-W", "7x"}, opAbsoluteWrap, kNone, false},  {{"-W", ""}, opAbsoluteWrap, kNone, false},
      {{"-W", "99999999999"}, opAbsoluteWrap, kNone, false},
  };
  for (const auto& c : cases) {
    const TCommandLine line = ParseCommandLine(c.args);
    const std::string shown = c.args.size() > 1 ? c.args[1] : "(none)";
    // A value that is not one of the words counts as a number, so the mode is opAbsoluteWrap even
    // where the number is refused. Continue then stops the start.
    EXPECT_EQ(line.WrapMode, c.mode) << shown;
    EXPECT_EQ(line.MaxLineLengthGiven, c.length != kNone) << shown;
    if (c.length != kNone) {
      EXPECT_EQ(line.MaxLineLength, c.length) << shown;
    }
    EXPECT_EQ(line.Continue, c.ok) << shown;
    EXPECT_EQ(line.Messages, c.ok ? std::vector<std::string>{} : std::vector<std::string>{BadWrapModeMessage}) << shown;
  }
}

TEST_F(CommandLineTest, UsageText) {
  // Refused are an option behind the file name, an unknown letter (also next to a valid one), a
  // dash alone, a second file name and a long option. Each gives the usage text once and nothing
  // else.
  for (const std::vector<std::string>& args : std::vector<std::vector<std::string>>{
           {file, "-L"}, {"-X"}, {"-"}, {"-PX", file}, {file, file}, {"--help"}, {"-p", "a", "b"}}) {
    const TCommandLine line = ParseCommandLine(args);
    EXPECT_FALSE(line.Continue) << args[0];
    EXPECT_EQ(line.Messages, std::vector<std::string>{UsageText}) << args[0];
  }
  EXPECT_STREQ(UsageText,
               "Parameter Error: Usage is korvel [-P] [-L] [-O] [-W NONE|SCREEN|PRINTER|<number>] [<filename>]");
}

TEST_F(CommandLineTest, FilesThatCannotBeEdited) {
  const std::string fifo = temp.Path("fifo");
  // A FIFO has to be refused by its type, since opening one for reading can block until a writer
  // appears.
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string dir = temp.MakeDir("folder");
  const struct {
    std::string name;
    std::string message;
  } cases[] = {
      {temp.Path("missing.txt"), "Specified file does not exist"},
      {"", "Specified file does not exist"},
      {file + "/below", "Specified file does not exist"},
      {dir, "Cannot open " + dir + ": it is a directory"},
      {fifo, "Cannot open " + fifo + ": it is not a regular file"},
      {"/dev/null", "Cannot open /dev/null: it is not a regular file"},
  };
  for (const auto& c : cases) {
    // The bad wrap value is there to show that a file error does not end the parsing.
    const TCommandLine line = ParseCommandLine({"-W", "abc", c.name});
    EXPECT_FALSE(line.Continue) << c.name;
    EXPECT_TRUE(line.FileName.empty()) << c.name;
    // The wrap value is read after the file, and both messages show.
    EXPECT_EQ(line.Messages, (std::vector<std::string>{c.message, BadWrapModeMessage})) << c.name;
  }
}

TEST_F(CommandLineTest, ARelativeNameBecomesAFullPath) {
  const std::string previous = std::filesystem::current_path().string();
  std::filesystem::current_path(temp.Dir());
  // The folder "sub" is not created here, so the ".." has to be resolved in the text of the path.
  // Asking the system for the path as typed would fail on the missing folder.
  const TCommandLine line = ParseCommandLine({"./sub/../letter.txt"});
  // The working directory belongs to the whole process, so it is put back before any expectation
  // is checked.
  std::filesystem::current_path(previous);
  EXPECT_TRUE(line.Continue);
  EXPECT_EQ(line.FileName, file);
}

TEST_F(CommandLineTest, StartupOption) {
  // With the first argument true, nothing happens whatever the option says. Otherwise 0 does
  // nothing, 1 opens the dialog and 2 opens the recent file, falling back to the dialog if that
  // name is empty, missing or a directory.
  EXPECT_EQ(StartupAction(true, 1, file), saNothing);
  EXPECT_EQ(StartupAction(true, 2, file), saNothing);
  EXPECT_EQ(StartupAction(false, 0, file), saNothing);
  EXPECT_EQ(StartupAction(false, 1, file), saOpenDialog);
  EXPECT_EQ(StartupAction(false, 2, file), saOpenRecentFile);
  EXPECT_EQ(StartupAction(false, 2, temp.Path("gone.txt")), saOpenDialog);
  EXPECT_EQ(StartupAction(false, 2, temp.Dir()), saOpenDialog);
  EXPECT_EQ(StartupAction(false, 2, ""), saOpenDialog);
}

TEST(NewWindowOptionsTest, PassesAutoSaveAndLineBreaks) {
  EXPECT_EQ(NewWindowOptions(false, false), "-s");
  EXPECT_EQ(NewWindowOptions(true, false), "-so");
  EXPECT_EQ(NewWindowOptions(false, true), "-sl");
  EXPECT_EQ(NewWindowOptions(true, true), "-sol");
  // Parsing "-sol" shows what the letters mean: s sets Offset, o AutoSave and l ForceLineBreaks.
  const TCommandLine line = ParseCommandLine({NewWindowOptions(true, true)});
  EXPECT_TRUE(line.Continue && line.Offset && line.AutoSave && line.ForceLineBreaks);
}

}  // namespace
