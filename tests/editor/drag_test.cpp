// Dragging a selected block with the mouse through the test window: the arrow cursor over the
// selection, moving and copying stream and column blocks, drops inside the block, one undo per drop.
#include <gtest/gtest.h>

#include <string>

#include "editor/big_editor.h"
#include "editor/big_editor_fixture.h"
#include "textstore/text_store_errors.h"

namespace {

class DragTest : public ::testing::Test {
 protected:
  // Must stay declared before the two references below, which are bound to its members in
  // declaration order.
  TEditorWindow w;
  TTestBigEditor& editor = w.editor;
  TTestHost& host = w.host;

  // A point just right of column Col's left edge on display line Line, in window pixels.
  int XOf(Longint Col) { return static_cast<int>(editor.GetLeftMargin() + Col * 8 - editor.GetLeftPixel()) + 1; }
  int YOf(Longint Line) { return static_cast<int>((Line - editor.GetTopLine()) * 16) + 8; }

  // Takes text offsets with To exclusive, so (4, 7) in "abc def" selects "def". The text must be
  // loaded first, because the offsets are converted through the current layout.
  void SelectStream(Longint From, Longint To) {
    const TTextPos start = editor.OffsetToTextPos(From);
    editor.SetSel(start, editor.OffsetToTextPos(To), slStream);
  }
  // Press at (FromCol, FromLine), drag to (ToCol, ToLine) and release there.
  void Drag(Longint FromCol, Longint FromLine, Longint ToCol, Longint ToLine, TShiftState AtRelease = {}) {
    host.MouseMove(XOf(FromCol), YOf(FromLine));
    host.MouseDown(mbLeft, XOf(FromCol), YOf(FromLine));
    // One jump straight to the target, with no stops on the lines between.
    host.MouseMove(XOf(ToCol), YOf(ToLine));
    // Only the release carries the shift state, so a copy made with Ctrl shows that the choice
    // between moving and copying falls at the drop.
    host.MouseUp(mbLeft, XOf(ToCol), YOf(ToLine), AtRelease);
  }
  bool OverSelection() const { return (editor.GetCursorState() & csOverSelection) != 0; }
};

TEST_F(DragTest, TheArrowCursorShowsOverTheSelectionOnly) {
  w.Load("abc def\r\nghi");
  SelectStream(4, 7);
  const struct {
    Longint Col, Line;
    bool Over;
  } points[] = {{4, 0, true}, {6, 0, true}, {2, 0, false}, {1, 1, false}, {9, 0, false}};
  for (const auto& p : points) {
    host.MouseMove(XOf(p.Col), YOf(p.Line));
    EXPECT_EQ(OverSelection(), p.Over) << p.Col << "," << p.Line;
    EXPECT_EQ(host.CursorShape, p.Over ? crArrow : crIBeam) << p.Col << "," << p.Line;
  }
  // The space after a line's end is outside a stream selection.
  SelectStream(0, 11);
  host.MouseMove(XOf(10), YOf(0));
  EXPECT_FALSE(OverSelection());
  host.MouseMove(XOf(1), YOf(1));
  EXPECT_TRUE(OverSelection());
  // A selection that goes away under a still pointer takes the arrow with it.
  editor.CollapseSelection(TTextPos{});
  EXPECT_FALSE(OverSelection());
}

TEST_F(DragTest, DraggingAStreamBlockMovesItAndSelectsItThere) {
  w.Load("abc def ghi");
  SelectStream(0, 3);
  host.MouseMove(XOf(1), YOf(0));
  host.MouseDown(mbLeft, XOf(1), YOf(0));
  // The press alone starts the drag; the pointer has not moved since.
  EXPECT_NE(editor.GetState() & stDragging, 0);
  EXPECT_NE(editor.GetCursorState() & csDrag, 0);
  EXPECT_EQ(host.CursorShape, crDrag);
  EXPECT_TRUE(host.Captured);
  host.MouseMove(XOf(9), YOf(0));
  EXPECT_EQ(w.Caret(), 9);
  host.MouseUp(mbLeft, XOf(9), YOf(0));
  // The drop offset 9 lies before "hi". Taking out the three characters ahead of it shifts it to
  // 6, so the block ends up at 6 to 9.
  EXPECT_EQ(w.Text(), " def gabchi");
  EXPECT_EQ(editor.FSelStartOffset, 6);
  EXPECT_EQ(editor.FSelEndOffset, 9);
  EXPECT_EQ(editor.GetSelMode(), slStream);
  EXPECT_EQ(w.Caret(), 9);
  EXPECT_EQ(editor.GetState() & (stDragging | stDragMove), 0);
  EXPECT_EQ(editor.GetCursorState() & csDrag, 0);
  EXPECT_FALSE(host.Captured);
  EXPECT_EQ(w.Row(0), " def gabchi");
  // One undo takes the whole drop back, selection included.
  editor.Undo();
  EXPECT_EQ(w.Text(), "abc def ghi");
  EXPECT_EQ(editor.FSelStartOffset, 0);
  EXPECT_EQ(editor.FSelEndOffset, 3);
}

TEST_F(DragTest, DraggingBackwardsAndAcrossLinesMovesTheBlock) {
  w.Load("one\r\ntwo three");
  SelectStream(9, 14);  // "three"
  // The target lies before the block, so removing the block does not shift it and the selection
  // starts at 0.
  Drag(6, 1, 0, 0);
  EXPECT_EQ(w.Text(), "threeone\r\ntwo ");
  EXPECT_EQ(editor.FSelStartOffset, 0);
  EXPECT_EQ(editor.FSelEndOffset, 5);
}

TEST_F(DragTest, ABlockDraggedDownLineByLineLandsWhereThePointerLeftIt) {
  // The pointer passes every line on its way, as a real drag does; the block starts on the first line.
  w.Load("Hello world again\nNew line\nThis is a test file.\nThird line\n");
  SelectStream(6, 11);  // "world"
  host.MouseMove(XOf(7), YOf(0));
  host.MouseDown(mbLeft, XOf(7), YOf(0));
  // The caret follows the pointer onto each line: column 4 of lines 1, 2 and 3.
  const Longint caretAt[] = {22, 31, 52};
  for (Longint line = 1; line <= 3; ++line) {
    host.MouseMove(XOf(4), YOf(line));
    EXPECT_EQ(w.Caret(), caretAt[line - 1]) << line;
  }
  // Back up one line before the release: the drop offset is 31 again, less the five characters of
  // "world" removed above it, which gives 26.
  host.MouseMove(XOf(4), YOf(2));
  host.MouseUp(mbLeft, XOf(4), YOf(2));
  EXPECT_EQ(w.Text(), "Hello  again\nNew line\nThisworld is a test file.\nThird line\n");
  EXPECT_EQ(editor.FSelStartOffset, 26);
  EXPECT_EQ(editor.FSelEndOffset, 31);
}

TEST_F(DragTest, CtrlAtTheReleaseCopiesTheBlock) {
  w.Load("abc def");
  SelectStream(0, 3);
  Drag(1, 0, 7, 0, {ssCtrl});
  // Nothing is removed in a copy, so the drop offset 7 stands and the new block covers 7 to 10.
  EXPECT_EQ(w.Text(), "abc defabc");
  EXPECT_EQ(editor.FSelStartOffset, 7);
  EXPECT_EQ(editor.FSelEndOffset, 10);
  EXPECT_EQ(w.Caret(), 10);
  editor.Undo();
  EXPECT_EQ(w.Text(), "abc def");
}

TEST_F(DragTest, ADropInsideTheBlockChangesNothing) {
  // The block's first edge, its inside and its far edge: both edges count as inside.
  for (Longint col : {4, 5, 7}) {
    w.Load("abc def ghi");
    SelectStream(4, 7);
    Drag(5, 0, col, 0);
    EXPECT_EQ(w.Text(), "abc def ghi") << col;
    // No undo level may appear, which rules out a delete and reinsert that merely gives the same
    // text.
    EXPECT_EQ(w.Store().UndoLevels(), 0) << col;
    EXPECT_EQ(editor.GetState() & stDragging, 0);
    EXPECT_FALSE(host.Captured);
  }
}

TEST_F(DragTest, ADropBeyondALineEndReachesItThroughBlanks) {
  w.Load("abc\r\nde");
  SelectStream(0, 3);
  Drag(1, 0, 4, 1);
  // "de" ends at column 2, so two blanks carry it to column 4. With "abc" gone from the first
  // line, the block starts at 2 + 2 + 2 = 6.
  EXPECT_EQ(w.Text(), "\r\nde  abc");
  EXPECT_EQ(editor.FSelStartOffset, 6);
  EXPECT_EQ(editor.FSelEndOffset, 9);
  editor.Undo();
  EXPECT_EQ(w.Text(), "abc\r\nde");
}

TEST_F(DragTest, AColumnBlockMovesOntoShortLinesFilledWithBlanks) {
  const std::string text = "ab12\r\ncd34\r\nx";
  w.Load(text);
  editor.SetSel(TTextPos{2, 0}, TTextPos{4, 1}, slColumn);
  Drag(3, 0, 3, 2);
  // The block "12" over "34" lands at column 3. "x" gets two blanks, and the second row needs a
  // new last line with three blanks.
  EXPECT_EQ(w.Text(), "ab\r\ncd\r\nx  12\r\n   34");
  EXPECT_EQ(editor.GetSelMode(), slColumn);
  EXPECT_EQ(editor.GetSelStart(), (TTextPos{3, 2}));
  EXPECT_EQ(editor.GetSelEnd(), (TTextPos{5, 3}));
  editor.Undo();
  EXPECT_EQ(w.Text(), text);
}

TEST_F(DragTest, AColumnBlockMovesSidewaysWithinItsOwnLines) {
  w.Load("ab---\r\ncd---");
  editor.SetSel(TTextPos{0, 0}, TTextPos{2, 1}, slColumn);
  Drag(1, 0, 4, 0);
  // Removing columns 0 and 1 shifts the drop column from 4 to 2 on both lines, since the block
  // leaves the same lines it lands on.
  EXPECT_EQ(w.Text(), "--ab-\r\n--cd-");
  // Copied with Ctrl: the block stays where it was too.
  w.Load("ab---\r\ncd---");
  editor.SetSel(TTextPos{0, 0}, TTextPos{2, 1}, slColumn);
  Drag(1, 0, 5, 0, {ssCtrl});
  EXPECT_EQ(w.Text(), "ab---ab\r\ncd---cd");
}

TEST_F(DragTest, AnotherWindowTakingTheMouseEndsTheDragWithoutADrop) {
  w.Load("abc def");
  SelectStream(0, 3);
  host.MouseMove(XOf(1), YOf(0));
  host.MouseDown(mbLeft, XOf(1), YOf(0));
  host.MouseMove(XOf(6), YOf(0));
  host.Send(WM_CANCELMODE);
  EXPECT_EQ(editor.GetState() & stDragging, 0);
  EXPECT_EQ(editor.GetCursorState() & csDrag, 0);
  EXPECT_FALSE(host.Captured);
  // The late release finds no drag running and must not drop the block.
  host.MouseUp(mbLeft, XOf(6), YOf(0));
  EXPECT_EQ(w.Text(), "abc def");
}

TEST_F(DragTest, APressOnTheLeftMarginLineDragsTheMarginNotTheBlock) {
  editor.SetLeftMargin(16);
  w.Load("abc def");
  SelectStream(0, 7);
  // Presses exactly on the margin at pixel 16; XOf(0) would give 17, which is already over the
  // selected text.
  host.MouseDown(mbLeft, 16, YOf(0));
  EXPECT_TRUE(editor.MarginDragRunning());
  host.MouseUp(mbLeft, 24, YOf(0));
  EXPECT_EQ(w.Text(), "abc def");
}

TEST_F(DragTest, AReadOnlyTextRefusesTheDrop) {
  w.Load("abc def");
  int refusals = 0;
  editor.SetOnWriteProtect([&](TTextBuffer&) { ++refusals; });
  w.Store().ReadOnly = true;
  SelectStream(0, 3);
  Drag(1, 0, 7, 0);
  EXPECT_EQ(w.Text(), "abc def");
  // A move both deletes and inserts, but the refusal is reported once for the whole drop.
  EXPECT_EQ(refusals, 1);
  // The drag state has to be cleared even when the drop is refused.
  EXPECT_EQ(editor.GetState() & (stDragging | stDragMove), 0);
}

TEST_F(DragTest, MovingABlockOfTheWrongKindIsAnInternalError) {
  w.Load("abc def");
  // Nothing is selected yet; the later calls meet a selection of the other kind.
  EXPECT_THROW(editor.MoveStreamBlock(5, false), EInternalError);
  SelectStream(0, 3);
  EXPECT_THROW(editor.MoveColumnBlock(5, false), EInternalError);
  editor.SetSel(TTextPos{0, 0}, TTextPos{2, 0}, slColumn);
  EXPECT_THROW(editor.MoveStreamBlock(5, false), EInternalError);
  // The errors come before any change to the text.
  EXPECT_EQ(w.Text(), "abc def");
}

}  // namespace
