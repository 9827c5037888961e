// The read lease on a real file: another program that truncates and rewrites the file waits until the
// editor has copied it, and the text stays whole and can be saved. Skips where no lease is granted.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <poll.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <cstring>

#include "editor/file_editor_fixture.h"
#include "platform/file_lease.h"

namespace {

std::string MailText(std::size_t Bytes) {
  std::string text;
  for (int line = 1; text.size() < Bytes; ++line) {
    text += "> line " + std::to_string(line) +
            ": Gr\xFC\xDF"
            "e, https://example.org/lease-test\r\n";
  }
  return text;
}

// XDG_CACHE_HOME pointed at a directory of the test while it lives.
class TCacheHome {
 public:
  explicit TCacheHome(const std::string& Directory) {
    if (const char* old = std::getenv("XDG_CACHE_HOME")) FOld = old, FHad = true;
    ::setenv("XDG_CACHE_HOME", Directory.c_str(), 1);
  }
  ~TCacheHome() {
    FHad ? (void)::setenv("XDG_CACHE_HOME", FOld.c_str(), 1) : (void)::unsetenv("XDG_CACHE_HOME");
  }

 private:
  std::string FOld;
  bool FHad = false;
};

TEST(FileLease, AWriterWaitsUntilTheTextIsCopiedAndTheTextStaysWholeAndSavable) {
  TFileEditorWindow w;
  const TCacheHome cache(w.temp.MakeDir("cache"));
  w.editor.SaveMode = smParagraph;
  w.editor.UseReadLease = true;
  const std::string old = MailText(600 * 1024);
  const std::string path = w.Open("mail.txt", old);
  if (!w.editor.HoldsReadLease()) {
    const int probe = ::open(path.c_str(), O_RDONLY);
    const int error = TakeReadLease(probe);
    ::close(probe);
    GTEST_SKIP() << "no read lease is granted on this file system: " << std::strerror(error);
  }
  w.TypeAt(0, "Hello ");
  const std::string other = "rewritten by another program\r\n";
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    // As `cat new > file`: the open truncates, which waits for the lease.
    const int fd = ::open(path.c_str(), O_WRONLY | O_TRUNC);
    const bool wrote =
        fd >= 0 && ::write(fd, other.data(), other.size()) == static_cast<ssize_t>(other.size());
    ::_exit(wrote ? 0 : 1);
  }
  pollfd notifier{BreakNotifier(), POLLIN, 0};
  int ready = -1;
  do {
    ready = ::poll(&notifier, 1, 10000);
  } while (ready < 0 && errno == EINTR);  // the break's own signal
  ASSERT_EQ(ready, 1) << "the lease break was never told";
  const int handle = w.editor.FileHandle();
  EXPECT_EQ(TakeBrokenLeases(), std::vector<int>{handle});
  // Until the copy is made, the other program has changed nothing.
  EXPECT_TRUE(TTempDir::Content(path) == old);
  ASSERT_TRUE(w.editor.LeaseBroken());
  int status = -1;
  ::waitpid(child, &status, 0);
  EXPECT_EQ(status, 0);
  EXPECT_TRUE(TTempDir::Content(path) == other);

  EXPECT_TRUE(w.editor.TextInPrivateCopy());
  EXPECT_TRUE(w.Text() == "Hello " + old);
  EXPECT_EQ(w.temp.Names("cache/korvel"), std::vector<std::string>{}) << "the copy has no name";
  // The change is told as such, without the warning that the text can no longer be saved.
  w.dialogs.Answers = {mrNo};
  EXPECT_EQ(w.editor.CheckFile(), TFileChange::Truncated);
  ASSERT_EQ(w.dialogs.Shown.size(), 1u);
  EXPECT_EQ(w.dialogs.Shown[0].Msg.find("can no longer"), std::string::npos) << w.dialogs.Shown[0].Msg;
  // Saving asks before it overwrites the other program's version, then writes the whole text.
  w.dialogs.Answers = {mrYes};
  w.editor.Save();
  ASSERT_EQ(w.dialogs.Shown.size(), 2u);
  EXPECT_EQ(w.dialogs.Shown[1].Msg,
            path + " was changed by another program since it was opened. Overwrite it?");
  EXPECT_TRUE(TTempDir::Content(path) == "Hello " + old);
  EXPECT_FALSE(w.editor.TextInPrivateCopy());
}

}  // namespace
