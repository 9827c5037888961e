// Two windows saving files of the same base name ("t.txt" and "t.c") beside each other: whatever step
// of one save the other runs in, each save writes and renames only its own temporary file, and both
// files end with their own new text.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/file_editor_fixture.h"

namespace {

using TStep = TFailingFileSystem::TStep;

// A text of a few writing pieces (64 KiB each), so that the other save can run in the middle.
std::string TextOf(char Ch) {
  return std::string(200 << 10, Ch) + "\r\n";
}

struct TInterleaving {
  int step;         // the other save runs at the first save's step of this number ...
  bool inWrite;     // ... or once the first save has written this many pieces
  bool firstIsTxt;  // which window saves first
};

// Runs a save in Window A and, at Point, the whole save of Window B; answers whether A got there.
bool SaveInterleaved(TFileEditorWindow& A, TFileEditorWindow& B, const TInterleaving& Point) {
  int steps = 0;
  bool ran = false;
  const auto runOther = [&] {
    if (ran) return;
    ran = true;
    B.editor.Save();
  };
  A.fileSystem.BeforeStep = [&](TStep, const std::string&) {
    if (!Point.inWrite && steps++ == Point.step) runOther();
  };
  A.fileSystem.OnWritten = [&](Longint Written) {
    if (Point.inWrite && Written >= Point.step * Longint{64 << 10}) runOther();
  };
  A.editor.Save();
  A.fileSystem.BeforeStep = nullptr;
  A.fileSystem.OnWritten = nullptr;
  return ran;
}

TEST(FileEditorInterleavedSaves, SavesOfFilesWithTheSameBaseNameKeepToTheirOwnTemporaryFiles) {
  std::vector<TInterleaving> points;
  for (const bool firstIsTxt : {true, false}) {
    for (int step = 0; step < 40; ++step) points.push_back({step, false, firstIsTxt});
    for (int pieces = 1; pieces <= 3; ++pieces) points.push_back({pieces, true, firstIsTxt});
  }
  int reached = 0;
  for (const TInterleaving& point : points) {
    SCOPED_TRACE(std::string(point.firstIsTxt ? "t.txt" : "t.c") + " first, " +
                 (point.inWrite ? "after writing piece " : "at step ") + std::to_string(point.step));
    TFileEditorWindow txt, c;
    txt.editor.SaveMode = c.editor.SaveMode = smParagraph;
    const std::string txtPath = txt.File("t.txt", TextOf('a'));
    const std::string cPath = txt.temp.Path("t.c");
    TTempDir::Put(cPath, TextOf('b'));
    txt.editor.SetFileName(txtPath);
    c.editor.SetFileName(cPath);
    txt.TypeAt(0, "TXT ");
    c.TypeAt(0, "C ");

    const bool ran = point.firstIsTxt ? SaveInterleaved(txt, c, point) : SaveInterleaved(c, txt, point);
    if (!ran) continue;  // the first save has fewer steps
    ++reached;
    EXPECT_EQ(TTempDir::Content(txtPath), "TXT " + TextOf('a'));
    EXPECT_EQ(TTempDir::Content(cPath), "C " + TextOf('b'));
    EXPECT_EQ(txt.Text(), "TXT " + TextOf('a'));
    EXPECT_EQ(c.Text(), "C " + TextOf('b'));
    EXPECT_FALSE(txt.editor.GetModified());
    EXPECT_FALSE(c.editor.GetModified());
    // The shared backup name holds one of the old files, complete; no temporary file is left.
    const std::string backup = TTempDir::Content(txt.temp.Path("t.BAK"));
    EXPECT_TRUE(backup == TextOf('a') || backup == TextOf('b'));
    EXPECT_EQ(txt.temp.Names(), (std::vector<std::string>{"t.BAK", "t.c", "t.txt"}));
  }
  EXPECT_GT(reached, 20) << "the saves were hardly interleaved";
}

}  // namespace
