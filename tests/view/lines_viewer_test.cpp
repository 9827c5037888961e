/*
 * Drives a scrolling text viewer through a fake window and checks what comes out: the caret, the
 * top line, the selection, the bits moved and the rows painted. Test host methods stand in for the
 * user and the window system (keys, mouse, scroll bars, focus, resizing), and the application
 * object supplies the message queue that busy mode pumps. Invalidated areas are painted only when
 * something asks for it, so tests call PaintPending before they read the screen or the paint
 * calls. The numbers in the expectations follow from one geometry, 25 rows of 16 pixels and 80
 * columns of 8. The last tests throw arbitrary keys, mouse events, sizes and zooms at the view and
 * check only that its state stays within bounds.
 */
#include "view/lines_viewer.h"

#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/test_host.h"
#include "view/model_viewer.h"

namespace {

std::vector<std::string> NumberedLines(int Count, int Width = 10) {
  std::vector<std::string> lines;
  for (int i = 0; i < Count; ++i) {
    std::string line = "line " + std::to_string(i);
    line.resize(static_cast<size_t>(std::max<int>(Width, static_cast<int>(line.size()))), '.');
    lines.push_back(line);
  }
  return lines;
}

// A 640 x 400 window: 80 x 25 cells of 8 x 16 pixels, the viewer's 12-point font giving 8-pixel
// characters on 16-pixel lines, so that cells and characters coincide.
class LinesViewerTest : public ::testing::Test {
 protected:
  // Painting here uses up the invalidation of the whole new window. Without it a later test would
  // find the full client area still invalid instead of just the rows its own action uncovered.
  LinesViewerTest() {
    viewer.SetLines(NumberedLines(100));
    host.PaintPending();
    Forget();
  }

  // Empties the records of what happened, not the state: the screen contents, the scroll position,
  // the caret and any pending invalid region stay as they are. Tests call it after their setup so
  // that counts such as Scrolls.size() cover only the step under test.
  void Forget() {
    host.Scrolls.clear();
    host.Invalidations.clear();
    viewer.PaintCalls.clear();
    app.Beeps.clear();
  }
  // The caret's row in the window, 0 being the top row. It differs from the caret line as soon as
  // the view is scrolled.
  Longint CaretRow() const { return viewer.GetCaretLine() - viewer.GetTopLine(); }

  // The order of these members matters: they are constructed from top to bottom and destroyed in
  // reverse, so the application exists before the viewer, and the host, which is given the viewer,
  // goes away before it.
  TTestApplication app;
  TModelViewer viewer;
  TTestHost host{viewer, 640, 400};
};

// ---------------------------------------------------------------------------------------------------
// Construction and metrics

TEST_F(LinesViewerTest, StartsWithItsDefaultsAndMeasuresTheFontWhenTheWindowExists) {
  // This viewer has no host, so it has no window to measure a font on, and its line height and
  // character width stay at the placeholder 1. The fixture's viewer, checked further down, has
  // both.
  TModelViewer fresh;
  EXPECT_EQ(fresh.GetState(), stEmpty);
  EXPECT_EQ(fresh.GetLineHeight(), 1);
  EXPECT_EQ(fresh.GetCharWidth(), 1);
  // 337 is 256 + 81, the letter Q with the Ctrl flag, built like 345 (256 + 89) for Ctrl+Y.
  EXPECT_EQ(fresh.GetQuickKey(), 337);
  EXPECT_EQ(fresh.GetCursor(), crIBeam);
  EXPECT_EQ(fresh.GetCursorState(), csNormal);
  EXPECT_TRUE(fresh.WantTabs);
  EXPECT_TRUE(fresh.DragMargin);
  EXPECT_EQ(fresh.GetPageCount(), 1);
  EXPECT_EQ(fresh.GetDoubleClickTime(), 500);
  EXPECT_DOUBLE_EQ(fresh.GetPrintMargin(4), 1.0);
  EXPECT_DOUBLE_EQ(fresh.GetPrintMargin(7), 0.0);
  TCreateParams params;
  fresh.CreateParams(params);
  // Masking with the three bits leaves other style bits out of the comparison, so the base control
  // may set more.
  EXPECT_EQ(params.Style & (WS_HSCROLL | WS_VSCROLL | WS_VISIBLE), WS_HSCROLL | WS_VSCROLL | WS_VISIBLE);

  EXPECT_EQ(viewer.GetLineHeight(), 16);
  EXPECT_EQ(viewer.GetCharWidth(), 8);
  EXPECT_EQ(viewer.HorzScrollBar().ClickSize, 8);
  EXPECT_EQ(viewer.GetVisibleRows(), 25);
  EXPECT_EQ(viewer.VertScrollBar().GetPageSize(), 25);
  EXPECT_EQ(viewer.HorzScrollBar().GetPageSize(), 640);
  EXPECT_TRUE(host.Bars[SB_VERT].Visible);
  // The largest position puts the last line, 99, on the bottom row, 24: 99 - 24 = 75.
  EXPECT_EQ(host.Bars[SB_VERT].Max, 100 - 1 - 24);
}

TEST_F(LinesViewerTest, APartlyVisibleLastRowCountsAsARowButNotAsAPageRow) {
  struct TCase {
    int Height;
    int Rows;
    int Page;
  };
  // Rounded rows; the page drops the last row unless three quarters of it show.
  const TCase cases[] = {{400, 25, 25}, {396, 25, 25}, {392, 24, 24}, {376, 24, 23}, {8, 0, 1}, {0, 0, 1}};
  // Halves round to the even number: 392 / 16 = 24.5 gives 24 rows, 376 / 16 = 23.5 also gives 24,
  // and 8 / 16 = 0.5 gives 0. At 376 the 24th row shows only half, so the page drops to 23, while
  // at 396 it is 24.75 rows and the last one still counts. The page stays at 1 even with no rows,
  // which keeps page scrolling moving.
  for (const TCase& c : cases) {
    host.SetClientSize(640, c.Height);
    EXPECT_EQ(viewer.GetVisibleRows(), c.Rows) << c.Height;
    EXPECT_EQ(viewer.VertScrollBar().GetPageSize(), c.Page) << c.Height;
  }
}

TEST_F(LinesViewerTest, PaintsTheRowsOfItsLinesAndBlankRowsAfterTheText) {
  // The window was painted with 100 lines before, so an empty row 2 shows that the rows past the
  // end of the text are erased and not just left out.
  viewer.SetLines({"alpha", "beta"});
  viewer.InvalidateAll();
  host.PaintPending();
  EXPECT_EQ(host.Screen.Row(0), "alpha");
  EXPECT_EQ(host.Screen.Row(1), "beta");
  EXPECT_EQ(host.Screen.Row(2), "");
  ASSERT_FALSE(viewer.PaintCalls.empty());
  EXPECT_EQ(viewer.PaintCalls.back().FirstLine, 0);
  // The paint call is limited to lines that exist, so it gets 2 and not the 25 rows of the window.
  EXPECT_EQ(viewer.PaintCalls.back().Count, 2);
}

// ---------------------------------------------------------------------------------------------------
// Vertical and horizontal scrolling

TEST_F(LinesViewerTest, SetTopLineStaysWithinZeroAndTheLastLineMinusTheRowsPlusTwo) {
  // The upper limit is 99 - 25 + 2 = 76, which leaves one blank row under the last line. The cases
  // run one after another on the same view, so the final 0 also checks the way back from the far
  // end.
  const std::pair<Longint, Longint> cases[] = {{-5, 0}, {40, 40}, {76, 76}, {77, 76}, {100000, 76}, {0, 0}};
  for (const auto& [asked, expected] : cases) {
    viewer.SetTopLine(asked);
    EXPECT_EQ(viewer.GetTopLine(), expected) << asked;
    // The bar's own end is one line earlier: its page is the whole window.
    EXPECT_EQ(viewer.VertScrollBar().GetPosition(), std::min<Longint>(expected, 75)) << asked;
  }
}

TEST_F(LinesViewerTest, ScrollingLessThanAWindowMovesTheBitsAndRepaintsOnlyTheUncoveredRows) {
  // Three lines of 16 pixels move the contents up by 48, so the uncovered band runs from 400 - 48
  // = 352 to the bottom.
  viewer.SetTopLine(3);
  ASSERT_EQ(host.Scrolls.size(), 1u);
  EXPECT_EQ(host.Scrolls[0].X, 0);
  EXPECT_EQ(host.Scrolls[0].Y, -48);
  ASSERT_EQ(host.InvalidRegion.size(), 1u);  // only the band the bits left
  EXPECT_EQ(host.InvalidRegion[0], (TRect{0, 352, 640, 400}));
  ASSERT_TRUE(host.PaintPending());
  ASSERT_EQ(viewer.PaintCalls.size(), 1u);
  EXPECT_EQ(viewer.PaintCalls[0].FirstLine, 25);  // rows 22 .. 24 show lines 25 .. 27
  EXPECT_EQ(viewer.PaintCalls[0].Count, 3);
  EXPECT_EQ(viewer.PaintCalls[0].Y, 22 * 16);
  const std::vector<std::string> lines = NumberedLines(100);
  // Rows 0 to 21 hold moved bits and rows 22 to 24 fresh painting, so comparing the whole screen
  // catches an error in either half or a gap where they meet.
  for (int row = 0; row < 25; ++row) EXPECT_EQ(host.Screen.Row(row), lines[static_cast<size_t>(row + 3)]);

  Forget();
  viewer.SetTopLine(0);  // back up: the band at the top
  ASSERT_EQ(host.Scrolls.size(), 1u);
  EXPECT_EQ(host.Scrolls[0].Y, 48);
  host.PaintPending();
  ASSERT_EQ(viewer.PaintCalls.size(), 1u);
  EXPECT_EQ(viewer.PaintCalls[0].FirstLine, 0);
  EXPECT_EQ(viewer.PaintCalls[0].Count, 3);
  EXPECT_EQ(host.Screen.Row(24), "line 24...");
}

TEST_F(LinesViewerTest, AJumpOfAWindowOrMoreRepaintsEverythingWithoutMovingBits) {
  // 25 is the smallest jump for which no old row remains visible in a 25-row window, so there is
  // nothing worth moving.
  viewer.SetTopLine(25);
  EXPECT_TRUE(host.Scrolls.empty());
  host.PaintPending();
  ASSERT_EQ(viewer.PaintCalls.size(), 1u);
  EXPECT_EQ(viewer.PaintCalls[0].FirstLine, 25);
  EXPECT_EQ(viewer.PaintCalls[0].Count, 25);
  EXPECT_EQ(host.Screen.Row(0), "line 25...");
}

TEST_F(LinesViewerTest, PendingPaintingHappensBeforeTheBitsMove) {
  // Row 5 is invalid when the scroll comes. Were the bits moved first, that stale row would travel
  // to row 4 while the invalid area stayed on row 5, so the viewer has to update the window before
  // it scrolls.
  viewer.InvalidateRows(5, 5);
  const int updates = host.UpdateCount;
  viewer.SetTopLine(1);
  EXPECT_EQ(host.UpdateCount, updates + 1);
  ASSERT_EQ(viewer.PaintCalls.size(), 1u);
  EXPECT_EQ(viewer.PaintCalls[0].FirstLine, 5);  // painted with the old top line
}

TEST_F(LinesViewerTest, NothingScrollsWhilePaintingIsOff) {
  // Switching painting off also holds back the scroll bar's updates, and SetTopLine leaves the top
  // line at 0 rather than changing it unseen. A caller that wants to scroll has to switch painting
  // on first.
  viewer.SetPainting(false);
  viewer.SetTopLine(10);
  EXPECT_EQ(viewer.GetTopLine(), 0);
  EXPECT_FALSE(viewer.VertScrollBar().GetUpdatesEnabled());
  viewer.SetPainting(true);
  EXPECT_TRUE(viewer.VertScrollBar().GetUpdatesEnabled());
  viewer.SetTopLine(10);
  EXPECT_EQ(viewer.GetTopLine(), 10);
}

TEST_F(LinesViewerTest, TheScrollBarsScrollTheView) {
  host.ScrollBarAction(SB_VERT, SB_LINEDOWN);
  EXPECT_EQ(viewer.GetTopLine(), 1);
  // A page down moves by the page size less one, 1 + 24 = 25, so that one line of the previous
  // page stays in view.
  host.ScrollBarAction(SB_VERT, SB_PAGEDOWN);
  EXPECT_EQ(viewer.GetTopLine(), 25);
  host.ScrollBarAction(SB_VERT, SB_BOTTOM);
  EXPECT_EQ(viewer.GetTopLine(), 75);  // the bar's own end: 99 - 25 + 1
  // 200 characters are 1600 pixels, wider than the 640-pixel window, which gives the horizontal
  // bar something to scroll. One click moves by the character width.
  viewer.SetLines(NumberedLines(1, 200));
  Forget();
  host.ScrollBarAction(SB_HORZ, SB_LINEDOWN);
  EXPECT_EQ(viewer.GetLeftPixel(), 8);
  EXPECT_TRUE(host.Scrolls.empty());  // horizontal scrolling always repaints
}

TEST_F(LinesViewerTest, SetLeftPixelStaysWithinTheHorizontalLimitAndRepaintsEverything) {
  viewer.SetLines(NumberedLines(3, 100));  // limit 800 + 8
  Forget();
  // As with the top line, the view can go further than its bar: the left pixel reaches the limit
  // of 808, while the bar stops where its page of 640 ends.
  viewer.SetLeftPixel(5000);
  EXPECT_EQ(viewer.GetLeftPixel(), 808);
  EXPECT_EQ(viewer.HorzScrollBar().GetPosition(), viewer.HorzScrollBar().GetLimit() - 640 + 1);
  ASSERT_FALSE(host.Invalidations.empty());
  EXPECT_EQ(host.Invalidations.back().Rect, (TRect{0, 0, 640, 400}));
  viewer.SetLeftPixel(-3);
  EXPECT_EQ(viewer.GetLeftPixel(), 0);
}

TEST_F(LinesViewerTest, ShrinkingTheTextUntilItFitsScrollsBackToTheTop) {
  // Five lines fit into 25 rows, so the old top line, 50, would show an empty window if it were
  // kept, and the bar has nothing left to scroll.
  viewer.SetTopLine(50);
  viewer.SetLines(NumberedLines(5));
  EXPECT_EQ(viewer.GetTopLine(), 0);
  EXPECT_FALSE(host.Bars[SB_VERT].Visible);
}

// ---------------------------------------------------------------------------------------------------
// Caret

TEST_F(LinesViewerTest, MovingTheCaretBelowTheWindowScrollsByExactlyTheNeededLines) {
  viewer.SetCaretLine(24);  // the last row, fully visible
  EXPECT_EQ(viewer.GetTopLine(), 0);
  viewer.SetCaretLine(30);
  EXPECT_EQ(viewer.GetTopLine(), 6);
  EXPECT_EQ(CaretRow(), 24);
  viewer.SetCaretLine(2);
  EXPECT_EQ(viewer.GetTopLine(), 2);
  EXPECT_EQ(CaretRow(), 0);
  viewer.SetCaretLine(1000);
  EXPECT_EQ(viewer.GetCaretLine(), 99);
  viewer.SetCaretLine(-4);
  EXPECT_EQ(viewer.GetCaretLine(), 0);
}

TEST_F(LinesViewerTest, WithAHalfVisibleLastRowTheCaretStopsOnTheRowAboveIt) {
  // Row 23 is only half visible here and is not good enough for the caret. The last full row is
  // 22, so the top line becomes 30 - 22 = 8.
  host.SetClientSize(640, 376);  // 23.5 rows
  viewer.SetCaretLine(30);
  EXPECT_EQ(viewer.GetTopLine(), 8);
  EXPECT_EQ(CaretRow(), 22);
}

TEST_F(LinesViewerTest, TheSystemCaretFollowsTheCaretWhileFocused) {
  host.GiveFocus();
  EXPECT_TRUE(host.Caret.Visible());
  EXPECT_EQ(host.Caret.Height, 16);
  viewer.SetCaretLine(3);
  viewer.SetCaretColumn(4);
  EXPECT_EQ(host.Caret.Pos.X, 32);
  EXPECT_EQ(host.Caret.Pos.Y, 48);
  viewer.SetTopLine(2);
  EXPECT_EQ(host.Caret.Pos.Y, 16);
  host.TakeFocus();
  EXPECT_FALSE(host.Caret.Exists);
}

TEST_F(LinesViewerTest, TheCaretColumnScrollsHorizontallyByTheSmallestStep) {
  viewer.SetLines(NumberedLines(3, 200));
  // The caret needs one visible pixel column, and the last one is 639, so the left pixel becomes
  // 800 - 639 = 161. Column 90 is then at 720 - 161 = 559, inside the window, and nothing moves.
  viewer.SetCaretColumn(100);  // x = 800
  EXPECT_EQ(viewer.GetLeftPixel(), 800 - 639);
  host.GiveFocus();
  EXPECT_EQ(host.Caret.Pos.X, 639);  // the last pixel column
  viewer.SetCaretColumn(90);  // still visible: no scroll
  EXPECT_EQ(viewer.GetLeftPixel(), 161);
  viewer.SetCaretColumn(10);  // x = 80, left of the window
  EXPECT_EQ(viewer.GetLeftPixel(), 80);
  EXPECT_EQ(host.Caret.Pos.X, 0);
  viewer.SetCaretColumn(0);
  EXPECT_EQ(viewer.GetLeftPixel(), 0);
}

TEST_F(LinesViewerTest, ACaretPointSnapsToAColumnOrStaysBeyondTheLineEnd) {
  viewer.SetLines({"0123456789", "0123456789012345678901234567890123456789"});
  // 13 / 8 is 1.6, which rounds to column 2, and the X snaps to 2 * 8 = 16. Past the end of the
  // line the column stops at the line's length, but the X keeps the clicked 240, so the two may
  // disagree and code must not derive one from the other.
  viewer.MoveCaretToPoint({13, 0});  // between 1 and 2, nearer 2
  EXPECT_EQ(viewer.GetCaretCol(), 2);
  EXPECT_EQ(viewer.GetCaretX(), 16);
  viewer.MoveCaretToPoint({240, 0});
  EXPECT_EQ(viewer.GetCaretCol(), 10);
  EXPECT_EQ(viewer.GetCaretX(), 240);  // beyond the end of the line
  viewer.MoveCaretToPoint({-50, 1});
  EXPECT_EQ(viewer.GetCaretX(), 0);
}

TEST_F(LinesViewerTest, InWordProcessorModeVerticalMovesComeBackToTheWantedColumn) {
  viewer.SetLines({std::string(40, 'a'), std::string(10, 'b'), std::string(40, 'c')});
  viewer.SetCaretColumn(30);
  viewer.WPMode = true;
  // The ten-character line cuts the column to 10 and the X to 80, yet the next line gets column 30
  // back. The wanted column therefore has to survive a line that is too short for it.
  host.PressKey(VK_DOWN);
  EXPECT_EQ(viewer.GetCaretCol(), 10);
  EXPECT_EQ(viewer.GetCaretX(), 80);
  host.PressKey(VK_DOWN);
  EXPECT_EQ(viewer.GetCaretCol(), 30);

  viewer.WPMode = false;  // the pixel X is kept, also beyond a line's end
  viewer.SetCaretLine(0);
  viewer.SetCaretColumn(30);
  // The column is cut to 10 again, but the X stays at 30 * 8 = 240, and from that X the next line
  // finds column 30.
  host.PressKey(VK_DOWN);
  EXPECT_EQ(viewer.GetCaretCol(), 10);
  EXPECT_EQ(viewer.GetCaretX(), 240);
  host.PressKey(VK_DOWN);
  EXPECT_EQ(viewer.GetCaretCol(), 30);
}

// ---------------------------------------------------------------------------------------------------
// Keys

TEST_F(LinesViewerTest, KeyPropertiesHaveTheirDefaultsNamesAndIndices) {
  for (int i = 0; i < TLinesViewer::ViewerKeyCount; ++i) EXPECT_EQ(viewer.GetKey(i), TLinesViewer::DefaultKey(i));
  EXPECT_EQ(viewer.GetKey(TLinesViewer::kiBackSpace), 0);  // the editor's keys are set by the editor
  // A key code is a virtual key plus flags. 1092 is 1024 + 68, the letter D behind the quick key
  // prefix, and 2056 is 2048 + 8, Backspace with Alt; the test of the quick key presses both.
  EXPECT_EQ(TLinesViewer::DefaultKey(TLinesViewer::kiDelLineEnd), 1092);
  EXPECT_EQ(TLinesViewer::DefaultKey(TLinesViewer::kiUndo), 2056);
  EXPECT_EQ(TLinesViewer::KeyPropertyName(6), "WordRightkey");
  // The lookup ignores case. An unknown name gives -1, and an index past the last property gives
  // an empty name instead of an error.
  EXPECT_EQ(TLinesViewer::KeyPropertyIndex("WORDRIGHTKEY"), 6);
  EXPECT_EQ(TLinesViewer::KeyPropertyIndex("RedoKey"), 30);
  EXPECT_EQ(TLinesViewer::KeyPropertyIndex("NoSuchKey"), -1);
  EXPECT_EQ(TLinesViewer::KeyPropertyName(31), "");
}

TEST_F(LinesViewerTest, KeyDownsRunTheirCommandsAndABoundKeyNeverTypesItsCharacter) {
  viewer.SetKey(TLinesViewer::kiNewLine, 13);
  viewer.SetCaretColumn(3);
  // The key is pressed and released in two calls because KeyHandled is read while it is still
  // down.
  host.KeyDown(VK_LEFT);
  EXPECT_TRUE(viewer.KeyHandled());
  host.KeyUp(VK_LEFT);
  EXPECT_EQ(viewer.GetCaretCol(), 2);
  // The host sends the key-down and its character. The bound command runs on the key-down, and the
  // '\r' that follows has to be swallowed, or Enter would both run the command and type. Ctrl+C
  // further down does the same with character 3.
  host.PressKey(VK_RETURN, {}, '\r');
  EXPECT_EQ(viewer.Commands, std::vector<std::string>{"NewLine"});
  EXPECT_TRUE(viewer.Typed.empty());
  host.PressKey('A', {}, 'a');
  EXPECT_FALSE(viewer.KeyHandled());
  EXPECT_EQ(viewer.Typed, std::vector<std::string>{"a"});
  host.PressKey('C', ssCtrl, 3);
  EXPECT_EQ(viewer.CopyCount, 1);
  EXPECT_EQ(viewer.Typed.size(), 1u);
  // Swallowing has to end when the bound key is released. If it lasted longer, this character,
  // which has no key-down, would be lost.
  host.Char('x');  // text without a key-down of its own, after the bound key was released
  EXPECT_EQ(viewer.Typed.size(), 2u);
}

TEST_F(LinesViewerTest, ShiftArrowsFallBackToTheMovementCommandsAndSelect) {
  viewer.SetCaretColumn(5);
  host.KeyDown(VK_LEFT, ssShift);
  EXPECT_TRUE(viewer.KeyHandled());
  host.KeyUp(VK_LEFT, ssShift);
  // The caret goes from 5 to 3, and the selection is reported as 3 to 5, with its start before its
  // end although the caret moved backwards.
  host.PressKey(VK_LEFT, ssShift);
  EXPECT_EQ(viewer.GetSelStart(), (TTextPos{3, 0}));
  EXPECT_EQ(viewer.GetSelEnd(), (TTextPos{5, 0}));
  EXPECT_EQ(viewer.GetSelMode(), slStream);
  EXPECT_NE(viewer.GetState() & stSelection, 0);
  // The caret starts at 3 with 3 to 5 selected. Two steps forward bring it to 5, where the
  // selection began, but one character, 4 to 5, stays selected instead of none. The third step
  // then extends the end to 6.
  host.PressKey(VK_RIGHT, ssShift);
  host.PressKey(VK_RIGHT, ssShift);
  EXPECT_EQ(viewer.GetSelStart(), (TTextPos{4, 0}));  // forward keeps the start
  EXPECT_EQ(viewer.GetSelEnd(), (TTextPos{5, 0}));
  host.PressKey(VK_RIGHT, ssShift);
  EXPECT_EQ(viewer.GetSelEnd(), (TTextPos{6, 0}));
  host.PressKey(VK_LEFT);  // no Shift: to the selection start, nothing more
  EXPECT_EQ(viewer.GetCaretCol(), 4);
  EXPECT_EQ(viewer.GetSelMode(), slNone);
  EXPECT_EQ(viewer.GetState() & stSelection, 0);
  // The caret is at column 4, just behind "line", so one word to the left is column 0, and the
  // selection covers the four letters.
  host.PressKey(VK_LEFT, {ssCtrl, ssShift});  // Ctrl+Shift+Left: WordLeft, selecting
  EXPECT_EQ(viewer.GetCaretCol(), 0);
  EXPECT_EQ(viewer.GetSelEnd(), (TTextPos{4, 0}));
}

TEST_F(LinesViewerTest, AltArrowsGrowAndShrinkAColumnBlockOneCharacterAPress) {
  viewer.SetCaretColumn(4);
  // The steps build on each other: a step starts with the caret and selection the step before it
  // left, so a row cannot be moved or removed without recalculating those after it. The caret is
  // expected at End throughout. In both steps that end a selection the key only collapses it,
  // which is why End keeps its column there.
  const struct {
    Word Key;
    TShiftState Shift;
    TTextPos Start, End;
    TSelModes Mode;
  } steps[] = {
      {VK_RIGHT, ssAlt, {4, 0}, {5, 0}, slColumn},
      {VK_RIGHT, ssAlt, {4, 0}, {6, 0}, slColumn},
      {VK_RIGHT, ssAlt, {4, 0}, {7, 0}, slColumn},
      {VK_LEFT, ssAlt, {4, 0}, {6, 0}, slColumn},
      {VK_DOWN, ssAlt, {4, 0}, {6, 1}, slColumn},
      {VK_RIGHT, ssAlt, {4, 0}, {7, 1}, slColumn},
      {VK_RIGHT, {}, {7, 1}, {7, 1}, slNone},  // without Alt the block collapses at its end
      {VK_RIGHT, ssShift, {7, 1}, {8, 1}, slStream},
      {VK_RIGHT, ssAlt, {8, 1}, {8, 1}, slNone},  // Alt on a stream selection collapses it
  };
  for (const auto& step : steps) {
    host.PressKey(step.Key, step.Shift);
    const std::string where = std::to_string(step.Key) + " to column " + std::to_string(step.End.Col);
    EXPECT_EQ(viewer.GetSelMode(), step.Mode) << where;
    EXPECT_EQ((TTextPos{viewer.GetCaretCol(), viewer.GetCaretLine()}), step.End) << where;
    // Without a selection only the state bit and the mode are compared, so Start has no effect in
    // those steps.
    if (step.Mode == slNone) {
      EXPECT_EQ(viewer.GetState() & stSelection, 0) << where;
    } else {
      EXPECT_EQ(viewer.GetSelStart(), step.Start) << where;
      EXPECT_EQ(viewer.GetSelEnd(), step.End) << where;
    }
  }
}

TEST_F(LinesViewerTest, TheQuickKeyAndAltKeysReachTheEditorsCommands) {
  // The viewer leaves the editor's keys unbound, so the test has to bind Undo itself before
  // pressing it.
  viewer.SetKey(TLinesViewer::kiUndo, TLinesViewer::DefaultKey(TLinesViewer::kiUndo));
  host.PressKey(VK_BACK, ssAlt, 8);
  EXPECT_EQ(viewer.Commands, std::vector<std::string>{"Undo"});
  EXPECT_TRUE(viewer.Typed.empty());
  // A key of an index no level answers raises the undefined-key error when pressed.
  viewer.SetKey(TLinesViewer::kiDelLineEnd, TLinesViewer::DefaultKey(TLinesViewer::kiDelLineEnd));
  // Ctrl+Q only sets the prefix, and its character 17 must not be typed. The D that follows is
  // then looked up with the prefix flag and reaches the command bound above.
  host.PressKey('Q', ssCtrl, 17);
  EXPECT_TRUE(viewer.Typed.empty());
  try {
    host.KeyDown('D');
    FAIL() << "no error";
  } catch (const EInternalError& e) {
    EXPECT_STREQ(e.what(), "Undefined key handler");
  }
  // The exception left KeyDown early, so the character is sent by hand. It must still be
  // swallowed, which means the key has to be marked as bound before its command runs.
  host.Char('d');
  EXPECT_TRUE(viewer.Typed.empty());  // a failing command still swallows its character
}

TEST_F(LinesViewerTest, SettingKeyPropertiesRebindsAndReleasesTheirCodes) {
  viewer.SetKey(TLinesViewer::kiDeleteLine, 345);  // Ctrl+Y, undefined at this level
  // One code belongs to one command at a time. Giving copy a new code also frees its old one, so
  // Ctrl+C does nothing afterwards.
  viewer.SetKey(TLinesViewer::kiCopy, 345);        // copy takes Ctrl+Y over
  host.PressKey('Y', ssCtrl);
  EXPECT_EQ(viewer.CopyCount, 1);
  host.PressKey('C', ssCtrl);
  EXPECT_EQ(viewer.CopyCount, 1);  // Ctrl+C is free now
  // Rebinding frees the code this command was last given, although copy has taken it over in the
  // meantime. Copy loses Ctrl+Y by this, and the press below runs nothing.
  viewer.SetKey(TLinesViewer::kiDeleteLine, 'K' | kdCtrl);  // releases 345, whoever holds it
  host.PressKey('Y', ssCtrl);
  EXPECT_EQ(viewer.CopyCount, 1);
  EXPECT_FALSE(viewer.KeyHandled());

  // Code 0 means no key, so pressing Left finds no command and the caret stays on column 3.
  viewer.SetKey(TLinesViewer::kiLeftArrow, 0);  // Left has no key now
  viewer.SetCaretColumn(3);
  host.PressKey(VK_LEFT);
  EXPECT_EQ(viewer.GetCaretCol(), 3);
  EXPECT_EQ(viewer.GetKey(TLinesViewer::kiLeftArrow), 0);

  viewer.SetQuickKey(VK_RIGHT);  // the prefix takes Right's code over
  // Right no longer moves the caret; it only leaves the prefix pending until the next key.
  host.PressKey(VK_RIGHT);
  EXPECT_EQ(viewer.GetCaretCol(), 3);
  EXPECT_TRUE(viewer.KeyManager().QuickPending());
}

TEST_F(LinesViewerTest, TabReachesTheControlOnlyWhileItWantsTabs) {
  EXPECT_TRUE(viewer.WantSpecialKey(VK_TAB));
  EXPECT_TRUE(viewer.WantSpecialKey(VK_LEFT));
  viewer.WantTabs = false;
  EXPECT_FALSE(viewer.WantSpecialKey(VK_TAB));
  EXPECT_TRUE(viewer.WantSpecialKey(VK_ESCAPE));
  // WantTabs is still false here: the dialog code keeps asking for all keys and arrows, and only
  // WantSpecialKey turns Tab away.
  EXPECT_EQ(viewer.Perform(WM_GETDLGCODE) & (DLGC_WANTALLKEYS | DLGC_WANTARROWS),
            DLGC_WANTALLKEYS | DLGC_WANTARROWS);
}

// ---------------------------------------------------------------------------------------------------
// Zoom

TEST_F(LinesViewerTest, ZoomStepsDoubleAndHalveTheFontAndStopAtOnePoint) {
  viewer.SetZoom(1);
  EXPECT_EQ(viewer.Canvas().Font().GetSize(), 24);
  EXPECT_EQ(viewer.GetLineHeight(), 32);
  EXPECT_EQ(viewer.GetCharWidth(), 16);
  EXPECT_EQ(viewer.GetVisibleRows(), 12);
  EXPECT_EQ(viewer.Font().GetSize(), 12);  // the font itself keeps its size

  viewer.Font().SetSize(4);
  // Starting from 4 points, step -1 gives 2 and step -2 gives 1. A step that could not shrink the
  // font further is refused, so the zoom value stays at -2 and the next step up takes effect at
  // once.
  viewer.SetZoom(-1);
  EXPECT_EQ(viewer.Canvas().Font().GetSize(), 2);
  viewer.SetZoom(-2);
  EXPECT_EQ(viewer.Canvas().Font().GetSize(), 1);
  EXPECT_GE(viewer.GetLineHeight(), 1);
  viewer.SetZoom(-3);  // already at one point
  EXPECT_EQ(viewer.GetZoom(), -2);
  viewer.SetZoom(0);
  EXPECT_EQ(viewer.Canvas().Font().GetSize(), 4);

  // Doubling 4 points forty times would overflow the size, so it has to be capped during the
  // calculation. Lines are then so much taller than the window that no row counts as visible, and
  // code that divides by or subtracts the rows must cope with 0.
  viewer.SetZoom(40);  // huge steps are capped at the largest size, and no further step is taken
  EXPECT_EQ(viewer.Canvas().Font().GetSize(), TLinesViewer::MaxZoomedFontSize);
  viewer.SetZoom(41);
  EXPECT_EQ(viewer.GetZoom(), 40);
  EXPECT_EQ(viewer.GetVisibleRows(), 0);
  viewer.SetCaretLine(50);  // a window smaller than one line still keeps the caret in it
  EXPECT_EQ(viewer.GetTopLine(), 50);
}

TEST_F(LinesViewerTest, TheFontFollowsChangesOnceTheWindowExists) {
  viewer.Font().SetSize(24);
  EXPECT_EQ(viewer.GetLineHeight(), 32);
  EXPECT_EQ(viewer.GetVisibleRows(), 12);
}

// ---------------------------------------------------------------------------------------------------
// State, focus, cursor and clearing

TEST_F(LinesViewerTest, EveryStateChangeNotifiesWhileFocused) {
  int notified = 0;
  viewer.OnStateChange = [&](TLinesViewer&) { ++notified; };
  viewer.SetState(stSearchText, true);
  EXPECT_EQ(notified, 0);  // not focused
  host.GiveFocus();
  EXPECT_EQ(notified, 1);  // gaining the focus notifies
  viewer.SetState(stSearchText, true);
  // Setting a bit that is already set still notifies, so the count is one for the focus and two
  // for these calls. A handler must not take a call as proof of a change.
  viewer.SetState(stSearchText, true);
  EXPECT_EQ(notified, 3);  // also when nothing changed
  viewer.SetState(stSearchText, false);
  EXPECT_EQ(viewer.GetState() & stSearchText, 0);
}

// A long operation started from a dialog, which keeps the focus, shows its progress all the same: the
// start and the end of busy mode (and of printing) notify without the focus too, once each.
TEST_F(LinesViewerTest, BusyModeNotifiesItsStartAndEndWithoutTheFocus) {
  std::vector<Word> notified;
  // Only the busy and printing bits are recorded. The two changes of stSearchText would add extra
  // entries if they notified, so the exact list of four also proves that they stay silent without
  // the focus.
  viewer.OnStateChange = [&](TLinesViewer& Sender) {
    notified.push_back(Sender.GetState() & (stBusy | stPrinting));
  };
  viewer.EnterBusyMode(100);
  viewer.SetState(stSearchText, true);
  viewer.SetState(stPrinting, true);
  viewer.SetState(stPrinting, false);
  viewer.ExitBusyMode();
  viewer.SetState(stSearchText, false);
  EXPECT_EQ(notified, (std::vector<Word>{stBusy, stBusy | stPrinting, stBusy, 0}));
}

TEST_F(LinesViewerTest, FocusCreatesTheCaretAndFiresEnterAndExit) {
  std::vector<std::string> events;
  viewer.OnEnter = [&](TLinesViewer&) { events.push_back("enter"); };
  viewer.OnExit = [&](TLinesViewer&) { events.push_back("exit"); };
  host.GiveFocus();
  EXPECT_EQ(host.CaretCreates, 1);
  EXPECT_TRUE(host.Caret.Visible());
  // A system caret has a fixed height, so a new line height means destroying it and creating
  // another. That is why the end of the test compares the two counters with each other and not
  // with 1.
  viewer.Font().SetSize(24);  // a new line height recreates the caret
  EXPECT_EQ(host.Caret.Height, 32);
  EXPECT_TRUE(host.Caret.Visible());
  host.TakeFocus();
  EXPECT_EQ(host.CaretDestroys, host.CaretCreates);
  EXPECT_EQ(events, (std::vector<std::string>{"enter", "exit"}));
}

TEST_F(LinesViewerTest, ResetViewKeepsTheEditorsBitsAndRecomputesEmpty) {
  viewer.SetCaretLine(40);
  viewer.SetZoom(1);
  // Sets every bit except stBusy, so that whatever Clear fails to reset shows up in the comparison
  // below.
  viewer.SetState(0xFFFF & ~stBusy, true);
  viewer.Clear();
  // Clear resets the view and does not touch the model's lines, so stEmpty is worked out from a
  // text that still has lines, although the last line is already reported as 0.
  EXPECT_EQ(viewer.GetState(), stInsertOn | stClipboardText);  // the model text is not empty
  EXPECT_EQ(viewer.GetCaretLine(), 0);
  EXPECT_EQ(viewer.GetTopLine(), 0);
  EXPECT_EQ(viewer.GetLastLine(), 0);
  EXPECT_EQ(viewer.GetZoom(), 0);
  EXPECT_EQ(viewer.VertScrollBar().GetLimit(), 0);

  viewer.SetLines({});
  std::vector<std::string> events;
  viewer.OnBeforeClear = [&](TLinesViewer&) { events.push_back("before"); };
  viewer.OnAfterClear = [&](TLinesViewer&) { events.push_back("after"); };
  viewer.Clear();
  EXPECT_EQ(viewer.GetState(), stInsertOn | stClipboardText | stEmpty);
  EXPECT_EQ(events, (std::vector<std::string>{"before", "after"}));
}

TEST_F(LinesViewerTest, TheHighestCursorStateBitChoosesTheCursor) {
  struct TCase {
    Byte Bits;
    TCursor Cursor;
  };
  const TCase cases[] = {{csNormal, crIBeam},           {csOverSelection, crArrow}, {csMarginBand, crArrow},
                         {csMarginLine, crHSplit},      {csDrag, crDrag},           {csBusy, crHourGlass},
                         {csBusy | csMarginLine, crHourGlass}};
  for (const TCase& c : cases) {
    viewer.SetCursorState(c.Bits, true);
    EXPECT_EQ(host.CursorShape, c.Cursor) << int(c.Bits);
    // Clearing all bits but csNormal returns the cursor to the I-beam, which gives the next case a
    // known start.
    viewer.SetCursorState(static_cast<Byte>(c.Bits & ~csNormal), false);
    EXPECT_EQ(host.CursorShape, crIBeam) << int(c.Bits);
  }
}

TEST_F(LinesViewerTest, DuringAMouseSelectionOnlyTheCursorBitsChangeAndTheOwnCursorIsNotLost) {
  viewer.SetCursorState(csMarginBand, true);
  viewer.SetState(stMouseSelect, true);
  // While the mouse selects, the bit goes but the visible cursor stays, so the state and the shape
  // differ until the selection ends.
  viewer.SetCursorState(csMarginBand, false);
  EXPECT_EQ(host.CursorShape, crArrow);  // left alone
  EXPECT_EQ(viewer.GetCursorState(), csNormal);
  viewer.SetState(stMouseSelect, false);
  // Passing over a selection and leaving it must bring back the I-beam. The arrow left over from
  // the mouse selection must not have been remembered as the control's own cursor.
  viewer.SetCursorState(csOverSelection, true);
  viewer.SetCursorState(csOverSelection, false);
  EXPECT_EQ(host.CursorShape, crIBeam);
}

// ---------------------------------------------------------------------------------------------------
// Busy mode

TEST_F(LinesViewerTest, BusyModeDoesNotNest) {
  std::vector<std::pair<Longint, Longint>> progress;
  viewer.OnProgressEvent = [&](TLinesViewer&, Longint Done, Longint Total, bool&) {
    progress.push_back({Done, Total});
  };
  try {
    viewer.ExitBusyMode();
    FAIL() << "no error";
  } catch (const EInternalError& e) {
    EXPECT_STREQ(e.what(), "Exiting Busy State when not busy");
  }
  viewer.EnterBusyMode(10);
  EXPECT_NE(viewer.GetState() & stBusy, 0);
  EXPECT_EQ(host.CursorShape, crHourGlass);
  try {
    // The second entry must fail without side effects: the total is still 10 afterwards, and one
    // ExitBusyMode is enough to leave.
    viewer.EnterBusyMode(5);
    FAIL() << "no error";
  } catch (const EInternalError& e) {
    EXPECT_STREQ(e.what(), "Entering Busy Mode when already busy");
  }
  EXPECT_EQ(viewer.GetProgressTotal(), 10);
  // Raising the total reports nothing by itself. The two reports are 0 of 10 on entering and 15 of
  // 15 on leaving.
  viewer.AddToProgressTotal(5);
  viewer.ExitBusyMode();
  EXPECT_EQ(viewer.GetState() & stBusy, 0);
  EXPECT_EQ(host.CursorShape, crIBeam);
  EXPECT_EQ(progress, (std::vector<std::pair<Longint, Longint>>{{0, 10}, {15, 15}}));
  // No total: no progress reports.
  progress.clear();
  viewer.EnterBusyMode(0);
  EXPECT_TRUE(viewer.ContinueWork(3));
  viewer.ExitBusyMode();
  EXPECT_TRUE(progress.empty());
}

TEST_F(LinesViewerTest, ContinueWorkDropsInputWithABeepAndTheCancelCharacterCancels) {
  // Beeps come from key-downs, mouse buttons and Alt key messages, not from plain characters or
  // key-ups, so Esc with its three messages beeps once. The decision to cancel rests on the last
  // character in the queue: 27 followed by 'a' goes on working.
  struct TCase {
    const char* Name;
    std::vector<TMsg> Queue;
    bool Continues;
    size_t Beeps;
  };
  TModelViewer* v = &viewer;
  const TCase cases[] = {
      {"nothing pending", {}, true, 0},
      {"Esc", {{v, WM_KEYDOWN, VK_ESCAPE, 1}, {v, WM_CHAR, 27, 1}, {v, WM_KEYUP, VK_ESCAPE, 1}}, false, 1},
      {"another key", {{v, WM_KEYDOWN, 'A', 1}, {v, WM_CHAR, 'a', 1}}, true, 1},
      {"a later character overrides", {{v, WM_CHAR, 27, 1}, {v, WM_CHAR, 'a', 1}}, true, 0},
      {"clicks", {{v, WM_LBUTTONDOWN, MK_LBUTTON, 0}, {v, WM_RBUTTONUP, 0, 0}, {nullptr, WM_NCLBUTTONDOWN, 0, 0}},
       true, 3},
      {"Alt keys", {{v, WM_SYSKEYDOWN, 'F', KF_ALTDOWN}, {v, WM_SYSCHAR, 'f', KF_ALTDOWN}}, true, 2},
  };
  for (const TCase& c : cases) {
    app.Queue.assign(c.Queue.begin(), c.Queue.end());
    app.Beeps.clear();
    viewer.EnterBusyMode(100);
    EXPECT_EQ(viewer.ContinueWork(1), c.Continues) << c.Name;
    viewer.ExitBusyMode();
    EXPECT_EQ(app.Beeps.size(), c.Beeps) << c.Name;
    // Input that arrives during the work is thrown away and not saved for later, so the queue is
    // empty and nothing has been typed.
    EXPECT_TRUE(app.Queue.empty()) << c.Name;
    EXPECT_TRUE(viewer.Typed.empty()) << c.Name;
  }
}

TEST_F(LinesViewerTest, ContinueWorkLetsPaintingTimersMouseMovesAndKeyUpsThrough) {
  std::vector<std::string> seen;
  viewer.OnMouseMove = [&](TCustomControl&, TShiftState, int X, int Y) {
    seen.push_back("move " + std::to_string(X) + "," + std::to_string(Y));
  };
  viewer.OnKeyUp = [&](TCustomControl&, Word& Key, TShiftState) { seen.push_back("up " + std::to_string(Key)); };
  // Mouse coordinates travel packed in the message parameter, so the negative X checks that they
  // are unpacked as signed numbers.
  app.Post(&viewer, WM_MOUSEMOVE, 0, MakeMouseLParam(-20, 9000));  // outside the window
  app.Post(&viewer, WM_KEYUP, 'A', 1);
  viewer.InvalidateAll();
  EXPECT_TRUE(viewer.ContinueWork(0));
  EXPECT_EQ(seen, (std::vector<std::string>{"move -20,9000", "up 65"}));
  EXPECT_FALSE(host.HasInvalidRegion());  // painted while pumping
}

TEST_F(LinesViewerTest, TheAbortRequestDecidesWhetherTheCancelKeyCancels) {
  int asked = 0;
  // 6 and 7 are the Windows message box results for Yes and No. The handler gets a 0 to overwrite,
  // and only 6 cancels the work.
  int answer = 7;
  viewer.OnAbortRequest = [&](TLinesViewer&, int& Response) {
    EXPECT_EQ(Response, 0);
    ++asked;
    Response = answer;
  };
  app.Post(&viewer, WM_CHAR, 27, 1);
  EXPECT_TRUE(viewer.ContinueWork(0));  // "No"
  answer = 6;
  app.Post(&viewer, WM_CHAR, 27, 1);
  EXPECT_FALSE(viewer.ContinueWork(0));  // "Yes"
  EXPECT_EQ(asked, 2);
  EXPECT_TRUE(viewer.ContinueWork(0));  // nothing pending: nothing asked
  EXPECT_EQ(asked, 2);
}

TEST_F(LinesViewerTest, AQuitCancelsTheOperationAndIsStillSeenAfterwards) {
  app.Post(&viewer, WM_MOUSEMOVE, 0, 0);
  app.Post(nullptr, WM_QUIT, 3);
  app.Post(&viewer, WM_KEYDOWN, 'B', 1);
  viewer.EnterBusyMode(0);
  // Pumping stops at the quit, so the key-down behind it is neither dropped nor answered with a
  // beep. The quit is posted again with its exit code 3, because the main loop has to receive it
  // to end the program.
  EXPECT_FALSE(viewer.ContinueWork(1));
  viewer.ExitBusyMode();
  EXPECT_TRUE(Application().Terminated());
  ASSERT_EQ(app.Queue.size(), 2u);  // what followed the quit waits, and the quit behind it
  EXPECT_EQ(app.Queue[0].Message, static_cast<unsigned>(WM_KEYDOWN));
  EXPECT_EQ(app.Queue[1].Message, static_cast<unsigned>(WM_QUIT));
  EXPECT_EQ(app.Queue[1].WParam, 3u);
  EXPECT_TRUE(app.Beeps.empty());
}

TEST_F(LinesViewerTest, TheProgressHandlerSeesDoneAndMayCancel) {
  std::vector<Longint> done;
  viewer.OnProgressEvent = [&](TLinesViewer&, Longint Done, Longint Total, bool& Cancel) {
    EXPECT_EQ(Total, 50);
    done.push_back(Done);
    Cancel = Done >= 30;
  };
  viewer.EnterBusyMode(50);
  EXPECT_TRUE(viewer.ContinueWork(10));
  EXPECT_FALSE(viewer.ContinueWork(30));
  viewer.ExitBusyMode();
  // The 0 comes from entering and the 50 from leaving: ExitBusyMode reports the full total even
  // after a cancelled operation, so a progress display ends up complete.
  EXPECT_EQ(done, (std::vector<Longint>{0, 10, 30, 50}));
}

// ---------------------------------------------------------------------------------------------------
// Bad input

// After any input the view is consistent: the caret on a line of the text and within the window's
// reach, the top line within its bounds, the state word's busy bit clear.
void ExpectConsistent(const TModelViewer& v, const std::string& Context) {
  EXPECT_GE(v.GetCaretLine(), 0) << Context;
  // Together with the check above, this requires the last line to be at least 0, for an empty text
  // too.
  EXPECT_LE(v.GetCaretLine(), v.GetLastLine()) << Context;
  EXPECT_GE(v.GetCaretCol(), 0) << Context;
  EXPECT_GE(v.GetCaretX(), 0) << Context;
  EXPECT_GE(v.GetTopLine(), 0) << Context;
  // The top line may be one past the last line: in a window of one row the limit of SetTopLine is
  // the last line - 1 + 2.
  EXPECT_LE(v.GetTopLine(), std::max<Longint>(0, v.GetLastLine() + 1)) << Context;
  EXPECT_GE(v.GetLeftPixel(), 0) << Context;
  EXPECT_GE(v.GetLineHeight(), 1) << Context;
  EXPECT_GE(v.GetCharWidth(), 1) << Context;
  EXPECT_EQ(v.GetState() & stBusy, 0) << Context;
}

// Every key with every combination of Ctrl, Shift and Alt, with and without a pending prefix.
void PressEveryKey(TTestHost& Host, TModelViewer& V, const std::string& Context) {
  // The three bits of combo stand for Ctrl (1), Shift (2) and Alt (4), so 0 to 7 covers all
  // combinations, 5 being Ctrl+Alt.
  for (unsigned combo = 0; combo < 8; ++combo) {
    TShiftState shift;
    if ((combo & 1) != 0) shift.Include(ssCtrl);
    if ((combo & 2) != 0) shift.Include(ssShift);
    if ((combo & 4) != 0) shift.Include(ssAlt);
    for (int key = 0; key < 256; ++key) {
      if (key == 'Q' && combo == 1) continue;  // the prefix is covered by the next line
      Host.PressKey('Q', ssCtrl, 17);
      try {
        Host.PressKey(static_cast<Word>(key), shift, key);
      } catch (const EInternalError&) {
        // The editor's indices are unanswered at this level: pressing them is the undefined-key error.
      }
      // Sits outside the try block, so the view is also checked after a key whose command threw.
      ExpectConsistent(V, Context + " key " + std::to_string(key) + " combo " + std::to_string(combo));
    }
  }
}

TEST_F(LinesViewerTest, AnyKeyWithAnyModifiersKeepsTheViewConsistent) {
  viewer.SetCaretLine(50);
  PressEveryKey(host, viewer, "normal window");
  host.SetClientSize(0, 0);
  PressEveryKey(host, viewer, "zero-sized window");
  viewer.SetLines({});
  PressEveryKey(host, viewer, "empty text");
}

TEST_F(LinesViewerTest, RandomKeysAndMouseEventsAnywhereKeepTheViewConsistent) {
  // The fixed seed repeats the same events when the same build runs again, so the step number in a
  // failure message leads back to the event that caused it.
  std::mt19937 random(20240607);
  const Word keys[] = {VK_LEFT, VK_RIGHT, VK_UP, VK_DOWN, VK_PRIOR, VK_NEXT, VK_HOME, VK_END, VK_ESCAPE, 'Q'};
  viewer.SetLines(NumberedLines(300, 120));
  for (int i = 0; i < 3000; ++i) {
    // Ten of the fourteen values are keys, and one each is the mouse, a scroll bar, a new window
    // size and a zoom.
    const unsigned pick = random() % 14;
    TShiftState shift = TShiftState::FromBits(random() % 8 == 0 ? 0 : static_cast<unsigned>(random()) & 0x7);
    if (pick < 10) {
      host.PressKey(keys[pick], shift);
    } else if (pick == 10) {
      // From -2000 to 1999, so most events lie outside the window, as they do when the mouse is
      // captured and dragged away.
      const int x = static_cast<int>(random() % 4000) - 2000;
      const int y = static_cast<int>(random() % 4000) - 2000;
      const TMouseButton button = static_cast<TMouseButton>(random() % 3);
      switch (random() % 3) {
        case 0: host.MouseMove(x, y, shift); break;
        case 1: host.MouseDown(button, x, y, shift, random() % 2 == 0); break;
        default: host.MouseUp(button, x, y, shift); break;
      }
    } else if (pick == 11) {
      // Codes 0 to 8 run from SB_LINEUP to SB_ENDSCROLL, and positions go up to 39999, more than a
      // signed 16-bit number can hold.
      host.ScrollBarAction(random() % 2, static_cast<Word>(random() % 9), static_cast<int>(random() % 40000));
    } else if (pick == 12) {
      host.SetClientSize(static_cast<int>(random() % 700), static_cast<int>(random() % 500));
    } else {
      viewer.SetZoom(static_cast<int>(random() % 5) - 2);
    }
    // Painting only now and then lets invalid areas pile up across scrolls and size changes, so
    // pending painting meets a view that has changed since.
    if (i % 97 == 0) host.PaintPending();
    ExpectConsistent(viewer, "step " + std::to_string(i));
  }
}

TEST_F(LinesViewerTest, AOnePointFontInATinyWindowStillMeasuresAtLeastOnePixel) {
  // The line height and character width serve as divisors, for instance when rows are counted, so
  // rounding a tiny font down to 0 pixels would be fatal.
  viewer.Font().SetSize(1);
  host.SetClientSize(3, 1);
  EXPECT_GE(viewer.GetLineHeight(), 1);
  EXPECT_GE(viewer.GetCharWidth(), 1);
  viewer.SetCaretLine(60);
  viewer.SetCaretColumn(9);
  host.PaintPending();
  ExpectConsistent(viewer, "one-point font");
}

TEST_F(LinesViewerTest, WithoutAWindowNothingIsMeasuredOrPushed) {
  TModelViewer alone;
  alone.SetLines(NumberedLines(10));
  // Lines, caret and top line can be set before a window exists and are kept. Only measuring
  // waits, which is why the line height is still 1 in spite of the zoom.
  alone.SetZoom(1);
  alone.SetCaretLine(5);
  alone.SetTopLine(3);
  EXPECT_EQ(alone.GetLineHeight(), 1);
  EXPECT_EQ(alone.GetCaretLine(), 5);
  // Invalidating and pumping messages must simply do nothing harmful here, as there is no window
  // to pass them on to.
  alone.InvalidateRows(0, 4);
  EXPECT_TRUE(alone.ContinueWork(0));
}

}  // namespace
