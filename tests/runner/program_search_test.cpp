/*
 * Checks how a program name becomes a path, using real files in temporary directories. A bare name
 * is tried in each PATH entry from left to right, and within an entry with .com, .exe and no
 * suffix in turn. A name with a directory part skips PATH and always gives an answer, if need be
 * the name itself. The current directory is Temp's, so that relative names and a wrongly searched
 * current directory show.
 */
#include "runner/program_search.h"

#include <gtest/gtest.h>

#include "runner/child_process.h"

namespace {

class ProgramSearchTest : public ::testing::Test {
 protected:
  ProgramSearchTest() : FHere(Temp.Dir()) {}
  void Program(const std::string& Path) { PutScript(Path, "exit 0"); }

  TTempDir Temp;
  std::string Bin1 = Temp.MakeDir("bin1");
  std::string Bin2 = Temp.MakeDir("bin2");
  std::string Path = Bin1 + "::" + Bin2;  // an empty entry would mean the current directory

 private:
  // Declared last, it is built when Temp's directory exists and destroyed before Temp removes it.
  TWorkingDirectory FHere;
};

TEST_F(ProgramSearchTest, ComFirstThenExeThenTheBareName) {
  // The files appear in reverse order of preference, so each new one must displace the answer
  // before it.
  Program(Bin1 + "/pack");
  EXPECT_EQ(FindProgram("pack", Path.c_str()), Bin1 + "/pack");
  Program(Bin1 + "/pack.exe");
  EXPECT_EQ(FindProgram("pack", Path.c_str()), Bin1 + "/pack.exe");
  Program(Bin1 + "/pack.com");
  EXPECT_EQ(FindProgram("pack", Path.c_str()), Bin1 + "/pack.com");
}

TEST_F(ProgramSearchTest, PathFromLeftToRightAndNeverTheCurrentDirectory) {
  // This file lies in the current directory, and Path has an empty entry that a shell would take
  // for it.
  Program(Temp.Path("pack.exe"));
  EXPECT_FALSE(FindProgram("pack", Path.c_str()).has_value());
  Program(Bin2 + "/pack.com");
  EXPECT_EQ(FindProgram("pack", Path.c_str()), Bin2 + "/pack.com");
  Program(Bin1 + "/pack");  // an earlier entry wins even with a later suffix
  EXPECT_EQ(FindProgram("pack", Path.c_str()), Bin1 + "/pack");
  EXPECT_EQ(FindProgram("./pack", Path.c_str()), "./pack.exe");  // a directory part names it
}

TEST_F(ProgramSearchTest, ADirectoryPartIsNeverLookedUpOnPath) {
  Program(Bin1 + "/pack.exe");
  const std::string tools = Temp.MakeDir("tools") + "/pack";
  EXPECT_EQ(FindProgram(tools, Path.c_str()), tools);  // used as given, so that starting it fails
  Program(tools + ".exe");
  EXPECT_EQ(FindProgram(tools, Path.c_str()), tools + ".exe");
  // A relative name with a directory part needs no PATH at all.
  EXPECT_EQ(FindProgram("bin1/pack", nullptr), "bin1/pack.exe");
}

TEST_F(ProgramSearchTest, OnlyExecutableFilesWithoutWildcardsAreCandidates) {
  TTempDir::Put(Bin1 + "/data", "not a program");  // not executable
  ::mkdir((Bin1 + "/dir").c_str(), 0755);
  ::chmod((Bin1 + "/dir").c_str(), 0755);
  // Both files exist and are executable, so only the wildcard in the name can rule them out.
  Program(Bin1 + "/p*");
  Program(Bin1 + "/p?");
  for (const char* name : {"data", "dir", "p*", "p?", "", "nosuch"}) {
    EXPECT_FALSE(FindProgram(name, Path.c_str()).has_value()) << name;
  }
  EXPECT_FALSE(FindProgram("data", nullptr).has_value());  // PATH unset
  EXPECT_EQ(FindProgram(Bin1 + "/p*", Path.c_str()), Bin1 + "/p*");  // given, and never started
}

TEST(PathEntriesTest, ColonSeparatedWithoutEmptyEntries) {
  // The empty piece between the two colons is dropped, while a trailing slash stays in its entry.
  EXPECT_EQ(PathEntries("/a:/b/::/c/"), (std::vector<std::string>{"/a", "/b/", "/c/"}));
  EXPECT_TRUE(PathEntries("").empty());
  EXPECT_TRUE(PathEntries(nullptr).empty());
}

}  // namespace
