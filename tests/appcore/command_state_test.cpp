/*
 * Checks the functions that turn the editor's state word into what the main window shows.
 * CommandStates maps its flags, with the file name, column mode and last bookmark, to the commands
 * that are enabled. StateChange compares the last word with the new one and tells what the window
 * has to do, and the remaining functions make the texts of the panels. Most of it is tables of
 * plain values; the final test reads from a live editor.
 */
#include "appcore/command_state.h"

#include <gtest/gtest.h>

#include "editor/file_editor_fixture.h"
#include "view/view_state.h"

namespace {

// Lets a table row be written as ten 0s and 1s; they are passed on by position, so the order here
// must match the fields of TCommandStates.
TCommandStates States(bool Text, bool FindAgain, bool Sel, bool Paste, bool Undo, bool Redo, bool Save, bool Revert,
                      bool LastBookmark, bool ReplaceBlock) {
  return {Text, FindAgain, Sel, Paste, Undo, Redo, Save, Revert, LastBookmark, ReplaceBlock};
}

TEST(CommandStatesTest, EnablingTable) {
  // An empty text leaves nothing enabled but Paste, even with a search text. Save needs a
  // modification, Revert a file name as well. ReplaceBlock needs column mode and a selection
  // together. Bookmark 0 is a real one; -1 means none.
  const struct {
    const char* what;
    Word state;
    bool fileName;
    bool column;
    Longint lastBookmark;
    TCommandStates expected;
  } cases[] = {
      {"empty text", stEmpty | stInsertOn, false, false, -1, States(0, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"empty text with a search text and clipboard", stEmpty | stSearchText | stClipboardText, false, false, -1,
       States(0, 0, 0, 1, 0, 0, 0, 0, 0, 0)},
      {"text", 0, true, false, -1, States(1, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"text with a search text", stSearchText, true, false, -1, States(1, 1, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"stream selection", stSelection, true, false, 3, States(1, 0, 1, 0, 0, 0, 0, 0, 1, 0)},
      {"column selection", stSelection, true, true, 0, States(1, 0, 1, 0, 0, 0, 0, 0, 1, 1)},
      {"column mode without a selection", 0, true, true, -1, States(1, 0, 0, 0, 0, 0, 0, 0, 0, 0)},
      {"modified, named", stModified | stUndoPossible, true, false, -1, States(1, 0, 0, 0, 1, 0, 1, 1, 0, 0)},
      {"modified, untitled", stModified | stRedoPossible, false, false, -1, States(1, 0, 0, 0, 0, 1, 1, 0, 0, 0)},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(CommandStates(c.state, c.fileName, c.column, c.lastBookmark), c.expected) << c.what;
  }
}

TEST(StateChangeTest, BusyTransitions) {
  // Busy is entered or left when its bit differs between the two words, and printing is reported
  // on entering. Entering busy holds the command update back, while a change during busy, such as
  // stBusy to stBusy with stModified, asks for it, as does leaving.
  const struct {
    Word last, shown;
    bool changed, enter, printing, leave, update;
  } cases[] = {
      {stModified, stModified, false, false, false, false, false},
      {0, stModified, true, false, false, false, true},
      {stModified, stModified | stBusy, true, true, false, false, false},
      {0, stBusy | stPrinting, true, true, true, false, false},
      {stBusy, stBusy | stModified, true, false, false, false, true},
      {stBusy | stPrinting, 0, true, false, false, true, true},
  };
  for (const auto& c : cases) {
    const TStateChange change = StateChange(c.last, c.shown);
    EXPECT_EQ(change.Changed, c.changed) << c.last << " -> " << c.shown;
    EXPECT_EQ(change.EnterBusy, c.enter) << c.last << " -> " << c.shown;
    EXPECT_EQ(change.Printing, c.printing) << c.last << " -> " << c.shown;
    EXPECT_EQ(change.LeaveBusy, c.leave) << c.last << " -> " << c.shown;
    EXPECT_EQ(change.UpdateCommands, c.update) << c.last << " -> " << c.shown;
  }
  EXPECT_EQ(ShownEditorState(stModified, true), stModified);
  EXPECT_EQ(ShownEditorState(stModified, false), 0);
}

TEST(PanelTextTest, Texts) {
  EXPECT_EQ(CaretPositionText(stEmpty, false, 0, 0, 1, 1), "");
  // With the second argument true, line and pages are shown as unknown while the column stays. The
  // backslash in the literal keeps the two question marks and the slash from being read as a
  // trigraph.
  EXPECT_EQ(CaretPositionText(0, true, 5, 7, 2, 3), "Ln ??? Ch 7 Pg ?\?/??");
  EXPECT_EQ(CaretPositionText(0, false, 0, 0, 1, 1), "Ln 1 Ch 0 Pg 1/1");
  // The line comes in counted from 0 and is shown from 1, so 41 becomes 42; the column is shown as
  // it comes.
  EXPECT_EQ(CaretPositionText(0, false, 41, 12, 2, 5), "Ln 42 Ch 12 Pg 2/5");
  EXPECT_EQ(ModifiedPanelText(stModified), "Modified");
  EXPECT_EQ(ModifiedPanelText(0), "");
  EXPECT_EQ(InsertPanelText(stInsertOn), "Insert");
  EXPECT_EQ(InsertPanelText(0), "Overwrite");
  EXPECT_EQ(WrapModeText(opNone, 70), "Wrap on Line Breaks");
  EXPECT_EQ(WrapModeText(opWrapScreenWidth, 70), "Wrap on Window boundaries");
  // The length matters for this mode; the other modes are given the same 70 and do not show it.
  EXPECT_EQ(WrapModeText(opAbsoluteWrap, 70), "70 Characters Max. Line Length");
  EXPECT_EQ(WrapModeText(opPrinter, 70), "Wrap on Printer Page Width");
  EXPECT_EQ(PrintStatusText(3, 12), "Page 3 of 12");
}

TEST(PanelTextTest, ProgressPercentages) {
  EXPECT_EQ(ProgressPercent(0, 100), 0);
  EXPECT_EQ(ProgressPercent(999, 1000), 99);  // truncated
  EXPECT_EQ(ProgressPercent(1000, 1000), 100);
  // A total of 0 gives 0 instead of a division by zero, and a position past the end, 7 of 5, is
  // held at 100.
  EXPECT_EQ(ProgressPercent(5, 0), 0);
  EXPECT_EQ(ProgressPercent(7, 5), 100);
  EXPECT_EQ(ProgressPercent(Longint{1} << 40, Longint{1} << 41), 50);  // no overflow past 32 bits
}

TEST(PanelTextTest, CaretPositionFromTheEditor) {
  TFileEditorWindow window;
  EXPECT_EQ(CaretPositionText(window.editor), "");
  window.Open("a.txt", "one\ntwo\nthree\n");
  // The first line with its line feed takes offsets 0 to 3, so offset 6 is column 2 of the second
  // line.
  window.CaretTo(6);
  EXPECT_EQ(CaretPositionText(window.editor), "Ln 2 Ch 2 Pg 1/1");
}

}  // namespace
