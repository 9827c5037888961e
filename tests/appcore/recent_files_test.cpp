/*
 * Checks how long paths are shortened for display, how the list of recent files reorders itself,
 * and how menu and window captions are built from file names. Add puts a name at the top, and File
 * and MenuCaption read the list by an index that starts at 0. SetFile and SetCount write slots and
 * count separately, so a slot can hold a name that the count does not cover.
 */
#include "appcore/recent_files.h"

#include <gtest/gtest.h>

namespace {

// The directory loses trailing parts until it and the name together fit in max. For 12, "/home/u"
// and "a.txt" make 12 characters and stay, and the marker then brings the result to 17. A name
// that is itself longer than max is cut and stands without directory or marker.
TEST(ShortenPathTest, Cases) {
  const struct {
    const char* path;
    int max;
    const char* expected;
  } cases[] = {
      // The directory is cut twice (38 -> 33 -> 25 characters), then the marker goes in: 40 characters.
      {"/c/ALPHA/BETA/GAMMA/DELTA/EPSILON/ZETA/README.TXT", 40, "/c/ALPHA/BETA/GAMMA/DELTA/.../README.TXT"},
      {"/home/u/a.txt", 40, "/home/u/a.txt"},
      {"/home/u/a.txt", 13, "/home/u/a.txt"},
      {"/home/u/a.txt", 12, "/home/u/.../a.txt"},  // the marker's characters are not counted
      {"/home/u/a.txt", 11, "/home/.../a.txt"},
      {"/home/u/a.txt", 5, "/.../a.txt"},
      {"/home/u/a-very-long-file-name.txt", 10, "a-very-lon"},
      {"name-only.txt", 5, "name-"},
      {"name.txt", 40, "name.txt"},
      {"/x/" "\xc3\xa9\xc3\xa9\xc3\xa9" ".txt", 4, "\xc3\xa9\xc3\xa9\xc3\xa9" "."},  // cut between characters
      {"/\xc3\xa9t\xc3\xa9/" "\xc3\xa9" ".txt", 10, "/\xc3\xa9t\xc3\xa9/" "\xc3\xa9" ".txt"},  // 10 characters fit
      {"/\xc3\xa9t\xc3\xa9/" "\xc3\xa9" ".txt", 9, "/\xc3\xa9t\xc3\xa9/.../" "\xc3\xa9" ".txt"},
  };
  for (const auto& c : cases) EXPECT_EQ(ShortenPath(c.path, c.max), c.expected) << c.path << " " << c.max;
}

TEST(RecentFilesTest, AnOpenedFileMovesToTheTop) {
  TRecentFiles files;
  for (const char* name : {"/d", "/c", "/b", "/a"}) files.Add(name);
  ASSERT_EQ(files.Count(), 4);
  files.Add("/c");  // entry 3 becomes entry 1, entries 1 and 2 move down
  EXPECT_EQ((std::vector<std::string>{files.File(0), files.File(1), files.File(2), files.File(3)}),
            (std::vector<std::string>{"/c", "/a", "/b", "/d"}));
  EXPECT_EQ(files.Count(), 4);
  files.Add("/e");  // the last one drops out of a full list
  EXPECT_EQ((std::vector<std::string>{files.File(0), files.File(1), files.File(2), files.File(3)}),
            (std::vector<std::string>{"/e", "/c", "/a", "/b"}));
  files.Add("/E");  // letter case makes another file
  EXPECT_EQ(files.File(0), "/E");
  EXPECT_EQ(files.File(1), "/e");
  // An empty name is ignored, so the top entry stays.
  files.Add("");
  EXPECT_EQ(files.File(0), "/E");
}

TEST(RecentFilesTest, SlotsBeyondTheCountAreKeptUntilOverwritten) {
  TRecentFiles files;
  files.SetFile(0, "/a");
  files.SetFile(1, "/stale");
  files.SetCount(1);
  // The count covers only "/a", which moves down and overwrites "/stale".
  files.Add("/b");
  EXPECT_EQ(files.Count(), 2);
  EXPECT_EQ(files.File(1), "/a");
  // Counts are clamped to the range 0 to 4.
  files.SetCount(9);
  EXPECT_EQ(files.Count(), 4);
  files.SetCount(-1);
  EXPECT_EQ(files.Count(), 0);
  EXPECT_EQ(files.File(7), "");
}

TEST(RecentFilesTest, EntriesOfFilesThatAreGoneAreDropped) {
  TRecentFiles recent;
  for (const char* name : {"/d", "/c", "/b", "/a"}) recent.Add(name);
  EXPECT_FALSE(recent.DropMissing([](const std::string&) { return true; }));
  EXPECT_EQ(recent.Count(), 4);
  // The predicate tells which files exist. The survivors close up in their old order, and the
  // result is true because entries were dropped.
  EXPECT_TRUE(recent.DropMissing([](const std::string& Name) { return Name == "/b" || Name == "/d"; }));
  EXPECT_EQ(recent.Count(), 2);
  EXPECT_EQ(recent.File(0), "/b");
  EXPECT_EQ(recent.File(1), "/d");
  EXPECT_EQ(recent.File(2), "");
  EXPECT_TRUE(recent.DropMissing([](const std::string&) { return false; }));
  EXPECT_EQ(recent.Count(), 0);
}

TEST(RecentFilesTest, MenuCaptions) {
  TRecentFiles files;
  files.Add("/c/ALPHA/BETA/GAMMA/DELTA/EPSILON/ZETA/README.TXT");
  files.Add("/home/u/Tom & Jerry.txt");
  // A single & marks the access key in a menu caption, so one in a file name is doubled.
  EXPECT_EQ(files.MenuCaption(0), "&1 /home/u/Tom && Jerry.txt");
  EXPECT_EQ(files.MenuCaption(1), "&2 /c/ALPHA/BETA/GAMMA/DELTA/.../README.TXT");
  EXPECT_TRUE(files.MenuItemVisible(1));
  EXPECT_FALSE(files.MenuItemVisible(2));
}

TEST(CaptionTest, ShowsTheFileNamePart) {
  EXPECT_EQ(MainWindowCaption(""), "Korvel");
  EXPECT_EQ(MainWindowCaption("/home/u/letter.txt"), "Korvel - letter.txt");
}

}  // namespace
