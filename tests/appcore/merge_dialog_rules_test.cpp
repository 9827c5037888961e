/*
 * Checks the rules behind the Merge dialog without opening a dialog. A filter text is parsed into
 * captions and masks, and a mask picks the names listed from a directory. A typed name is split
 * into directory and name, then matched against the listed items, and the selected items come back
 * in list order. Drives are read from a mount table, which a test can replace with a file of its
 * own. Tests that need files on disk build them in their own temporary directory, so they can run
 * in any order.
 */
#include "appcore/merge_dialog_rules.h"

#include <gtest/gtest.h>

#include "support/temp_dir.h"

namespace {

TEST(MergeDialogRulesTest, FilterEntriesAndMasks) {
  const auto filters = ParseFileFilter(MergeFilterText);
  ASSERT_EQ(filters.size(), 2u);
  EXPECT_EQ(filters[0].Caption, "All files (*.*)");
  EXPECT_EQ(filters[0].Mask, "*.*");
  EXPECT_EQ(filters[1].Caption, "Text Files (*.txt)");
  EXPECT_EQ(filters[1].Mask, "*.txt");

  // A mask has to cover the whole name, so "notes.txt.bak" fails "*.txt". Letter case is ignored,
  // a semicolon separates alternatives, and "?" stands for exactly one character: "a1.txt" fits
  // "a?.txt" but "a12.txt" does not.
  const struct {
    const char* name;
    const char* mask;
    bool matches;
  } cases[] = {
      {"Makefile", "*.*", true},  // "All files" lists names without a dot too
      {"README.TXT", "*.txt", true},
      {"notes.txt.bak", "*.txt", false},
      {"a.c", "*.h;*.c", true},
      {"a1.txt", "a?.txt", true},
      {"a12.txt", "a?.txt", false},
  };
  for (const auto& c : cases) EXPECT_EQ(MatchesFileMask(c.name, c.mask), c.matches) << c.name << " " << c.mask;
  EXPECT_TRUE(IsFileMask("*.txt"));
  EXPECT_TRUE(IsFileMask("a?"));
  EXPECT_FALSE(IsFileMask("a.txt"));
}

TEST(MergeDialogRulesTest, FileListHoldsSortedVisibleFilesOnly) {
  TTempDir dir;
  for (const char* name : {"b.txt", "a.TXT", "c.dat", ".hidden.txt"}) TTempDir::Put(dir.Path(name), "x");
  // The directory's name fits "*.txt" on purpose: it must stay out of the file list and appear
  // among the subdirectories instead.
  dir.MakeDir("sub.txt");
  EXPECT_EQ(ListMergeFiles(dir.Dir(), "*.*"), (std::vector<std::string>{"a.TXT", "b.txt", "c.dat"}));
  EXPECT_EQ(ListMergeFiles(dir.Dir(), "*.txt"), (std::vector<std::string>{"a.TXT", "b.txt"}));
  EXPECT_EQ(ListSubdirectories(dir.Dir()), (std::vector<std::string>{"sub.txt"}));
  // A directory that is gone gives an empty list, not an exception.
  EXPECT_TRUE(ListMergeFiles(dir.Path("gone"), "*.*").empty());
}

TEST(MergeDialogRulesTest, DrivesAreTheMountedFileSystems) {
  TTempDir dir;
  // The table holds the awkward cases: a mount listed twice, a space written as \040, and tmpfs
  // both at /tmp, which is kept, and under /run, which is dropped. The file system type alone
  // therefore cannot decide.
  TTempDir::Put(dir.Path("mounts"),
                "/dev/sda1 / ext4 rw 0 0\n"
                "proc /proc proc rw 0 0\n"
                "sysfs /sys sysfs rw 0 0\n"
                "tmpfs /tmp tmpfs rw 0 0\n"
                "/dev/sdb1 /media/usb\\040stick vfat rw 0 0\n"
                "/dev/sda2 /home ext4 rw 0 0\n"
                "/dev/sda2 /home ext4 rw 0 0\n"
                // The kernel's and the memory's own places: devices, shared memory, run-time state.
                "udev /dev devtmpfs rw 0 0\n"
                "tmpfs /dev/shm tmpfs rw 0 0\n"
                "tmpfs /sys/fs/cgroup tmpfs ro 0 0\n"
                "tmpfs /run tmpfs rw 0 0\n"
                "tmpfs /run/user/1000 tmpfs rw 0 0\n"
                "tmpfs /run/lock tmpfs rw 0 0\n"
                // A stick mounted under /run/media is the user's.
                "/dev/sdc1 /run/media/ana/K\303\204SE vfat rw 0 0\n");
  const auto drives = MountedDrives(dir.Path("mounts"));
  // The result is sorted, has /home once, shows \040 as a real space and passes the non-ASCII
  // bytes through unchanged.
  EXPECT_EQ(drives, (std::vector<std::string>{"/", "/home", "/media/usb stick", "/run/media/ana/K\303\204SE", "/tmp"}));
  // Without a readable table the root is still offered, so the list is not left empty.
  EXPECT_EQ(MountedDrives(dir.Path("none")), (std::vector<std::string>{"/"}));
  // The real table of this system always lists the root.
  EXPECT_EQ(MountedDrives().front(), "/");

  // "/" contains this directory too; the deepest mount that contains it wins.
  EXPECT_EQ(DriveOfDirectory("/home/u/mail", drives), "/home");
  EXPECT_EQ(DriveOfDirectory("/home", drives), "/home");
  // A mount matches at whole path components only. A plain prefix comparison would wrongly give
  // "/home" here.
  EXPECT_EQ(DriveOfDirectory("/homework", drives), "/");
  EXPECT_EQ(DriveOfDirectory("/media/usb stick/x", drives), "/media/usb stick");
}

TEST(MergeDialogRulesTest, StartDirectoryAndCompressor) {
  TTempDir dir;
  TTempDir::Put(dir.Path("file"), "x");
  EXPECT_EQ(MergeStartDirectory(dir.Dir(), "/fallback"), dir.Dir());
  EXPECT_EQ(MergeStartDirectory(dir.Path("gone"), "/fallback"), "/fallback");
  // A path that exists but is a file does not count as a start directory.
  EXPECT_EQ(MergeStartDirectory(dir.Path("file"), "/fallback"), "/fallback");
  EXPECT_EQ(MergeStartDirectory("", "/fallback"), "/fallback");

  EXPECT_EQ(InitialCompressorIndex(1, 3), 1);
  EXPECT_EQ(InitialCompressorIndex(-1, 3), -1);
  // Valid indexes run from 0 to count - 1, so a remembered index equal to the count, as after a
  // utility was removed, becomes -1, no selection.
  EXPECT_EQ(InitialCompressorIndex(3, 3), -1);
  EXPECT_TRUE(CompressListEnabled(mtCompress));
  EXPECT_FALSE(CompressListEnabled(mtUUEncode));
}

TEST(MergeDialogRulesTest, TypedNameIsSplitIntoDirectoryAndName) {
  const struct {
    const char* text;
    const char* directory;
    const char* name;
  } cases[] = {
      {"notes.txt", "", "notes.txt"},
      {"sub/notes.txt", "/home/u/sub", "notes.txt"},
      {"../other/*.txt", "/home/other", "*.txt"},
      {"/etc/hosts", "/etc", "hosts"},
      {"/hosts", "/", "hosts"},
      {"sub/", "/home/u/sub", ""},
  };
  // Relative directories are resolved against /home/u, with ".." folded away. An empty Directory
  // means that none was typed, a trailing slash leaves the name empty, and a file directly below
  // the root keeps "/" as its directory.
  for (const auto& c : cases) {
    const TTypedName typed = SplitTypedName(c.text, "/home/u");
    EXPECT_EQ(typed.Directory, c.directory) << c.text;
    EXPECT_EQ(typed.Name, c.name) << c.text;
  }
}

TEST(MergeDialogRulesTest, TypedNameSelectsTheExactItemOrSaysItDoesNotExist) {
  TTempDir dir;
  TTempDir::Put(dir.Path("b.txt"), "x");
  TTempDir::Put(dir.Path("B.TXT"), "x");
  const std::vector<std::string> items = {"a.txt", "b.txt", "c.txt"};

  const TTypedNameMatch exact = MatchTypedName("b.txt", items, dir.Dir());
  EXPECT_EQ(exact.Selected, 1);
  // Deselect is 1 for the match at index 1, and below it is 3, the number of items, when nothing
  // matches.
  EXPECT_EQ(exact.Deselect, 1);
  EXPECT_EQ(exact.Message, "");

  // Letter case counts: an existing file that is not in the list selects nothing and says nothing.
  const TTypedNameMatch otherCase = MatchTypedName("B.TXT", items, dir.Dir());
  EXPECT_EQ(otherCase.Selected, -1);
  EXPECT_EQ(otherCase.Deselect, 3);
  EXPECT_EQ(otherCase.Message, "");

  // The message needs a plain name that is neither listed nor on disk. A mask or an empty text
  // names no single file and stays silent.
  EXPECT_EQ(MatchTypedName("missing.txt", items, dir.Dir()).Message, "missing.txt does not exist");
  EXPECT_EQ(MatchTypedName("*.txt", items, dir.Dir()).Message, "");
  EXPECT_EQ(MatchTypedName("", items, dir.Dir()).Message, "");
}

TEST(MergeDialogRulesTest, SelectedFilesComeInListOrder) {
  // The flags run parallel to the items, so the order follows the list and not the order of
  // selecting.
  EXPECT_EQ(SelectedInListOrder({"a", "b", "c", "d"}, {true, false, true, true}),
            (std::vector<std::string>{"a", "c", "d"}));
  EXPECT_EQ(JoinPath("/d", "f"), "/d/f");
  EXPECT_EQ(JoinPath("/", "f"), "/f");
  // An absolute name replaces the directory instead of being appended to it.
  EXPECT_EQ(JoinPath("/d", "/abs"), "/abs");
}

}  // namespace
