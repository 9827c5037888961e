#include "appcore/program_paths.h"

#include <gtest/gtest.h>
#include <sys/stat.h>

TEST(ProgramPathsTest, TheProgramLiesInItsDirectory) {
  const std::string path = ProgramPath();
  const std::string dir = ProgramDirectory();
  ASSERT_FALSE(path.empty());
  EXPECT_EQ(path.rfind(dir + "/", 0), 0u);
  struct stat st {};
  EXPECT_EQ(::stat(path.c_str(), &st), 0);
  EXPECT_TRUE(S_ISREG(st.st_mode));
}
