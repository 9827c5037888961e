// A save killed (SIGKILL) at any point leaves under the file's name either the complete old or the
// complete new text, under the backup's name a complete backup, and the next save is not hindered by
// what the killed one left behind.
#include <gtest/gtest.h>
#include <sys/wait.h>
#include <unistd.h>

#include <csignal>
#include <string>

#include "editor/file_editor_fixture.h"

namespace {

using TStep = TFailingFileSystem::TStep;

// A text of about 2 MiB, so that the kill can come in the middle of writing it.
std::string OldText() {
  std::string text;
  for (int line = 0; text.size() < (2u << 20); ++line) text += "line " + std::to_string(line) + " of the old text\r\n";
  return text;
}

struct TKillPoint {
  const char* name;
  TStep step;          // the save stops before this step ...
  int nth;             // ... at its nth call ...
  bool after;          // ... or after it
  Longint written;     // or, with step fsStepCount, once this many bytes are written
  bool expectNew;      // what the name then holds
};

// Runs a save of "N" + Old over Path in a child process that stops at Point, kills it, and answers
// whether the child reached the point.
bool KillSaveAt(const std::string& Path, const TKillPoint& Point) {
  int pipeFds[2];
  if (::pipe(pipeFds) != 0) return false;
  std::fflush(nullptr);
  const pid_t child = ::fork();
  if (child == 0) {
    ::close(pipeFds[0]);
    TFileEditorWindow w;
    const auto stopHere = [&] {
      // The window's own directory is empty and would outlive the killed child.
      ::rmdir(w.temp.Dir().c_str());
      const char reached = 'k';
      (void)!::write(pipeFds[1], &reached, 1);
      for (;;) ::pause();
    };
    w.editor.SaveMode = smParagraph;
    int calls = 0;
    w.fileSystem.BeforeStep = [&](TStep Step, const std::string&) {
      if (Step == Point.step) ++calls;
      if (!Point.after && Step == Point.step && calls == Point.nth) stopHere();
    };
    w.fileSystem.AfterStep = [&](TStep Step, const std::string&) {
      if (Point.after && Step == Point.step && calls == Point.nth) stopHere();
    };
    w.fileSystem.OnWritten = [&](Longint Written) {
      if (Point.step == TFailingFileSystem::fsStepCount && Written >= Point.written) stopHere();
    };
    w.editor.SetFileName(Path);
    w.TypeAt(0, "N");
    w.editor.Save();
    ::rmdir(w.temp.Dir().c_str());
    const char done = 'd';
    (void)!::write(pipeFds[1], &done, 1);
    ::_exit(0);
  }
  ::close(pipeFds[1]);
  char report = 0;
  const bool reached = ::read(pipeFds[0], &report, 1) == 1 && report == 'k';
  ::kill(child, SIGKILL);
  int status = 0;
  ::waitpid(child, &status, 0);
  ::close(pipeFds[0]);
  return reached;
}

TEST(FileEditorKill, AKilledSaveLeavesTheOldOrTheNewTextUnderTheName) {
  const TKillPoint points[] = {
      {"creating the temporary file", TFailingFileSystem::fsCreateExclusive, 1, false, 0, false},
      {"in the middle of writing", TFailingFileSystem::fsStepCount, 0, false, 1 << 20, false},
      {"before the flush", TFailingFileSystem::fsSyncFile, 1, false, 0, false},
      {"after the flush", TFailingFileSystem::fsSyncFile, 1, true, 0, false},
      {"linking the backup", TFailingFileSystem::fsLink, 1, false, 0, false},
      {"after linking the backup", TFailingFileSystem::fsLink, 1, true, 0, false},
      {"renaming the backup into place", TFailingFileSystem::fsRename, 1, false, 0, false},
      {"after renaming the backup", TFailingFileSystem::fsRename, 1, true, 0, false},
      {"before the rename", TFailingFileSystem::fsRename, 2, false, 0, false},
      {"after the rename", TFailingFileSystem::fsRename, 2, true, 0, true},
      {"flushing the directory", TFailingFileSystem::fsSyncDirectory, 1, false, 0, true},
  };
  const std::string oldText = OldText();
  const std::string newText = "N" + oldText;
  for (const TKillPoint& point : points) {
    SCOPED_TRACE(point.name);
    TTempDir temp;
    const std::string path = temp.Path("mail.txt");
    TTempDir::Put(path, oldText);
    TTempDir::Put(temp.Path("mail.BAK"), "an older backup");
    ASSERT_TRUE(KillSaveAt(path, point)) << "the save never got there";
    EXPECT_EQ(TTempDir::Content(path), point.expectNew ? newText : oldText);
    const std::string backup = TTempDir::Content(temp.Path("mail.BAK"));
    EXPECT_TRUE(backup == oldText || backup == "an older backup") << "the backup's name lost its file";

    // What the killed save left behind does not stand in the way of the next one.
    TFileEditorWindow w;
    w.editor.SaveMode = smParagraph;
    w.editor.SetFileName(path);
    w.TypeAt(0, "M");
    w.editor.Save();
    EXPECT_EQ(TTempDir::Content(path).substr(0, 2), point.expectNew ? "MN" : "Ml");
  }
}

}  // namespace
