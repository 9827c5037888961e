/*
 * Checks that the running program's path is a regular file inside its directory, and how a link
 * target is turned into a path.
 */
#include "appcore/program_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

#include "support/temp_dir.h"

TEST(ProgramPathsTest, TheProgramLiesInItsDirectory) {
  const std::string path = ProgramPath();
  const std::string dir = ProgramDirectory();
  ASSERT_FALSE(path.empty());
  // rfind with position 0 tests for a prefix.
  EXPECT_EQ(path.rfind(dir + "/", 0), 0u);
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}

TEST(ProgramPathsTest, AProgramReplacedWhileItRunsIsFoundUnderItsName) {
  TTempDir dir;
  const std::string program = dir.Path("korvel");
  // This file exists under its full name, so its ending must not be taken for the mark Linux adds
  // to a deleted program's link.
  const std::string odd = dir.Path("odd (deleted)");
  TTempDir::Put(program, "");
  TTempDir::Put(odd, "");
  const struct {
    std::string Target;
    std::string Path;
  } cases[] = {
      {program + " (deleted)", program},   // upgraded: the new file has the name
      {program, program},                  // the usual case
      {odd, odd},                          // a file that really has the longer name
  };
  for (const auto& c : cases) EXPECT_EQ(ProgramPathFromLink(c.Target), c.Path) << c.Target;
}
