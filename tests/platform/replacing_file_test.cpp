// A file that takes its target's place only when complete.
#include "platform/replacing_file.h"

#include <gtest/gtest.h>
#include <sys/resource.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <csignal>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <utility>
#include <vector>

#include "support/failing_file_system.h"

namespace fs = std::filesystem;

namespace {

// Gives each test an empty directory of its own and removes it with its content afterwards. Since
// nothing else writes there, Names() shows exactly what a TReplacingFile left behind, including a
// forgotten temporary file.
class ReplacingFileTest : public ::testing::Test {
 protected:
  ReplacingFileTest() {
    std::string pattern = (fs::temp_directory_path() / "korvel-replace-XXXXXX").string();
    // mkdtemp fills in the X characters in place, so it needs the string's own writable buffer.
    dir = ::mkdtemp(pattern.data());
  }
  ~ReplacingFileTest() override { fs::remove_all(dir); }

  std::string Path(const std::string& Name) const { return (fs::path(dir) / Name).string(); }
  static std::string Content(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static void Put(const std::string& File, const std::string& Text) {
    std::ofstream(File, std::ios::binary) << Text;
  }
  // The names in the directory.
  std::vector<std::string> Names() const {
    std::vector<std::string> names;
    for (const auto& entry : fs::directory_iterator(dir)) names.push_back(entry.path().filename().string());
    // A directory is listed in no particular order; sorting makes the result comparable with a
    // fixed list.
    std::sort(names.begin(), names.end());
    return names;
  }
  static void Write(TStream& Stream, const std::string& Text) {
    Stream.WriteBuffer(Text.data(), static_cast<Longint>(Text.size()));
  }

  std::string dir;
};

TEST_F(ReplacingFileTest, TheTargetChangesOnlyAtCommitAndKeepsItsPermissions) {
  const std::string target = Path("text.txt");
  Put(target, "old");
  ::chmod(target.c_str(), 0640);
  {
    // The inner block ends the file's life before the checks, so they also cover what its
    // destructor does.
    TReplacingFile file(target);
    Write(file, "new content");
    EXPECT_EQ(Content(target), "old");
    // Until Commit the bytes go to a file of another name, which is why the target still reads
    // "old".
    EXPECT_NE(file.WritingName(), target);
    file.Commit();
  }
  EXPECT_EQ(Content(target), "new content");
  struct stat st {};
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  // The mask cuts off the file type and keeps the permission bits, which must be those of the
  // replaced file.
  EXPECT_EQ(st.st_mode & 07777, 0640u);
  EXPECT_EQ(Names(), std::vector<std::string>{"text.txt"});
}

TEST_F(ReplacingFileTest, WithoutCommitNothingIsLeftAndTheTargetIsUnchanged) {
  const std::string fresh = Path("fresh.txt");
  const std::string old = Path("old.txt");
  Put(old, "kept");
  {
    // One file has no target yet and the other has one; both are dropped without Commit, so the
    // first must leave no name at all and the second its old content.
    TReplacingFile a(fresh);
    TReplacingFile b(old);
    Write(a, "lost");
    Write(b, "lost");
  }
  EXPECT_EQ(Names(), std::vector<std::string>{"old.txt"});
  EXPECT_EQ(Content(old), "kept");
}

TEST_F(ReplacingFileTest, ASymbolicLinkIsWrittenThroughToItsTarget) {
  const std::string real = Path("real.txt");
  const std::string link = Path("link.txt");
  Put(real, "old");
  fs::create_symlink(real, link);
  TReplacingFile file(link);
  Write(file, "through the link");
  file.Commit();
  // Renaming onto the link's own name would turn the link into a regular file, so the link has to
  // be resolved before the target is replaced.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Content(real), "through the link");
}

TEST_F(ReplacingFileTest, AFileThatCannotBeCreatedRaisesNamingItAndTheReason) {
  const std::string target = Path("missing/dir/file.txt");
  try {
    // Creation fails in the constructor already, before anything is written, and the message names
    // the requested file and not a temporary one.
    TReplacingFile file(target);
    FAIL() << "created";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(), "Cannot create file \"" + target + "\": No such file or directory");
  }
}

TEST_F(ReplacingFileTest, AReadOnlyFileIsRefusedAsAPlainCreateWouldRefuseIt) {
  if (::geteuid() == 0) GTEST_SKIP() << "root may write read-only files: nothing to refuse";
  const std::string target = Path("readonly.txt");
  Put(target, "protected");
  ::chmod(target.c_str(), 0444);
  // A rename needs write permission for the directory and not for the file it replaces, so without
  // a check of its own the class would overwrite a protected file.
  EXPECT_THROW(TReplacingFile file(target), EFCreateError);
  EXPECT_EQ(Content(target), "protected");
}

TEST_F(ReplacingFileTest, AFailedWriteNamesTheTargetAndLeavesNoPartialFile) {
  const std::string target = Path("big.txt");
  Put(target, "old");
  // A file size limit stands in for a full disk: writes beyond it fail with EFBIG.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  // By default this signal ends the process; with it ignored, the write returns the error EFBIG
  // instead.
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  // Lowering just the soft limit lets an unprivileged process raise it again afterwards. The 8192
  // bytes written below are twice the limit.
  small.rlim_cur = 4096;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  try {
    TReplacingFile file(target);
    Write(file, std::string(8192, 'x'));
    // Belongs in the try block too, since buffered data may not reach the disk, and meet the
    // limit, before this call.
    file.Commit();
  } catch (const EWriteError& e) {
    message = e.Message();
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  // Limit and signal handler apply to the whole process, so both are put back before the checks,
  // which may themselves write output.
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_EQ(message, "Cannot write file \"" + target + "\": File too large");
  EXPECT_EQ(Names(), std::vector<std::string>{"big.txt"});
  EXPECT_EQ(Content(target), "old");
}

TEST_F(ReplacingFileTest, CommitFlushesTheContentBeforeTheRenameAndTheDirectoryAfterIt) {
  const std::string target = Path("text.txt");
  Put(target, "old");
  TFailingFileSystem fileSystem;
  std::vector<std::pair<TFailingFileSystem::TStep, std::string>> steps;
  // Records each step with its path in the order in which they happen, so that the order can be
  // checked after Commit.
  fileSystem.AfterStep = [&](TFailingFileSystem::TStep Step, const std::string& Where) {
    steps.emplace_back(Step, Where);
  };
  TReplacingFile file(target, fileSystem);
  Write(file, "new");
  // Taken before Commit, because the steps below are looked up under the name that was being
  // written.
  const std::string temporary = file.WritingName();
  file.Commit();
  // Gives the position of a step in the record, or the record's size when it did not happen;
  // comparing with the size therefore proves that a step took place.
  const auto at = [&](TFailingFileSystem::TStep Step, const std::string& Where) {
    return std::find(steps.begin(), steps.end(), std::make_pair(Step, Where)) - steps.begin();
  };
  const auto flushed = at(TFailingFileSystem::fsSyncFile, temporary);
  const auto renamed = at(TFailingFileSystem::fsRename, temporary);
  const auto directoryFlushed = at(TFailingFileSystem::fsSyncDirectory, dir);
  ASSERT_LT(flushed, static_cast<std::ptrdiff_t>(steps.size()));
  // Owner and mode are set before the flush, so the file is complete in every respect when it
  // takes the target's name.
  EXPECT_LT(at(TFailingFileSystem::fsCopyOwnerAndMode, temporary), flushed);
  // If the rename came first, a power failure could leave the target's name on content that never
  // reached the disk. The directory is flushed last because the rename itself is a change of the
  // directory.
  EXPECT_LT(flushed, renamed);
  EXPECT_LT(renamed, directoryFlushed);
  EXPECT_LT(directoryFlushed, static_cast<std::ptrdiff_t>(steps.size()));
  EXPECT_EQ(Content(target), "new");
}

TEST_F(ReplacingFileTest, AFailedFlushOrRenameNamesTheTargetAndKeepsTheOldContent) {
  const std::string target = Path("text.txt");
  // fsStepCount: the written stream's own flush fails.
  struct {
    TFailingFileSystem::TStep step;
    int error;
    std::string message;
  } const cases[] = {
      {TFailingFileSystem::fsStepCount, EIO, "Cannot write file \"" + target + "\": Input/output error"},
      {TFailingFileSystem::fsSyncFile, EIO, "Cannot write file \"" + target + "\": Input/output error"},
      {TFailingFileSystem::fsRename, EACCES, "Cannot create file \"" + target + "\": Permission denied"},
  };
  for (const auto& c : cases) {
    // Written anew in each round, so a round does not depend on what the one before left.
    Put(target, "old");
    TFailingFileSystem fileSystem;
    // fsStepCount is no step that could be made to fail, so it serves as the mark for this
    // separate kind of failure.
    if (c.step == TFailingFileSystem::fsStepCount) {
      fileSystem.FlushError = c.error;
    } else {
      fileSystem.Fail(c.step, c.error);
    }
    std::string message;
    try {
      TReplacingFile file(target, fileSystem);
      Write(file, "new");
      file.Commit();
    } catch (const EStreamError& e) {
      message = e.Message();
      // Failures while content is being written or flushed raise EWriteError; a failed rename must
      // raise another stream error, in line with its "Cannot create" message.
      EXPECT_EQ(c.step != TFailingFileSystem::fsRename, dynamic_cast<const EWriteError*>(&e) != nullptr);
    }
    EXPECT_EQ(message, c.message) << TFailingFileSystem::StepName(c.step);
    EXPECT_EQ(Content(target), "old");
    EXPECT_EQ(Names(), std::vector<std::string>{"text.txt"});
  }
}

TEST_F(ReplacingFileTest, ANewFileIsPrivateUntilCommitThenGetsTheModeOfANewFile) {
  // With this mask a new file gets 0666 without the bits of 027, which is 0640. The mask belongs
  // to the process and is put back after the commit.
  const mode_t savedMask = ::umask(027);
  const std::string target = Path("new.txt");
  struct stat st {};
  {
    TReplacingFile file(target);
    Write(file, "secret until complete");
    ASSERT_EQ(::stat(file.WritingName().c_str(), &st), 0);
    // While it is being written the file is open to its owner alone, whatever the mask would
    // allow.
    EXPECT_EQ(st.st_mode & 07777, 0600u);
    file.Commit();
  }
  ::umask(savedMask);
  ASSERT_EQ(::stat(target.c_str(), &st), 0);
  EXPECT_EQ(st.st_mode & 07777, 0640u);
}

TEST_F(ReplacingFileTest, ADanglingSymbolicLinkGetsItsTargetCreated) {
  const std::string link = Path("link.txt");
  // The link's text is relative, so it must be resolved from the directory of the link and not
  // from the current directory.
  fs::create_symlink("real.txt", link);
  TReplacingFile file(link);
  Write(file, "made");
  file.Commit();
  // The link stays a link, and the file it names is created beside it.
  EXPECT_TRUE(fs::is_symlink(link));
  EXPECT_EQ(Content(Path("real.txt")), "made");
}

TEST_F(ReplacingFileTest, ADeviceIsWrittenDirectly) {
  // A rename would put a regular file in the place of the device, so here the bytes go straight to
  // it and Commit has nothing to replace.
  TReplacingFile file("/dev/null");
  Write(file, "gone");
  file.Commit();
  EXPECT_TRUE(fs::is_character_file("/dev/null"));
}

}  // namespace
