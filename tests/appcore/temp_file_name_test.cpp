/*
 * Checks that temporary file names count upwards inside a directory open to its owner alone, and
 * that the directory comes back after being removed.
 */
#include "appcore/temp_file_name.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <filesystem>
#include <regex>

namespace {

TEST(TempFileNameTest, CountingNamesInAPrivateDirectory) {
  const std::string first = TempFileName();
  const std::string second = TempFileName();
  const std::string dir = TempDirectory();
  // Escapes the directory so that its special characters match literally: a.b becomes a\.b.
  const std::regex form(std::regex_replace(dir, std::regex(R"([.^$|()\[\]{}*+?\\])"), R"(\$&)") +
                        "/~KVT[0-9A-F]{4}\\.TMP");
  EXPECT_TRUE(std::regex_match(first, form)) << first;
  EXPECT_TRUE(std::regex_match(second, form)) << second;
  // Takes the four hex digits before .TMP: a name ending in 00AF.TMP gives 175.
  const auto number = [](const std::string& Name) { return std::stoi(Name.substr(Name.size() - 8, 4), nullptr, 16); };
  EXPECT_EQ(number(second), number(first) + 1);
  EXPECT_FALSE(std::filesystem::exists(first));  // names only

  struct stat st {};
  // lstat does not follow links, so a symbolic link to a directory would fail the S_ISDIR check.
  ASSERT_EQ(::lstat(dir.c_str(), &st), 0);
  EXPECT_TRUE(S_ISDIR(st.st_mode));
  EXPECT_EQ(st.st_mode & 0777, 0700u);
  EXPECT_EQ(st.st_uid, ::geteuid());
}

TEST(TempFileNameTest, ARemovedDirectoryIsMadeAgain) {
  const std::string before = TempDirectory();
  std::filesystem::remove_all(before);
  const std::string name = TempFileName();
  EXPECT_TRUE(std::filesystem::is_directory(TempDirectory()));
  EXPECT_EQ(name.rfind(TempDirectory() + "/", 0), 0u);
}

}  // namespace
