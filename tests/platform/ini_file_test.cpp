/*
 * Writes small settings files into a temporary directory, loads them with TIniFile and checks what
 * is read, what UpdateFile stores and what is left when saving fails. A change counts as saved
 * once UpdateFile has run, so the tests look at the disk after that call, either as raw bytes or
 * through a second TIniFile. TFailingFileSystem makes chosen steps of a save fail, and
 * RunUnprivileged runs the checks in which file permissions must count.
 */
#include "platform/ini_file.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>

#include "editor/unprivileged.h"
#include "support/failing_file_system.h"
#include "support/temp_dir.h"

namespace {

// GoogleTest builds a new fixture for each test, so no test sees another's files. The path is
// initialised from temp and has to be declared after it.
struct IniFileTest : ::testing::Test {
  TTempDir temp;
  std::string path = temp.Path("korvel.ini");
};

TEST_F(IniFileTest, ReadsSectionsAndKeysWithoutRegardToCaseAndBlanks) {
  // The text mixes CR LF, LF and a lone CR; [other] is found as a section only if the lone CR ends
  // the Font line.
  TTempDir::Put(path, "; comment\r\n[Editor]\r\n  Wrap = 2 \r\nwrap=3\nFont=Courier New,-13,10,0,0\r[other]\nx=1\n[EDITOR]\nTop=99\n");
  const TIniFile ini(path);
  EXPECT_EQ(ini.ReadString("editor", "WRAP", "?"), "2");  // the first of two equal keys wins
  EXPECT_EQ(ini.ReadString("Editor", "Font", "?"), "Courier New,-13,10,0,0");
  EXPECT_EQ(ini.ReadString("Other", "X", "?"), "1");
  EXPECT_EQ(ini.ReadString("Editor", "Top", "none"), "none");  // the first of two equal sections wins
  EXPECT_EQ(ini.ReadString("Missing", "x", "dflt"), "dflt");
  // Repeated names are neither merged nor listed twice: the second wrap adds no entry, and Top
  // from the later [EDITOR] is absent.
  EXPECT_EQ(ini.ReadSection("Editor"), (std::vector<std::string>{"Wrap", "Font"}));
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Editor", "other"}));
}

TEST_F(IniFileTest, IntegersAcceptDecimalAndHexAndFallBackOnAnythingElse) {
  const struct {
    const char* text;
    int expected;
  } cases[] = {
      {"42", 42},        {"-1", -1},        {"+7", 7},          {"0x1F", 31},     {"$ff", 255},
      {"-$10", -16},     {"", 5},           {"abc", 5},         {"12abc", 5},     {"1.5", 5},
      {"0x", 5},         {"--1", 5},        {"99999999999", 5}, {"2147483647", 2147483647},
      {"-2147483648", -2147483647 - 1},     {"2147483648", 5},  {"$", 5},
  };
  for (const auto& c : cases) {
    TTempDir::Put(path, std::string("[S]\nK=") + c.text + "\n");
    const TIniFile ini(path);
    // No row spells a valid 5, so an expected 5 means the text was rejected. The whole text must
    // be a number that fits an int: 12abc and 2147483648 give 5, while -$10 is minus hexadecimal
    // 10, that is -16.
    EXPECT_EQ(ini.ReadInteger("S", "K", 5), c.expected) << c.text;
    EXPECT_EQ(ini.ReadBool("S", "K", true), c.expected == 5 ? true : c.expected != 0) << c.text;
  }
}

TEST_F(IniFileTest, WritesReplaceInPlaceAndUpdateFileKeepsTheRest) {
  TTempDir::Put(path, "; kept\n[Editor]\nWrap=1\n; note\nTop=5\n\n[Tabs]\nCount=2\nTab1=1.00\n");
  {
    TIniFile ini(path);
    ini.WriteInteger("editor", "wrap", 3);
    // Blanks around an unquoted value are dropped on reading, so this one has to be stored in
    // quotes.
    ini.WriteString("Editor", "New", "  value with blanks  ");
    ini.WriteBool("Printer", "On", true);
    // Stored as it is, the line break would make b=c a key of its own; it is written as a blank
    // instead.
    ini.WriteString("Editor", "Broken", "a\nb=c");
    ini.EraseSection("TABS");
    ini.UpdateFile();
  }
  EXPECT_EQ(TTempDir::Content(path),
            "; kept\n[Editor]\nWrap=3\n; note\nTop=5\nNew=\"  value with blanks  \"\nBroken=a b=c\n\n[Printer]\nOn=1\n");
  const TIniFile again(path);
  EXPECT_EQ(again.ReadInteger("Editor", "Wrap", 0), 3);
  EXPECT_EQ(again.ReadString("Editor", "New", ""), "  value with blanks  ");
  EXPECT_FALSE(again.SectionExists("Tabs"));
}

TEST_F(IniFileTest, EveryValueReadsBackAsWritten) {
  TIniFile ini(path);
  for (const std::string value : {"> ", " x", "\"quoted\"", "\"", "\"half", "a \"b\" c", "", "=;[x]"}) {
    ini.WriteString("S", "K", value);
    ini.UpdateFile();
    // A new object reads the disk, not the memory of ini. The default "?" tells a stored empty
    // value from a missing key.
    EXPECT_EQ(TIniFile(path).ReadString("S", "K", "?"), value) << value;
  }
}

TEST_F(IniFileTest, DeleteKeyAndValueExists) {
  TIniFile ini(path);
  ini.WriteString("A", "k", "v");
  EXPECT_TRUE(ini.ValueExists("a", "K"));
  ini.DeleteKey("A", "K");
  EXPECT_FALSE(ini.ValueExists("A", "k"));
  EXPECT_TRUE(ini.SectionExists("A"));
}

TEST_F(IniFileTest, WhatCannotBeReadReadsAsEmpty) {
  const std::string fifo = temp.Path("fifo.ini");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  const std::string dir = temp.MakeDir("dir.ini");
  for (const std::string& name : {temp.Path("missing.ini"), fifo, dir, std::string("/dev/zero")}) {
    const TIniFile ini(name);  // must not block on the FIFO or read the device forever
    EXPECT_FALSE(ini.SectionExists("Editor")) << name;
  }
  static const char bytes[] = "\0\xff[Editor\x01]\nWrap=2\n[Editor]\n\0Wrap=1\nTop=\x80\x81\n";
  // The explicit length carries the NUL bytes into the file; built from the pointer alone, the
  // string would be empty.
  TTempDir::Put(path, std::string(bytes, sizeof bytes - 1));
  const TIniFile binary(path);
  // The first of two equal sections wins, so finding Top shows that the damaged header at the
  // start does not pass for [Editor].
  EXPECT_EQ(binary.ReadString("Editor", "Top", "?"), "\x80\x81");
  EXPECT_EQ(binary.ReadInteger("Editor", "Top", 7), 7);
}

TEST_F(IniFileTest, AFileOfMegabytesIsReadWhole) {
  // Two hundred thousand keys and as many sections: each look-up stays cheap.
  std::string bytes = "[Compress]\n";
  for (int i = 0; i < 200000; ++i) bytes += "Name" + std::to_string(i) + "=x\n";
  for (int i = 0; i < 200000; ++i) bytes += "[S" + std::to_string(i) + "]\n";
  bytes += "[Editor]\nWrap=2\n";
  TTempDir::Put(path, bytes);
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadSection("Compress").size(), 200000u);
  for (int i = 0; i < 200000; i += 7) ASSERT_EQ(ini.ReadString("compress", "name" + std::to_string(i), ""), "x");
  EXPECT_EQ(ini.ReadInteger("Editor", "Wrap", 0), 2);
  EXPECT_EQ(ini.ReadSections().size(), 200002u);
  ini.EraseSection("S5");
  // Removing a section must not disturb the look-up of the one that follows it.
  EXPECT_FALSE(ini.SectionExists("S5"));
  EXPECT_TRUE(ini.SectionExists("S6"));
}

TEST_F(IniFileTest, AByteOrderMarkIsSkipped) {
  TTempDir::Put(path, "\xEF\xBB\xBF[Editor]\r\nWrap=2\r\n[Compress]\r\nDefault=zip\r\n");
  TIniFile ini(path);
  // If the mark stayed part of the first line, [Editor] would not be recognised and this would
  // give the default 0.
  EXPECT_EQ(ini.ReadInteger("Editor", "Wrap", 0), 2);
  EXPECT_EQ(ini.ReadSections(), (std::vector<std::string>{"Editor", "Compress"}));
  ini.WriteInteger("Editor", "Wrap", 1);
  ini.UpdateFile();
  const std::string written = TTempDir::Content(path);
  EXPECT_EQ(written.rfind("[Editor]\nWrap=1\n", 0), 0u) << written;  // no mark, no second [Editor]
  EXPECT_EQ(written.find("[Editor]", 1), std::string::npos) << written;
}

TEST_F(IniFileTest, AFileThatCouldNotBeReadWholeIsNeverWrittenBack) {
  // Larger than the read limit: the keys found in its first bytes are read, but writing it back would
  // cut it.
  std::string big = "[Editor]\nWrap=2\n[Notes]\n";
  const std::string line = "Visited=https://example.org/a-b?q=\"ünïcode\"\n";
  while (big.size() <= TIniFile::MaxReadSize) big += line;
  TTempDir::Put(path, big);
  TIniFile ini(path);
  EXPECT_EQ(ini.ReadInteger("Editor", "Wrap", 0), 2);
  ini.WriteInteger("Editor", "Wrap", 1);
  try {
    ini.UpdateFile();
    ADD_FAILURE() << "written back";
  } catch (const EWriteError& e) {
    EXPECT_EQ(e.Message(), "Unable to write to " + path + "\nIt could not be read whole (it is larger than 16 MiB), so it is left as it was.");
  }
  EXPECT_EQ(TTempDir::Content(path), big);

  // A file that exists but cannot be read at all is kept as well.
  const std::string locked = temp.Path("locked.ini");
  TTempDir::Put(locked, "[Editor]\nWrap=2\n");
  ::chmod(locked.c_str(), 0);
  // Root can read a file of mode 0, so this block has to run without that privilege.
  const std::string reason = RunUnprivileged(temp.Dir(), [&] {
    TIniFile unreadable(locked);
    // Nothing was changed in this object, yet UpdateFile must refuse: writing out an object that
    // could not load the file would wipe its keys.
    EXPECT_THROW(unreadable.UpdateFile(), EWriteError);
  });
  ::chmod(locked.c_str(), 0600);
  EXPECT_EQ(TTempDir::Content(locked), "[Editor]\nWrap=2\n");
  // Skipping returns from the test, so it comes last, after the mode is restored and the content
  // compared.
  if (!reason.empty()) GTEST_SKIP() << reason;
}

TEST_F(IniFileTest, UpdateFileCreatesTheDirectory) {
  const std::string nested = temp.Path("config/korvel/korvel.ini");
  TIniFile ini(nested);
  // Neither config nor config/korvel exists yet; saving has to create both levels.
  ini.WriteInteger("Editor", "Wrap", 1);
  ini.UpdateFile();
  EXPECT_EQ(TTempDir::Content(nested), "[Editor]\nWrap=1\n");
  struct stat st {};
  ASSERT_EQ(::stat(temp.Path("config/korvel").c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 0777, 0700u);
}

TEST_F(IniFileTest, AFailedWriteKeepsThePreviousFileAndNamesIt) {
  TTempDir::Put(path, "[Editor]\nWrap=1\n");
  TFailingFileSystem fileSystem;
  TIniFile ini(path, fileSystem);
  ini.WriteInteger("Editor", "Wrap", 2);
  for (const auto step : {TFailingFileSystem::fsCreateExclusive, TFailingFileSystem::fsRename,
                          TFailingFileSystem::fsSyncFile}) {
    // One step fails at a time. The change in ini outlives a failed save, so each round tries to
    // write Wrap=2 again.
    fileSystem.Heal();
    fileSystem.Fail(step, EIO);
    try {
      ini.UpdateFile();
      ADD_FAILURE() << "no error for " << TFailingFileSystem::StepName(step);
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message().rfind("Unable to write to " + path + "\n", 0), 0u) << e.Message();
    }
    EXPECT_EQ(TTempDir::Content(path), "[Editor]\nWrap=1\n");
    // A failed save must not leave a temporary file beside the ini file.
    EXPECT_EQ(temp.Names(), std::vector<std::string>{"korvel.ini"});
  }
  fileSystem.Heal();
  fileSystem.WriteLimit = 5;
  EXPECT_THROW(ini.UpdateFile(), EWriteError);
  EXPECT_EQ(TTempDir::Content(path), "[Editor]\nWrap=1\n");
}

TEST_F(IniFileTest, AnUnwritableDirectoryGivesOneClearMessage) {
  const std::string dir = temp.MakeDir("locked", 0555);
  const std::string reason = RunUnprivileged(temp.Dir(), [&] {
    // The korvel directory has to be created first, which mode 0555 of its parent forbids; the
    // message still names the ini file.
    TIniFile ini(dir + "/korvel/korvel.ini");
    ini.WriteInteger("Editor", "Wrap", 1);
    try {
      ini.UpdateFile();
      ADD_FAILURE() << "no error";
    } catch (const EWriteError& e) {
      EXPECT_EQ(e.Message().rfind("Unable to write to " + dir + "/korvel/korvel.ini\n", 0), 0u) << e.Message();
    }
  });
  if (!reason.empty()) GTEST_SKIP() << reason;
}

}  // namespace
