// A child typing into a mail with the journal on is killed (SIGKILL) at a random moment; opening the
// file again recovers the text exactly as it was at the child's last finished flush (or at the flush it
// was in the middle of, when that one got to its rename).
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <csignal>
#include <random>
#include <thread>

#include "editor/file_editor_fixture.h"

namespace {

constexpr int kSteps = 100000;

// One step of a typing session: words (non-ASCII, hyphens, a URL, quoting, line breaks) at the caret
// or somewhere else, Backspace and Delete. The same seed always makes the same session.
void TypeStep(TFileEditorWindow& W, std::mt19937& Random) {
  static const char* const kWords[] = {
      "Gr\xFC\xDF"
      "e ",
      "well-known ",
      "https://example.org/a-b?c=d ",
      "> > ",
      "\r",
      "na\xEFve ",
      "-- "};
  const unsigned what = Random() % 10;
  if (what == 0)
    W.CaretTo(static_cast<Longint>(Random() % static_cast<unsigned>(W.editor.GetTextSize() + 1)));
  if (what < 7) {
    for (const char* ch = kWords[Random() % std::size(kWords)]; *ch != 0; ++ch) W.host.Char(*ch);
  } else {
    W.host.PressKey(what < 9 ? VK_BACK : VK_DELETE);
  }
}

// Whether the session flushes after this step.
bool FlushesNow(std::mt19937& Random) {
  return Random() % 4 == 0;
}

struct TReport {
  char kind;  // 's' a flush starts, 'f' it finished
  int step;
};

// The text after Step steps of the session Seed on a fresh copy of Original.
std::string TextAfter(const std::string& Original, unsigned Seed, int Step) {
  TFileEditorWindow w;
  const std::string path = w.File("mail.txt", Original);
  w.editor.SetFileName(path);
  std::mt19937 random(Seed);
  for (int step = 1; step <= Step; ++step) {
    TypeStep(w, random);
    (void)FlushesNow(random);
  }
  return w.Text();
}

TEST(RecoveryJournalKill, AKilledSessionComesBackAsItsLastFlushLeftIt) {
  std::string original;
  for (int line = 1; original.size() < 64 * 1024; ++line) {
    original += "> line " + std::to_string(line) + " of a quoted mail, see https://example.org/x-y\r\n";
  }
  for (unsigned seed = 1; seed <= 6; ++seed) {
    SCOPED_TRACE("seed " + std::to_string(seed));
    TTempDir temp;
    const std::string path = temp.Path("mail.txt");
    const std::string journals = temp.MakeDir("state");
    TTempDir::Put(path, original);
    int pipeFds[2];
    ASSERT_EQ(::pipe(pipeFds), 0);
    std::fflush(nullptr);
    const pid_t child = ::fork();
    if (child == 0) {
      ::close(pipeFds[0]);
      TFileEditorWindow w;
      w.editor.SetJournalDirectory(journals);
      w.editor.SetFileName(path);
      std::mt19937 random(seed);
      for (int step = 1; step <= kSteps; ++step) {
        TypeStep(w, random);
        if (!FlushesNow(random)) continue;
        TReport report{'s', step};
        (void)!::write(pipeFds[1], &report, sizeof report);
        w.editor.FlushJournal();
        report.kind = 'f';
        (void)!::write(pipeFds[1], &report, sizeof report);
      }
      ::_exit(0);
    }
    ::close(pipeFds[1]);
    // The kill comes after a random number of flushes, a random time into what follows.
    std::mt19937 timing(seed * 7919);
    const int flushes = 3 + static_cast<int>(timing() % 40);
    int finished = 0, started = 0, seen = 0;
    TReport report{};
    while (seen < flushes && ::read(pipeFds[0], &report, sizeof report) == sizeof report) {
      if (report.kind == 'f') ++seen;
      (report.kind == 'f' ? finished : started) = report.step;
    }
    std::this_thread::sleep_for(std::chrono::microseconds(timing() % 3000));
    ::kill(child, SIGKILL);
    int status = 0;
    ::waitpid(child, &status, 0);
    while (::read(pipeFds[0], &report, sizeof report) == sizeof report) {
      (report.kind == 'f' ? finished : started) = report.step;
    }
    ::close(pipeFds[0]);
    ASSERT_GT(finished, 0);

    TFileEditorWindow w;
    w.editor.SetJournalDirectory(journals);
    w.dialogs.Answers = {mrYes};
    w.editor.SetFileName(path);
    ASSERT_EQ(w.dialogs.Shown.size(), 1u);
    const std::string recovered = w.Text();
    const bool asFinished = recovered == TextAfter(original, seed, finished);
    const bool asStarted = started > finished && recovered == TextAfter(original, seed, started);
    EXPECT_TRUE(asFinished || asStarted)
        << "last finished flush at step " << finished << ", started " << started;
    EXPECT_TRUE(w.editor.GetModified());
    w.editor.SetModified(false);
  }
}

}  // namespace
