/*
 * Checks the text format shared by kvrun and its caller, in memory and without running a program.
 * A parameter file is a number, a directory and a command line, parsed strictly: what breaks a
 * rule gives no value instead of a partial one. The same file later carries the exit code back, so
 * the tests also cover writing and reading that code. The last test splits the command line into
 * program and parameters.
 */
#include "runner/parameter_file.h"

#include <gtest/gtest.h>

namespace {

TEST(ParameterFileTest, ReadsThreeLinesWithEitherLineEnd) {
  // Blanks around the number are accepted, as are tabs and bytes above 0x7F in the command line,
  // which must come back unchanged.
  const struct {
    const char* Bytes;
    int Result;
    const char* Directory;
    const char* CommandLine;
  } cases[] = {
      {"-2\r\n/home/u/mail\r\nzip -j a b\r\n", -2, "/home/u/mail", "zip -j a b"},
      {"-2\n/d\nzip\n", -2, "/d", "zip"},
      {"  7 \n/d\n\n", 7, "/d", ""},                  // an empty line 3 is a (missing) program
      {"-2\r\n/d\r\nlha a x", -2, "/d", "lha a x"},   // the last line end may be missing
      {"0\n/d\ncmd\nanything\x01 after\n", 0, "/d", "cmd"},  // what follows line 3 is not read
      {"-2\n/d\n\xC3\xA4 \t\"x\"\n", -2, "/d", "\xC3\xA4 \t\"x\""},
  };
  for (const auto& c : cases) {
    const auto file = ParseParameterFile(c.Bytes);
    ASSERT_TRUE(file.has_value()) << c.Bytes;
    EXPECT_EQ(file->Result, c.Result);
    EXPECT_EQ(file->Directory, c.Directory);
    EXPECT_EQ(file->CommandLine, c.CommandLine);
  }
}

TEST(ParameterFileTest, RefusesShortLongBinaryAndNonNumericFiles) {
  const std::string longest(MaxParameterLine, 'x');
  EXPECT_TRUE(ParseParameterFile("-2\n/d\n" + longest + "\n").has_value());
  // A carriage return is accepted just before a line feed, so the one inside "a\rb" is refused
  // like the other control characters. The zero byte needs the explicit length of 14 to get into
  // the string.
  const std::string bad[] = {
      "",
      "-2\r\n",
      "-2\r\n/d\r\n",
      "-2\n/d\n" + longest + "y\n",
      "-2\n" + longest + "/\ncmd\n",
      std::string("-2\n/d\nzip a\0b\n", 14),
      "-2\n/d\nzip a\rb\n",
      "-2\n/d\x1b\nzip\n",
      "-2\n/d\nzip\x7f\n",
      "x\n/d\nzip\n",
      "2x\n/d\nzip\n",
      "\n/d\nzip\n",
      "99999999999\n/d\nzip\n",
  };
  for (const auto& bytes : bad) EXPECT_FALSE(ParseParameterFile(bytes).has_value()) << bytes;
}

TEST(ParameterFileTest, WrittenFileReadsBack) {
  const std::string bytes = FormatParameterFile("/home/u", "zip -j -q \"a b\" c");
  EXPECT_EQ(bytes, "-2\r\n/home/u\r\nzip -j -q \"a b\" c\r\n");
  const auto file = ParseParameterFile(bytes);
  ASSERT_TRUE(file.has_value());
  EXPECT_EQ(file->Directory, "/home/u");
  EXPECT_EQ(file->CommandLine, "zip -j -q \"a b\" c");
}

TEST(ParameterFileTest, ResultCodeIsTheIntegerAtTheStart) {
  EXPECT_EQ(FormatResultCode(271), "271\r\n");
  // A file nobody has answered yet still reads as -2, which tells "no code written" from a real
  // result. 4294967296 is 2^32 and would wrap to 0 in 32 bits, a false success, so it must give no
  // value.
  const struct {
    const char* Bytes;
    std::optional<int> Code;
  } cases[] = {
      {"0\r\n", 0}, {"-1\r\n", -1}, {"271", 271}, {" +3 \n", 3}, {"-2\r\n/d\r\ncmd\r\n", -2},
      {"", std::nullopt}, {"\r\n", std::nullopt}, {"abc\n", std::nullopt}, {"1 2\n", std::nullopt},
      {"4294967296\n", std::nullopt},
  };
  for (const auto& c : cases) EXPECT_EQ(ParseResultCode(c.Bytes), c.Code) << c.Bytes;
}

TEST(ParameterFileTest, CommandLineSplitsAfterTheProgramName) {
  // The first space ends an unquoted name, so a leading space leaves the program empty.
  const struct {
    const char* Line;
    const char* Program;
    const char* Parameters;
  } cases[] = {
      {"pkzip /tmp/a.zip README.TXT", "pkzip", "/tmp/a.zip README.TXT"},
      {"zip", "zip", ""},
      {"zip ", "zip", ""},
      {" zip", "", "zip"},
      {"", "", ""},
      // A quoted program path may hold blanks; the parameters follow its closing quote and a space.
      {"\"/opt/my tools/zip\" -q a.zip \"b c\"", "/opt/my tools/zip", "-q a.zip \"b c\""},
      {"\"/opt/Ünïcode tools/zip\"", "/opt/Ünïcode tools/zip", ""},
      {"\"/opt/x\\\"y/zip\" a", "/opt/x\"y/zip", "a"},
      {"\"/opt/open zip a", "\"/opt/open", "zip a"},   // no closing quote: as written
      {"\"/opt/zip\"x a", "\"/opt/zip\"x", "a"},       // the quote does not end the name
  };
  for (const auto& c : cases) {
    const auto parts = SplitCommandLine(c.Line);
    EXPECT_EQ(parts.Program, c.Program) << c.Line;
    EXPECT_EQ(parts.Parameters, c.Parameters) << c.Line;
  }
}

}  // namespace
