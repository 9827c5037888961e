#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_host.h"
#include "view/lines_viewer.h"
#include "view/model_viewer.h"

namespace {

// Three lines of words, then numbered lines up to line 99.
std::vector<std::string> WordLines() {
  std::vector<std::string> lines = {"alpha beta  gamma", "delta epsilon", "zeta"};
  for (int i = 3; i < 100; ++i) {
    std::string line = "line " + std::to_string(i);
    line.resize(10, '.');
    lines.push_back(line);
  }
  return lines;
}

// A 640 x 400 window of 80 x 25 cells; characters are 8 x 16 pixels, so column C of a line starts at
// window X = LeftMargin + 8 C - LeftPixel.
class MouseSelectionTest : public ::testing::Test {
 protected:
  MouseSelectionTest() {
    viewer.SetLines(WordLines());
    host.PaintPending();
    host.Invalidations.clear();
  }

  // A point a little inside the cell of column Col on line Line.
  int XOf(Longint Col) const {
    return static_cast<int>(viewer.GetLeftMargin() + Col * 8 - viewer.GetLeftPixel()) + 2;
  }
  int YOf(Longint Line) const { return static_cast<int>((Line - viewer.GetTopLine()) * 16) + 4; }
  void Press(Longint Col, Longint Line, TShiftState Shift = {}, bool Double = false) {
    host.MouseDown(mbLeft, XOf(Col), YOf(Line), Shift, Double);
  }
  void Move(Longint Col, Longint Line) { host.MouseMove(XOf(Col), YOf(Line)); }
  void Release(Longint Col, Longint Line, TShiftState Shift = {}) {
    host.MouseUp(mbLeft, XOf(Col), YOf(Line), Shift);
  }
  void Click(Longint Col, Longint Line, TShiftState Shift = {}) {
    Press(Col, Line, Shift);
    Release(Col, Line, Shift);
  }
  // As the window system delivers it: a press, then the second press as a double click.
  void DoubleClick(Longint Col, Longint Line) {
    Click(Col, Line);
    Press(Col, Line, {}, true);
    Release(Col, Line);
  }
  void ExpectSelection(TTextPos Start, TTextPos End, TSelModes Mode, const std::string& Context = "") {
    EXPECT_EQ(viewer.GetSelStart(), Start) << Context;
    EXPECT_EQ(viewer.GetSelEnd(), End) << Context;
    EXPECT_EQ(viewer.GetSelMode(), Mode) << Context;
  }
  bool Selecting() const { return (viewer.GetState() & stMouseSelect) != 0; }
  bool TimerRuns(unsigned Id) const { return host.Timers.count(Id) != 0; }

  TTestApplication app;
  TModelViewer viewer;
  TTestHost host{viewer, 640, 400};
};

// ---------------------------------------------------------------------------------------------------
// Clicks and stream selection

TEST_F(MouseSelectionTest, AClickPlacesTheCaretTakesFocusAndHoldsTheMouseUntilTheRelease) {
  Press(3, 1);
  EXPECT_EQ(viewer.GetCaretLine(), 1);
  EXPECT_EQ(viewer.GetCaretCol(), 3);
  EXPECT_TRUE(host.FocusOn);
  EXPECT_TRUE(host.Captured);
  EXPECT_TRUE(Selecting());
  ExpectSelection({3, 1}, {3, 1}, slStream);
  EXPECT_EQ(viewer.GetState() & stSelection, 0);
  Release(3, 1);
  EXPECT_FALSE(host.Captured);
  EXPECT_FALSE(Selecting());
  EXPECT_EQ(viewer.GetSelMode(), slNone);  // nothing was selected
  EXPECT_EQ(viewer.GetAnchor(), (TTextPos{3, 1}));

  // Other buttons neither move the caret nor capture.
  host.MouseDown(mbRight, XOf(8), YOf(2));
  host.MouseUp(mbRight, XOf(8), YOf(2));
  host.MouseDown(mbMiddle, XOf(8), YOf(2));
  EXPECT_EQ(viewer.GetCaretLine(), 1);
  EXPECT_FALSE(host.Captured);
  EXPECT_FALSE(Selecting());
}

TEST_F(MouseSelectionTest, DraggingSelectsAStreamAndRepaintsOnlyTheMovingEnd) {
  Press(2, 0);
  host.Invalidations.clear();
  Move(6, 0);  // along the row: just the span between the old and the new end
  ExpectSelection({2, 0}, {6, 0}, slStream);
  EXPECT_NE(viewer.GetState() & stSelection, 0);
  ASSERT_EQ(host.Invalidations.size(), 1u);
  EXPECT_EQ(host.Invalidations[0].Rect, (TRect{16, 0, 48, 16}));

  host.Invalidations.clear();
  Move(3, 2);  // to another row: the rows between
  ExpectSelection({2, 0}, {3, 2}, slStream);
  ASSERT_EQ(host.Invalidations.size(), 1u);
  EXPECT_EQ(host.Invalidations[0].Rect, (TRect{0, 0, 640, 48}));

  host.Invalidations.clear();
  Move(1, 0);  // before the anchor: the selection turns around it and is repainted whole
  ExpectSelection({1, 0}, {2, 0}, slStream);
  ASSERT_FALSE(host.Invalidations.empty());
  EXPECT_EQ(host.Invalidations.back().Rect, (TRect{0, 0, 640, 400}));

  // Less than a character width from the caret on its row changes nothing.
  host.Invalidations.clear();
  host.MouseMove(XOf(1) + 5, YOf(0));
  EXPECT_EQ(viewer.GetCaretCol(), 1);
  ExpectSelection({1, 0}, {2, 0}, slStream);
  EXPECT_TRUE(host.Invalidations.empty());

  Release(1, 0);
  ExpectSelection({1, 0}, {2, 0}, slStream);  // a real selection stays
  EXPECT_FALSE(host.Captured);
}

TEST_F(MouseSelectionTest, AltDragMakesAColumnBlockThatMayReachBeyondShortLines) {
  viewer.SetLines({"0123456789", "01", "0123456789"});
  Press(5, 0, ssAlt);
  ExpectSelection({5, 0}, {5, 0}, slColumn);
  host.Invalidations.clear();
  Move(2, 2);  // up-left of the anchor: columns in ascending order
  ExpectSelection({2, 0}, {5, 2}, slColumn);
  EXPECT_EQ(host.Invalidations.back().Rect, (TRect{0, 0, 640, 400}));
  Move(3, 1);  // down-left
  ExpectSelection({3, 0}, {5, 1}, slColumn);
  Move(7, 1);  // beyond the end of "01": the column under the pointer
  ExpectSelection({5, 0}, {7, 1}, slColumn);
  EXPECT_EQ(viewer.GetCaretCol(), 2);
  Release(7, 1);
  ExpectSelection({5, 0}, {7, 1}, slColumn);
}

// Window managers take a plain Alt+drag for moving windows: Alt with Shift or Ctrl selects the same
// block, and Block Selection makes plain drags select blocks.
TEST_F(MouseSelectionTest, EveryColumnGestureSelectsTheSameBlock) {
  struct Case {
    const char* Name;
    TShiftState Shift;
    bool BlockSelection;
  } cases[] = {
      {"Alt", ssAlt, false},
      {"Shift+Alt", {ssShift, ssAlt}, false},
      {"Ctrl+Alt", {ssCtrl, ssAlt}, false},
      {"plain drag in Block Selection", {}, true},
  };
  for (const Case& c : cases) {
    viewer.SetLines({"0123456789", "01", "0123456789"});
    viewer.BlockSelection = c.BlockSelection;
    viewer.SetCaretColumn(8);  // a Shift+Alt press starts at the press, not at the caret
    Press(5, 0, c.Shift);
    Move(2, 2);
    Release(2, 2, c.Shift);
    ExpectSelection({2, 0}, {5, 2}, slColumn, c.Name);
  }
  viewer.BlockSelection = false;
  Click(4, 1, ssShift);  // and without it Shift+click still extends as a stream
  EXPECT_EQ(viewer.GetSelMode(), slStream);
}

TEST_F(MouseSelectionTest, ShiftAltArrowsAndShiftArrowsInBlockSelectionExtendAColumnBlock) {
  viewer.SetLines({"0123456789", "0123456789", "0123456789"});
  struct Case {
    const char* Name;
    TShiftState Shift;
    bool BlockSelection;
    TSelModes Mode;
  } cases[] = {
      {"Shift+Alt", {ssShift, ssAlt}, false, slColumn},
      {"Shift in Block Selection", ssShift, true, slColumn},
      {"Shift", ssShift, false, slStream},
  };
  for (const Case& c : cases) {
    viewer.BlockSelection = c.BlockSelection;
    Click(2, 0);
    host.LiveShift = c.Shift;
    host.KeyDown(VK_RIGHT, c.Shift);
    host.KeyDown(VK_RIGHT, c.Shift);
    host.KeyDown(VK_DOWN, c.Shift);
    host.LiveShift = {};
    ExpectSelection({2, 0}, {4, 1}, c.Mode, c.Name);
  }
}

TEST_F(MouseSelectionTest, ShiftClickExtendsFromTheCaretOrTheExistingSelection) {
  viewer.SetCaretColumn(2);  // placed from the keyboard, nothing selected
  Click(4, 1, ssShift);
  ExpectSelection({2, 0}, {4, 1}, slStream);
  Click(1, 0, ssShift);  // before the anchor
  ExpectSelection({1, 0}, {2, 0}, slStream);

  Click(8, 1);  // a plain click ends it; Shift+click then extends from there
  EXPECT_EQ(viewer.GetSelMode(), slNone);
  Press(3, 2, ssShift);
  ExpectSelection({8, 1}, {3, 2}, slStream);
  Move(1, 1);  // and dragging goes on from the same anchor
  ExpectSelection({1, 1}, {8, 1}, slStream);
  Release(1, 1);
  ExpectSelection({1, 1}, {8, 1}, slStream);
}

// ---------------------------------------------------------------------------------------------------
// Click series

TEST_F(MouseSelectionTest, ADoubleClickSelectsTheWordAloneOrWithItsTrailingBlanks) {
  DoubleClick(7, 0);  // in "beta", followed by two blanks
  ExpectSelection({6, 0}, {10, 0}, slWord);
  EXPECT_EQ(viewer.GetClickCount(), 1);
  EXPECT_NE(viewer.GetState() & stSelection, 0);
  EXPECT_EQ(host.Timers[TLinesViewer::ClickSeriesTimerId], 500u);

  host.FireTimer(TLinesViewer::ClickSeriesTimerId);
  viewer.DoubleClickMode = dcWordAndSpaces;
  DoubleClick(2, 1);  // in "delta"
  ExpectSelection({0, 1}, {6, 1}, slWord);
  DoubleClick(7, 0);
  ExpectSelection({6, 0}, {12, 0}, slWord);
}

TEST_F(MouseSelectionTest, DraggingAfterADoubleClickSelectsWholeWords) {
  Click(7, 0);
  Press(7, 0, {}, true);
  Move(14, 0);  // into "gamma": up to its end
  ExpectSelection({6, 0}, {17, 0}, slWord);
  Move(2, 0);  // back into "alpha": from its start to the end of the first word
  ExpectSelection({0, 0}, {10, 0}, slWord);
  Move(2, 1);  // down again: the first word's start is the anchor
  ExpectSelection({6, 0}, {5, 1}, slWord);
  Release(2, 1);
  ExpectSelection({6, 0}, {5, 1}, slWord);
  EXPECT_FALSE(host.Captured);
}

TEST_F(MouseSelectionTest, ADoubleClickInTheLeftMarginBandSelectsTheWholeText) {
  viewer.SetLeftMargin(16);
  host.MouseDown(mbLeft, 5, YOf(1));
  host.MouseUp(mbLeft, 5, YOf(1));
  host.MouseDown(mbLeft, 5, YOf(1), {}, true);
  host.MouseUp(mbLeft, 5, YOf(1));
  ExpectSelection({0, 0}, {10, 99}, slStream);
  EXPECT_EQ(viewer.GetCaretLine(), 99);
}

TEST_F(MouseSelectionTest, TheThirdClickSelectsTheLineAndTheFourthCountsAsAParagraphClick) {
  DoubleClick(7, 0);
  Press(8, 0);  // third click, inside the word
  EXPECT_EQ(viewer.GetClickCount(), 2);
  ExpectSelection({6, 0}, {10, 0}, slWord);  // the word stays until the release
  Release(8, 0);
  ExpectSelection({0, 0}, {17, 0}, slStream);
  EXPECT_FALSE(host.Captured);
  Press(8, 0, {}, true);  // fourth click: the text viewer selects the paragraph on its release
  EXPECT_EQ(viewer.GetClickCount(), 3);
  Release(8, 0);
  EXPECT_EQ(viewer.GetClickCount(), 3);

  // Qt delivers a plain press before each double click; the series counts the same.
  host.FireTimer(TLinesViewer::ClickSeriesTimerId);
  Click(2, 1);
  Press(2, 1);
  Press(2, 1, {}, true);
  Release(2, 1);
  ExpectSelection({0, 1}, {5, 1}, slWord);
  Click(3, 1);
  ExpectSelection({0, 1}, {13, 1}, slStream);
  Press(3, 1);
  Press(3, 1, {}, true);
  EXPECT_EQ(viewer.GetClickCount(), 3);
  Release(3, 1);
}

TEST_F(MouseSelectionTest, AClickAfterTheDoubleClickTimeOrOutsideTheSelectionStartsAfresh) {
  DoubleClick(7, 0);
  ASSERT_TRUE(host.FireTimer(TLinesViewer::ClickSeriesTimerId));
  EXPECT_EQ(viewer.GetClickCount(), 0);
  EXPECT_FALSE(TimerRuns(TLinesViewer::ClickSeriesTimerId));
  Press(8, 0);  // inside the word, but too late: a plain click
  ExpectSelection({8, 0}, {8, 0}, slStream);
  Release(8, 0);
  EXPECT_EQ(viewer.GetSelMode(), slNone);

  DoubleClick(7, 0);
  Click(2, 1);  // in time, but elsewhere
  EXPECT_EQ(viewer.GetClickCount(), 0);
  EXPECT_EQ(viewer.GetSelMode(), slNone);
  EXPECT_EQ(viewer.GetCaretLine(), 1);
}

TEST_F(MouseSelectionTest, PointsInTheSelectionIncludeBothEnds) {
  struct TCase {
    TTextPos Start, End;
    TSelModes Mode;
    TTextPos Point;
    bool Inside;
  };
  const TCase cases[] = {
      {{2, 0}, {5, 1}, slStream, {2, 0}, true},   {{2, 0}, {5, 1}, slStream, {1, 0}, false},
      {{2, 0}, {5, 1}, slStream, {9, 0}, true},   {{2, 0}, {5, 1}, slStream, {5, 1}, true},
      {{2, 0}, {5, 1}, slStream, {6, 1}, false},  {{2, 0}, {5, 2}, slColumn, {1, 1}, false},
      {{2, 0}, {5, 2}, slColumn, {5, 1}, true},   {{2, 0}, {5, 2}, slColumn, {3, 3}, false},
      {{2, 0}, {5, 1}, slWord, {4, 1}, true},     {{2, 0}, {2, 0}, slNone, {2, 0}, false},
  };
  for (const TCase& c : cases) {
    viewer.SetCaretLine(c.Point.Line);  // columns are measured on the caret line
    viewer.SetSel(c.Start, c.End, c.Mode);
    EXPECT_EQ(viewer.IsPointInSelection(XOf(c.Point.Col) - 2, YOf(c.Point.Line)), c.Inside)
        << c.Point.Col << "," << c.Point.Line << " mode " << c.Mode;
  }
}

// ---------------------------------------------------------------------------------------------------
// Automatic scrolling

TEST_F(MouseSelectionTest, HoldingTheButtonOutsideTheWindowScrollsFasterWithDistance) {
  viewer.AutoScroll = true;
  Press(2, 5);
  EXPECT_EQ(host.Timers[TLinesViewer::AutoScrollTimerId], 100u);
  host.MouseMove(XOf(2), 400 + 45);  // 45 pixels below the window: row 27
  EXPECT_EQ(viewer.GetTopLine(), 3);
  ASSERT_TRUE(host.FireTimer(TLinesViewer::AutoScrollTimerId));
  EXPECT_EQ(viewer.GetCaretLine(), 30);
  EXPECT_EQ(viewer.GetTopLine(), 6);
  EXPECT_EQ(host.Timers[TLinesViewer::AutoScrollTimerId], 33u);  // 100 div 3
  ExpectSelection({2, 5}, {2, 30}, slStream);

  struct TCase {
    int X, Y;
    unsigned Interval;
  };
  const TCase cases[] = {{20, 200, 100}, {-1, 200, 100}, {-60, 200, 25}, {700, 200, 25}, {20, 400 + 200, 9}};
  for (const TCase& c : cases) {
    host.MouseMove(c.X, c.Y);
    host.FireTimer(TLinesViewer::AutoScrollTimerId);
    EXPECT_EQ(host.Timers[TLinesViewer::AutoScrollTimerId], c.Interval) << c.X << "," << c.Y;
  }

  // Just above the window is a row above it: the move and each tick scroll up one line.
  const Longint top = viewer.GetTopLine();
  ASSERT_GE(top, 2);
  host.MouseMove(XOf(2), -1);
  host.FireTimer(TLinesViewer::AutoScrollTimerId);
  EXPECT_EQ(viewer.GetTopLine(), top - 2);
  EXPECT_EQ(viewer.GetCaretLine(), top - 2);

  host.MouseUp(mbLeft, XOf(2), -1);
  EXPECT_FALSE(TimerRuns(TLinesViewer::AutoScrollTimerId));
  EXPECT_FALSE(host.Captured);
  ExpectSelection({2, 5}, {2, top - 2}, slStream);

  viewer.AutoScroll = false;
  Press(2, 10);
  EXPECT_FALSE(TimerRuns(TLinesViewer::AutoScrollTimerId));
  Release(2, 10);
}

// ---------------------------------------------------------------------------------------------------
// Margins

TEST_F(MouseSelectionTest, TheLeftMarginLineIsDraggedWithADottedLineAndKeepsTheCaretsOffset) {
  viewer.SetLeftMargin(24);
  viewer.SetCaretLine(1);
  viewer.SetCaretColumn(4);
  host.PaintPending();
  host.MouseMove(24, 50);
  EXPECT_EQ(viewer.GetCursorState() & csMarginLine, csMarginLine);
  EXPECT_EQ(host.CursorShape, crHSplit);
  host.MouseDown(mbLeft, 24, 50);
  EXPECT_TRUE(viewer.MarginDragRunning());
  EXPECT_NE(viewer.GetState() & stDragging, 0);
  EXPECT_FALSE(Selecting());
  EXPECT_TRUE(host.Captured);
  for (int row = 0; row < 25; ++row) EXPECT_EQ(host.Screen.CellAt(3, row), '|') << row;

  host.MouseMove(40, 300);
  EXPECT_EQ(viewer.GetLeftMargin(), 40);
  EXPECT_EQ(viewer.GetCaretLine(), 1);
  EXPECT_EQ(viewer.GetCaretCol(), 4);
  EXPECT_EQ(host.Screen.Row(0).substr(0, 5), "     ");  // repainted with the new margin
  for (int row = 0; row < 25; ++row) EXPECT_EQ(host.Screen.CellAt(5, row), '|') << row;
  EXPECT_EQ(host.CursorShape, crHSplit);

  host.MouseMove(-50, 300);  // the margin stops at 0 and follows again when the pointer comes back
  EXPECT_EQ(viewer.GetLeftMargin(), 0);
  EXPECT_EQ(host.CursorShape, crHSplit);
  host.MouseMove(32, 300);
  EXPECT_EQ(viewer.GetLeftMargin(), 32);

  host.MouseUp(mbLeft, 32, 300);
  EXPECT_FALSE(viewer.MarginDragRunning());
  EXPECT_EQ(viewer.GetState() & stDragging, 0);
  EXPECT_FALSE(host.Captured);
  EXPECT_EQ(viewer.GetSelMode(), slNone);
  host.PaintPending();
  EXPECT_EQ(host.Screen.Row(0), "    alpha beta  gamma");  // the dotted line is gone

  host.MouseMove(10, 50);  // over the margin band
  EXPECT_EQ(host.CursorShape, crArrow);
  host.MouseMove(100, 50);
  EXPECT_EQ(host.CursorShape, crIBeam);
}

TEST_F(MouseSelectionTest, TheRightMarginLineIsDraggableOnlyWhereTheViewAllowsIt) {
  viewer.SetRightMargin(20);  // its line at 620
  host.MouseMove(620, 50);
  EXPECT_EQ(viewer.GetCursorState() & (csMarginLine | csMarginBand), 0);
  host.MouseDown(mbLeft, 620, 50);
  EXPECT_FALSE(viewer.MarginDragRunning());
  host.MouseUp(mbLeft, 620, 50);

  viewer.RightMarginDraggable = true;
  host.MouseMove(630, 50);
  EXPECT_EQ(host.CursorShape, crArrow);  // the band right of the line
  host.MouseMove(620, 50);
  EXPECT_EQ(host.CursorShape, crHSplit);
  host.MouseDown(mbLeft, 620, 50);
  host.MouseMove(600, 50);
  EXPECT_EQ(viewer.GetRightMargin(), 40);
  EXPECT_EQ(viewer.GetLeftMargin(), 0);
  host.MouseMove(700, 50);  // never below one pixel
  EXPECT_EQ(viewer.GetRightMargin(), 1);
  host.MouseUp(mbLeft, 700, 50);
  EXPECT_FALSE(viewer.MarginDragRunning());

  viewer.SetRightMargin(0);
  EXPECT_EQ(viewer.GetRightMargin(), 1);
  viewer.SetLeftMargin(1000);
  EXPECT_EQ(viewer.GetLeftMargin(), 638);
}

TEST_F(MouseSelectionTest, WithoutDragMarginAPressOnTheMarginLinePlacesTheCaret) {
  viewer.DragMargin = false;
  viewer.SetLeftMargin(24);
  host.MouseMove(24, 20);
  EXPECT_EQ(host.CursorShape, crIBeam);
  host.MouseDown(mbLeft, 24, 20);
  EXPECT_FALSE(viewer.MarginDragRunning());
  EXPECT_TRUE(Selecting());
  EXPECT_EQ(viewer.GetCaretLine(), 1);
  host.MouseUp(mbLeft, 24, 20);
}

TEST_F(MouseSelectionTest, TheCursorStaysWhileSelectingAndFollowsThePointerAfterwards) {
  viewer.SetLeftMargin(24);
  Press(3, 1);
  host.MouseMove(10, YOf(1));  // into the margin band
  EXPECT_EQ(host.CursorShape, crIBeam);
  EXPECT_EQ(viewer.GetCaretCol(), 0);
  host.MouseUp(mbLeft, 10, YOf(1));
  EXPECT_EQ(host.CursorShape, crArrow);
  ExpectSelection({0, 1}, {3, 1}, slStream);
}

// ---------------------------------------------------------------------------------------------------
// Cancelling and bad input

TEST_F(MouseSelectionTest, CancelModeEndsASelectionOrAMarginDragWhereItStands) {
  viewer.AutoScroll = true;
  Press(2, 0);
  Move(6, 0);
  host.Send(WM_CANCELMODE);
  EXPECT_FALSE(host.Captured);
  EXPECT_FALSE(Selecting());
  EXPECT_FALSE(TimerRuns(TLinesViewer::AutoScrollTimerId));
  ExpectSelection({2, 0}, {6, 0}, slStream);
  Move(9, 1);  // no longer selecting
  ExpectSelection({2, 0}, {6, 0}, slStream);
  Release(9, 1);
  ExpectSelection({2, 0}, {6, 0}, slStream);

  Press(4, 2);  // an empty selection is dropped
  host.Send(WM_CANCELMODE);
  EXPECT_EQ(viewer.GetSelMode(), slNone);

  viewer.SetLeftMargin(24);
  host.MouseMove(24, 50);
  host.MouseDown(mbLeft, 24, 50);
  host.Send(WM_CANCELMODE);
  EXPECT_FALSE(viewer.MarginDragRunning());
  EXPECT_EQ(viewer.GetState() & stDragging, 0);
  EXPECT_FALSE(host.Captured);
}

// The view after any mouse input: caret on a line of the text, scrolling within bounds, and once the
// buttons are up nothing held: no capture, no selecting or dragging bit, no autoscroll timer.
void ExpectReleased(const TModelViewer& V, const TTestHost& Host, const std::string& Context) {
  EXPECT_GE(V.GetCaretLine(), 0) << Context;
  EXPECT_LE(V.GetCaretLine(), V.GetLastLine()) << Context;
  EXPECT_GE(V.GetCaretCol(), 0) << Context;
  EXPECT_GE(V.GetCaretX(), 0) << Context;
  EXPECT_GE(V.GetTopLine(), 0) << Context;
  EXPECT_LE(V.GetTopLine(), V.GetLastLine() + 1) << Context;
  EXPECT_GE(V.GetLeftPixel(), 0) << Context;
  EXPECT_GE(V.GetLeftMargin(), 0) << Context;
  EXPECT_GE(V.GetRightMargin(), 0) << Context;
  EXPECT_FALSE(Host.Captured) << Context;
  EXPECT_EQ(V.GetState() & (stMouseSelect | stDragging), 0) << Context;
  EXPECT_EQ(Host.Timers.count(TLinesViewer::AutoScrollTimerId), 0u) << Context;
  if (V.GetSelMode() != slNone) {
    EXPECT_FALSE(IsBefore(V.GetSelEnd(), V.GetSelStart())) << Context;
  }
  if (V.GetSelMode() == slColumn) {
    EXPECT_LE(V.GetSelStart().Col, V.GetSelEnd().Col) << Context;
  }
}

TEST_F(MouseSelectionTest, PointsFarOutsideTheWindowAndAZeroSizedWindowKeepTheViewConsistent) {
  viewer.AutoScroll = true;
  viewer.RightMarginDraggable = true;
  const TPoint points[] = {{-30000, -30000}, {30000, 30000}, {-1, 5000}, {5000, -1}, {0, 0}, {320, 200}};
  const TShiftState shifts[] = {{}, ssShift, ssAlt};
  for (int size = 0; size < 2; ++size) {
    if (size == 1) host.SetClientSize(0, 0);
    for (const TPoint& from : points) {
      for (const TPoint& to : points) {
        for (const TShiftState& shift : shifts) {
          for (bool dbl : {false, true}) {
            const std::string context = std::to_string(size) + ": " + std::to_string(from.X) + "," +
                                        std::to_string(from.Y) + " -> " + std::to_string(to.X) + "," +
                                        std::to_string(to.Y) + " shift " + std::to_string(shift.Bits()) +
                                        (dbl ? " double" : "");
            host.MouseMove(from.X, from.Y);
            host.MouseDown(mbLeft, from.X, from.Y, shift, dbl);
            host.MouseMove(to.X, to.Y);
            host.FireTimer(TLinesViewer::AutoScrollTimerId);
            host.FireTimer(TLinesViewer::AutoScrollTimerId);
            host.MouseUp(mbLeft, to.X, to.Y, shift);
            ExpectReleased(viewer, host, context);
          }
        }
      }
    }
    host.PaintPending();
  }
}

}  // namespace
