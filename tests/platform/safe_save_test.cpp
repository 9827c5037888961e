// The file-system steps of a safe save: names, links, the temporary file, backup and replacement.
#include "platform/safe_save.h"

#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <filesystem>
#include <memory>
#include <string>
#include <vector>

#include "support/failing_file_system.h"
#include "support/temp_dir.h"

namespace {

// Only the last dot of the last component starts an extension: archive.tar.gz loses .gz alone, and
// the dot in conf.d is passed over, so README there gains .BAK. A dot that begins the name belongs
// to the name, hence .profile.BAK, while the dot ending /x/y. counts as an empty extension and is
// replaced, not doubled.
TEST(SafeSaveNames, ExtensionsAreReplacedInTheLastComponentOnly) {
  struct {
    const char* path;
    const char* replaced;
  } const cases[] = {
      {"notes.txt", "notes.BAK"},           {"dir/notes.txt", "dir/notes.BAK"},
      {"archive.tar.gz", "archive.tar.BAK"}, {"README", "README.BAK"},
      {"conf.d/README", "conf.d/README.BAK"}, {".profile", ".profile.BAK"},
      {"home/.notes.txt", "home/.notes.BAK"}, {"/x/y.", "/x/y.BAK"},
  };
  for (const auto& c : cases) EXPECT_EQ(ReplaceFileExt(c.path, ".BAK"), c.replaced) << c.path;
}

TEST(SafeSaveNames, ExtensionComparisonIgnoresCaseButNotHiddenNames) {
  EXPECT_TRUE(FileExtIs("a/old.bak", ".BAK"));
  EXPECT_TRUE(FileExtIs("old.Bak", ".BAK"));
  // The leading dot makes .bak the whole name, so there is no extension to compare. The next two
  // cases fail because the dot is in the directory and because a matching prefix is not enough.
  EXPECT_FALSE(FileExtIs("a/.bak", ".BAK"));
  EXPECT_FALSE(FileExtIs("a.bak/file", ".BAK"));
  EXPECT_FALSE(FileExtIs("file.bakx", ".BAK"));
  // A bare name yields "." and a file in the root keeps "/", so the result names a directory in
  // both cases and is not empty.
  EXPECT_EQ(DirectoryOf("file"), ".");
  EXPECT_EQ(DirectoryOf("/file"), "/");
  EXPECT_EQ(DirectoryOf("a/b/file"), "a/b");
}

// The save object works through fileSystem, so a failure set there in mid-test affects its next
// calls. Members are initialised in declaration order, which is why fileSystem has to stand before
// save.
class SafeSaveTest : public ::testing::Test {
 protected:
  TTempDir temp;
  TFailingFileSystem fileSystem;
  TSafeSave save{fileSystem};
};

TEST_F(SafeSaveTest, LinksAreFollowedToTheFileTheyNameEvenWhenItIsMissing) {
  const std::string real = temp.Path("real.txt");
  TTempDir::Put(real, "x");
  ASSERT_EQ(::symlink("real.txt", temp.Path("relative").c_str()), 0);
  // This makes a chain of two links: absolute leads to relative, whose own text is resolved
  // against the directory it lies in.
  ASSERT_EQ(::symlink(temp.Path("relative").c_str(), temp.Path("absolute").c_str()), 0);
  ASSERT_EQ(::symlink("missing.txt", temp.Path("dangling").c_str()), 0);
  ASSERT_EQ(::symlink("loop", temp.Path("loop").c_str()), 0);

  std::string resolved;
  EXPECT_EQ(ResolveSymbolicLinks(fileSystem, temp.Path("absolute"), resolved), 0);
  EXPECT_EQ(resolved, temp.Dir() + "/real.txt");
  // A missing end of the chain is no error: the caller gets the name the link points to, not the
  // name of the link.
  EXPECT_EQ(ResolveSymbolicLinks(fileSystem, temp.Path("dangling"), resolved), 0);
  EXPECT_EQ(resolved, temp.Dir() + "/missing.txt");
  EXPECT_EQ(ResolveSymbolicLinks(fileSystem, real, resolved), 0);
  EXPECT_EQ(resolved, real);
  EXPECT_EQ(ResolveSymbolicLinks(fileSystem, temp.Path("loop"), resolved), ELOOP);
}

// Runs the steps in the order a save needs: create the temporary, write it, complete it, back up
// the target, then rename over it.
TEST_F(SafeSaveTest, AWholeSaveKeepsTheOldFileAsBackupAndTheModeOnTheNewOne) {
  const std::string target = temp.Path("notes.txt");
  const std::string planted = temp.Path("notes.$$$");
  const std::string backup = temp.Path("notes.BAK");
  const std::string elsewhere = temp.Path("elsewhere");
  TTempDir::Put(target, "old");
  TTempDir::Put(backup, "older");
  TTempDir::Put(elsewhere, "keep");
  ::chmod(target.c_str(), 0640);
  // Read before the save, because after Replace the target's name leads to a different inode.
  const ino_t oldInode = TTempDir::Inode(target);
  // A link planted under the first temporary name is neither removed nor written through.
  ASSERT_EQ(::symlink(elsewhere.c_str(), planted.c_str()), 0);

  std::string temporary;
  ASSERT_EQ(save.CreateTemporary(target, temporary), 0);
  EXPECT_EQ(temporary, temp.Path("notes.$$1"));
  TTempDir::Put(temporary, "new");
  ASSERT_EQ(save.CompleteTemporary(temporary, target), 0);
  // The mode and the file sync are checked before the rename, so the new text does not appear
  // under the target's name with the temporary's own mode.
  EXPECT_EQ(TTempDir::Mode(temporary), 0640u);
  EXPECT_EQ(fileSystem.Calls[TFailingFileSystem::fsSyncFile], 1);
  ASSERT_EQ(save.MakeBackup(target, backup), 0);
  // Replace takes the target's name away from the old file; without the backup made just before,
  // the old text would have no name left.
  ASSERT_EQ(save.Replace(temporary, target), 0);

  EXPECT_EQ(TTempDir::Content(target), "new");
  EXPECT_EQ(TTempDir::Mode(target), 0640u);
  EXPECT_EQ(TTempDir::Content(backup), "old");
  EXPECT_EQ(TTempDir::Inode(backup), oldInode) << "the backup is the old file itself, linked";
  EXPECT_EQ(TTempDir::Content(elsewhere), "keep");
  EXPECT_FALSE(TTempDir::Exists(temporary));
  EXPECT_EQ(std::filesystem::read_symlink(planted), elsewhere);
  EXPECT_EQ(temp.Names(), (std::vector<std::string>{"elsewhere", "notes.$$$", "notes.BAK", "notes.txt"}));
  // One flush of the directory after the last rename covers the backup's name too.
  EXPECT_EQ(fileSystem.Calls[TFailingFileSystem::fsSyncDirectory], 1);
}

TEST_F(SafeSaveTest, WithoutHardLinksTheBackupIsACopy) {
  const std::string target = temp.Path("notes.txt");
  TTempDir::Put(target, "old content");
  ::chmod(target.c_str(), 0604);
  // EPERM is what link() reports on a file system without hard links. MakeBackup then has to copy
  // the content and carry over the mode, here the unusual 0604 so that a default mode would not
  // match.
  fileSystem.Fail(TFailingFileSystem::fsLink, EPERM);
  ASSERT_EQ(save.MakeBackup(target, temp.Path("notes.BAK")), 0);
  EXPECT_EQ(fileSystem.Calls[TFailingFileSystem::fsLink], 1) << "an unsupported link is not retried";
  EXPECT_EQ(TTempDir::Content(temp.Path("notes.BAK")), "old content");
  EXPECT_EQ(TTempDir::Mode(temp.Path("notes.BAK")), 0604u);
  EXPECT_NE(TTempDir::Inode(temp.Path("notes.BAK")), TTempDir::Inode(target));
}

// A missing target counts as success, so a caller that stops on a nonzero result can still go on
// to write the file. No empty backup is made.
TEST_F(SafeSaveTest, AFileDeletedWhileEditedLeavesNothingToBackUp) {
  EXPECT_EQ(save.MakeBackup(temp.Path("gone.txt"), temp.Path("gone.BAK")), 0);
  EXPECT_TRUE(temp.Names().empty());
}

TEST_F(SafeSaveTest, RenamesAreTriedElevenTimes) {
  const std::string target = temp.Path("t.txt");
  const std::string temporary = temp.Path("t.$$$");
  TTempDir::Put(target, "old");
  TTempDir::Put(temporary, "new");
  // The third argument is the number of calls that fail. With as many failures as tries, Replace
  // gives up, returns the last error and leaves the target untouched.
  fileSystem.Fail(TFailingFileSystem::fsRename, EBUSY, TSafeSave::Tries);
  EXPECT_EQ(save.Replace(temporary, target), EBUSY);
  EXPECT_EQ(fileSystem.Calls[TFailingFileSystem::fsRename], TSafeSave::Tries);
  EXPECT_EQ(TTempDir::Content(target), "old");

  // One failure fewer lets the last try through. It renames the same temporary, so the failed
  // Replace above must have left that file in place.
  fileSystem.Fail(TFailingFileSystem::fsRename, EBUSY, TSafeSave::Tries - 1);
  EXPECT_EQ(save.Replace(temporary, target), 0);
  EXPECT_EQ(TTempDir::Content(target), "new");
}

TEST_F(SafeSaveTest, ANewFileGetsTheModeTheUmaskAllows) {
  std::string temporary;
  ASSERT_EQ(save.CreateTemporary(temp.Path("new.txt"), temporary), 0);
  // The temporary has to share the target's directory, since rename() cannot move a file between
  // file systems.
  EXPECT_EQ(DirectoryOf(temporary), temp.Dir());
  EXPECT_EQ(TTempDir::Mode(temporary), 0600u) << "private while it is written";
  // The umask belongs to the whole process, so it is restored before the result is asserted; a
  // failing ASSERT returns at once and would leave it changed. 0666 without the bits of 027 gives
  // the 0640 expected below.
  const mode_t mask = ::umask(027);
  const int result = save.CompleteTemporary(temporary, temp.Path("new.txt"));
  ::umask(mask);
  ASSERT_EQ(result, 0);
  EXPECT_EQ(TTempDir::Mode(temporary), 0640u);
}

TEST_F(SafeSaveTest, AWrittenFileLargerThanAFlushStretchReadsBackWhole) {
  // Stretches of 8 MiB are flushed on a thread of the stream's own while writing goes on.
  const std::string path = temp.Path("large.txt");
  ASSERT_EQ(fileSystem.CreateExclusive(path), 0);
  std::vector<char> block(1 << 20);
  {
    std::unique_ptr<TStream> stream = PosixFileSystem().OpenForWriting(path);
    for (int i = 0; i < 20; ++i) {
      // One buffer is refilled for each MiB with its own letter, a to t. A write that still used
      // the buffer after returning, or landed at the wrong offset, would show up as a wrong
      // letter.
      std::fill(block.begin(), block.end(), static_cast<char>('a' + i));
      stream->WriteBuffer(block.data(), static_cast<Longint>(block.size()));
    }
    // Cutting one byte after 20 MiB checks that resizing works with stretches already handed over
    // for flushing.
    stream->SetSize(stream->GetSize() - 1);
    stream->Flush();
    EXPECT_EQ(stream->GetSize(), (20 << 20) - 1);
  }
  // The stream is destroyed by now, so this reads what reached the file and not what the stream
  // may still hold.
  const std::string content = TTempDir::Content(path);
  ASSERT_EQ(content.size(), (20u << 20) - 1);
  for (int i = 0; i < 20; ++i) EXPECT_EQ(content[static_cast<size_t>(i) << 20], 'a' + i) << i;
  EXPECT_EQ(content.back(), 't');
}

// The number fills the extension from the right over three dollar signs: 1 gives $$1, 10 gives
// $10, and 100 no longer fits, so the name is empty. It is also empty when it would equal the path
// itself, as for t.$$$ with 0. Files that differ only in extension share their names, as t.txt and
// t.c do.
TEST(SafeSaveNames, TemporaryNamesFollowOneFixedPattern) {
  struct {
    const char* path;
    int index;
    const char* name;
  } const cases[] = {
      {"d/t.txt", 0, "d/t.$$$"}, {"d/t.c", 0, "d/t.$$$"},   {"t.txt", 1, "t.$$1"},     {"t.txt", 9, "t.$$9"},
      {"t.txt", 10, "t.$10"},    {"t.txt", 99, "t.$99"},     {"t.txt", 100, ""},        {"README", 0, "README.$$$"},
      {".profile", 2, ".profile.$$2"}, {"t.$$$", 0, ""},    {"t.$$$", 1, "t.$$1"},     {"t.$$1", 1, ""},
  };
  for (const auto& c : cases) EXPECT_EQ(TemporaryName(c.path, c.index), c.name) << c.path << " " << c.index;
}

TEST_F(SafeSaveTest, WhateverHoldsATemporaryNameIsLeftAloneAndTheNextNameTaken) {
  const std::string target = temp.Path("t.txt");
  TTempDir::Put(temp.Path("t.$$$"), "another save's text");
  temp.MakeDir("t.$$1");
  // The target does not exist yet, so this link dangles; opening it for writing without exclusive
  // creation would create t.txt.
  ASSERT_EQ(::symlink(temp.Path("t.txt").c_str(), temp.Path("t.$$2").c_str()), 0);
  std::string temporary;
  ASSERT_EQ(save.CreateTemporary(target, temporary), 0);
  EXPECT_EQ(temporary, temp.Path("t.$$3"));
  EXPECT_EQ(fileSystem.Calls[TFailingFileSystem::fsUnlink], 0);
  EXPECT_EQ(TTempDir::Content(temp.Path("t.$$$")), "another save's text");
  EXPECT_TRUE(std::filesystem::is_directory(temp.Path("t.$$1")));
  EXPECT_FALSE(TTempDir::Exists(target)) << "the planted link was not written through";

  // Names 0 to 2 are taken by the setup and 3 by the temporary just created, so filling from 4
  // leaves none free.
  for (int index = 4; index < TemporaryNameCount; ++index) TTempDir::Put(TemporaryName(target, index), "");
  // Starts non-empty to show that a failed call clears the output name.
  std::string none = "x";
  fileSystem.Calls = {};
  EXPECT_EQ(save.CreateTemporary(target, none), EEXIST);
  EXPECT_TRUE(none.empty());
  fileSystem.Fail(TFailingFileSystem::fsCreateExclusive, EACCES);
  EXPECT_EQ(save.CreateTemporary(temp.Path("u.txt"), none), EACCES);
  // The first call tried each of the names and found it taken; the second stopped after one, which
  // is the extra 1.
  EXPECT_EQ(fileSystem.Calls[TFailingFileSystem::fsCreateExclusive], TemporaryNameCount + 1)
      << "a refusal other than a taken name is not tried under the other names";
}

// At every step of making the backup, the backup's name holds a complete file, the older or the old.
TEST_F(SafeSaveTest, TheBackupIsReplacedAtomically) {
  for (const bool links : {true, false}) {
    SCOPED_TRACE(links ? "linked" : "copied");
    // Each round gets its own directory and file system, so the copying round also starts from
    // "older" and from zero counts.
    TTempDir dir;
    const std::string target = dir.Path("notes.txt");
    const std::string backup = dir.Path("notes.BAK");
    TTempDir::Put(target, "old");
    TTempDir::Put(backup, "older");
    // This name is in use by the save under way, so the backup has to be prepared under another
    // one.
    TTempDir::Put(dir.Path("notes.$$$"), "the save's own temporary file");
    TFailingFileSystem fs;
    if (!links) fs.Fail(TFailingFileSystem::fsLink, EPERM);
    int steps = 0;
    const auto check = [&](TFailingFileSystem::TStep, const std::string&) {
      ++steps;
      const std::string content = TTempDir::Content(backup);
      EXPECT_TRUE(content == "older" || content == "old") << "backup held \"" << content << "\"";
    };
    fs.BeforeStep = check;
    fs.AfterStep = check;
    ASSERT_EQ(TSafeSave(fs).MakeBackup(target, backup), 0);
    // Guards against a pass in which the hooks never ran and nothing was checked.
    EXPECT_GT(steps, 2);
    EXPECT_EQ(TTempDir::Content(backup), "old");
    // Unlinking the older backup first would leave a moment with no file under its name.
    EXPECT_EQ(fs.Calls[TFailingFileSystem::fsUnlink], 0);
    EXPECT_EQ(TTempDir::Content(dir.Path("notes.$$$")), "the save's own temporary file");
    EXPECT_EQ(dir.Names(), (std::vector<std::string>{"notes.$$$", "notes.BAK", "notes.txt"}));
  }
}

TEST_F(SafeSaveTest, AFailedBackupLeavesTheOldBackupAndNoTemporaryName) {
  const std::string target = temp.Path("notes.txt");
  TTempDir::Put(target, "old");
  // A file cannot be renamed over a directory, so the backup fails at its final step and has to
  // clean up the name it was prepared under.
  temp.MakeDir("notes.BAK");
  EXPECT_NE(save.MakeBackup(target, temp.Path("notes.BAK")), 0);
  EXPECT_TRUE(std::filesystem::is_directory(temp.Path("notes.BAK")));
  EXPECT_EQ(temp.Names(), (std::vector<std::string>{"notes.BAK", "notes.txt"}));
}

TEST_F(SafeSaveTest, ABackupThatIsAlreadyTheFileLeavesNoTemporaryName) {
  const std::string target = temp.Path("notes.txt");
  TTempDir::Put(target, "old");
  // Renaming one hard link onto another of the same file succeeds but does nothing in POSIX, so
  // both names remain. MakeBackup must therefore remove its temporary link itself.
  ASSERT_EQ(::link(target.c_str(), temp.Path("notes.BAK").c_str()), 0);
  ASSERT_EQ(save.MakeBackup(target, temp.Path("notes.BAK")), 0);
  EXPECT_EQ(TTempDir::Content(temp.Path("notes.BAK")), "old");
  EXPECT_EQ(temp.Names(), (std::vector<std::string>{"notes.BAK", "notes.txt"}));
}

}  // namespace
