#include "view/text_viewer.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_printer.h"
#include "view/text_viewer_fixture.h"

namespace {

std::string Repeat(const std::string& S, int Times) {
  std::string out;
  for (int i = 0; i < Times; ++i) out += S;
  return out;
}

// "line 0\nline 1\n..." with Count lines.
std::string NumberedLines(int Count) {
  std::string text;
  for (int i = 0; i < Count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

class TextViewerTest : public ::testing::Test {
 protected:
  TViewerWindow w;
  TTestTextViewer& viewer = w.viewer;
  TTestHost& host = w.host;
};

// ---------------------------------------------------------------------------------------------------
// What the window shows

TEST_F(TextViewerTest, ShowsTextWithTabsAndAFormFeedLineAsALabelledBar) {
  w.Show("one\ttwo\n\fthree\n");
  EXPECT_EQ(w.Row(0), "one     two");
  const std::string bar = w.Row(1);
  ASSERT_EQ(bar.size(), 80u);
  EXPECT_EQ(bar.substr(0, 35), std::string(35, '-'));
  EXPECT_EQ(bar.substr(35, 10), "Page Break");
  EXPECT_EQ(bar.substr(45), std::string(35, '-'));
  EXPECT_EQ(w.Row(2), "three");
  EXPECT_EQ(w.Row(3), "");
}

TEST_F(TextViewerTest, LineBreakMarksShowWhereLinesEndAndWhereTheTextEnds) {
  viewer.SetShowLineBreaks(true);
  w.Show("ab\r\ncd");
  EXPECT_EQ(w.Row(0), "ab\xB6");
  EXPECT_EQ(w.Row(1), "cd\xA4");

  // A final line break leaves an empty last line, which carries the end mark; a line ended by a form
  // feed and a soft-wrapped line carry none.
  viewer.SetWrapMode(opAbsoluteWrap);
  viewer.SetMaxLineLength(4);
  w.Show("ab\fword word\r\n");
  EXPECT_EQ(w.Row(0), "ab");
  EXPECT_EQ(w.Row(1).substr(35, 10), "Page Break");
  EXPECT_EQ(w.Row(2), "word");
  EXPECT_EQ(w.Row(3), "word\xB6");
  EXPECT_EQ(w.Row(4), "\xA4");
}

TEST_F(TextViewerTest, SoftPageBreakLinesFollowShowPageBreaksButHardBarsAlwaysShow) {
  viewer.SetLinesPerPage(3);
  w.Show("a\nb\nc\nd\ne\n\ff\n");
  w.LayOut();
  const std::string dashes(80, '-');
  struct TCase {
    TPageBreakDisplayModes Mode;
    TWrapModes Wrap;
    bool SoftShown;
  };
  for (const TCase c : {TCase{pbAlways, opWrapScreenWidth, true}, TCase{pbNever, opWrapScreenWidth, false},
                        TCase{pbWYSIWYG, opWrapScreenWidth, false}, TCase{pbWYSIWYG, opPrinter, true}}) {
    SCOPED_TRACE(c.Mode * 10 + c.Wrap);
    viewer.SetWrapMode(c.Wrap);
    viewer.SetShowPageBreaks(c.Mode);
    host.Screen.ClearGrid();
    host.InvalidateRect(nullptr, false);
    host.PaintPending();
    // Line 3 starts page 2 by count: its top edge carries the dotted line (the grid shows it over the
    // row); line 5 is the form feed bar, which starts page 3.
    EXPECT_EQ(w.Row(2), "c");
    EXPECT_EQ(w.Row(3), c.SoftShown ? dashes : "d");
    EXPECT_EQ(w.Row(5).substr(35, 10), "Page Break");
  }
  EXPECT_EQ(viewer.GetPageCount(), 3);
}

TEST_F(TextViewerTest, TheSelectionIsInvertedRowByRow) {
  w.Show("alpha\nbeta gamma\n\fdelta\n");
  viewer.SetSel(TTextPos{2, 0}, TTextPos{3, 3}, slStream);
  host.InvalidateRect(nullptr, false);
  host.PaintPending();
  EXPECT_EQ(w.Inverted(0), "  ###");
  EXPECT_EQ(w.Inverted(1), std::string(10, '#'));
  EXPECT_EQ(w.Inverted(2), std::string(80, '#'));  // the bar is selected across the window
  EXPECT_EQ(w.Inverted(3), "###");
  EXPECT_EQ(w.Inverted(4), "");

  // With line-break marks the selection covers the mark of every line it runs through.
  viewer.SetShowLineBreaks(true);
  host.PaintPending();
  EXPECT_EQ(w.Inverted(0), "  ####");

  // A column block: the same columns on every row, also beyond a line's end.
  viewer.SetSel(TTextPos{1, 0}, TTextPos{7, 1}, slColumn);
  host.InvalidateRect(nullptr, false);
  host.PaintPending();
  EXPECT_EQ(w.Inverted(0), " ######");
  EXPECT_EQ(w.Inverted(1), " ######");
  EXPECT_EQ(w.Inverted(2), "");
}

TEST_F(TextViewerTest, MarginBandsStayBlankAndTextStartsAtTheLeftMargin) {
  w.Show("margin text\n");
  viewer.SetLeftMargin(16);
  viewer.SetRightMargin(80);
  host.PaintPending();
  EXPECT_EQ(w.Row(0), "  margin text");
  // The wrap width leaves out both margins.
  EXPECT_EQ(viewer.TextStore()->MaxWidth, 640 - 1 - 16 - 80);
}

// ---------------------------------------------------------------------------------------------------
// Wrap modes

TEST_F(TextViewerTest, EachWrapModeGivesTheStoreItsLineWidth) {
  TTestPrinter printer(300);
  SetPrinter(&printer);
  viewer.PrinterChanged();
  w.Show(Repeat("word ", 40) + "\n");
  struct TCase {
    TWrapModes Mode;
    int MaxLineLength;
    Longint StoreWidth;
    const char* FirstRow;
  };
  // The printer: 8.5 inches at 300 dpi less 0.5 inch on either side; its 12-point font is 50 pixels wide
  // per character, so 45 characters fit (its line is the same count of display characters).
  const TCase cases[] = {
      {opNone, 0, 32767, nullptr},
      {opWrapScreenWidth, 0, 639, nullptr},
      {opAbsoluteWrap, 12, 96, "word word"},
      {opAbsoluteWrap, 0, 0, nullptr},
      {opPrinter, 0, 2250, nullptr},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Mode * 100 + c.MaxLineLength);
    viewer.SetWrapMode(c.Mode);
    viewer.SetMaxLineLength(c.MaxLineLength);
    host.PaintPending();
    EXPECT_EQ(viewer.TextStore()->MaxWidth, c.StoreWidth);
    if (c.FirstRow != nullptr) { EXPECT_EQ(w.Row(0), c.FirstRow); }
  }
  viewer.SetWrapMode(opNone);
  w.LayOut();
  EXPECT_EQ(viewer.GetLastLine(), 1);  // one line and the empty one after its line break
  viewer.SetWrapMode(opWrapScreenWidth);
  w.LayOut();
  EXPECT_EQ(viewer.GetLastLine(), 3);  // 200 characters at 79 per row: 3 rows, then the empty line
  EXPECT_EQ(w.Row(0) + " ", Repeat("word ", 16));
  SetPrinter(nullptr);
}

TEST_F(TextViewerTest, ToggleWrapModeCyclesThroughTheFourModesAndReportsEachChange) {
  w.Show("text\n");
  int changes = 0;
  viewer.OnWrapModeChange = [&](TTextViewer&) { ++changes; };
  viewer.SetWrapMode(opPrinter);
  changes = 0;
  std::vector<TWrapModes> seen;
  for (int i = 0; i < 4; ++i) {
    viewer.ToggleWrapMode();
    seen.push_back(viewer.GetWrapMode());
  }
  EXPECT_EQ(seen, (std::vector<TWrapModes>{opNone, opWrapScreenWidth, opAbsoluteWrap, opPrinter}));
  EXPECT_EQ(changes, 4);
}

TEST_F(TextViewerTest, ChangingTheWrapModeKeepsTheCaretAndTheSelectionOnTheirText) {
  const std::string text = Repeat("abcdefghij ", 30) + "\n" + "tail\n";
  w.Show(text);
  viewer.SetWrapMode(opNone);
  viewer.MoveCaretToOffset(200, false);
  viewer.SetSel(viewer.OffsetToTextPos(150), viewer.OffsetToTextPos(250), slStream);
  viewer.SetWrapMode(opAbsoluteWrap);
  viewer.SetMaxLineLength(22);
  viewer.SetWrapMode(opWrapScreenWidth);
  EXPECT_EQ(viewer.GetCaretOffset(), 200);
  EXPECT_EQ(viewer.FSelStartOffset, 150);
  EXPECT_EQ(viewer.FSelEndOffset, 250);
  EXPECT_EQ(viewer.GetSelStart(), viewer.OffsetToTextPos(150));
  EXPECT_EQ(viewer.GetCaretLine(), 2);  // 79 characters a row: offset 200 is on the third
}

TEST_F(TextViewerTest, ZoomScalesTheScreenWrapWidthSoTheLineBreaksStay) {
  w.Show(Repeat("zoom ", 40) + "\n");
  EXPECT_EQ(viewer.TextStore()->MaxWidth, 639);
  viewer.SetZoom(1);
  EXPECT_EQ(viewer.GetLineHeight(), 32);
  EXPECT_EQ(viewer.TextStore()->MaxWidth, 1278);
  EXPECT_GE(viewer.HorzScrollBar().GetLimit(), 1278);
  w.LayOut();
  EXPECT_EQ(viewer.GetLastLine(), 3);  // the same three rows and the empty line
  viewer.SetZoom(-1);
  EXPECT_EQ(viewer.TextStore()->MaxWidth, 319);
}

TEST_F(TextViewerTest, AWidthChangeRewrapsButAHeightChangeDoesNot) {
  w.Show(Repeat("resize ", 30) + "\n");
  w.LayOut();
  ASSERT_TRUE(viewer.LayoutDone());
  host.SetClientSize(640, 200);
  EXPECT_TRUE(viewer.LayoutDone());
  host.SetClientSize(320, 200);
  EXPECT_EQ(viewer.TextStore()->MaxWidth, 319);
  w.LayOut();
  EXPECT_EQ(viewer.GetLastLine(), 6);  // 210 characters at 39 a row, broken after blanks
}

// A taller window at the end of the text shows the lines above instead of empty rows, as TextEnd does;
// the caret stays on its line.
TEST_F(TextViewerTest, EnlargingTheWindowAtTheEndFillsItFromAbove) {
  w.Show(NumberedLines(100));
  w.LayOut();
  host.SetClientSize(640, 160);  // 10 rows
  host.KeyDown(VK_END, ssCtrl);
  host.PaintPending();
  ASSERT_EQ(viewer.GetTopLine(), 91);  // the empty line after the last break is line 100
  host.SetClientSize(640, 400);  // 25 rows
  host.PaintPending();
  EXPECT_EQ(viewer.GetTopLine(), 76);
  EXPECT_EQ(w.Row(0), "line 76");
  EXPECT_EQ(w.Row(23), "line 99");
  EXPECT_EQ(viewer.GetCaretLine(), 100);
  // A text shorter than the window starts at its top.
  host.SetClientSize(640, 160);
  host.KeyDown(VK_END, ssCtrl);
  host.SetClientSize(640, 2000);
  EXPECT_EQ(viewer.GetTopLine(), 0);
}

// Before the layout knows the line count, the end's numbers are estimates; the window still fills.
TEST_F(TextViewerTest, EnlargingTheWindowAtTheEndFillsItBeforeTheLayoutIsDone) {
  w.Show(NumberedLines(50000));
  host.SetClientSize(640, 160);
  host.KeyDown(VK_END, ssCtrl);
  host.SetClientSize(640, 400);
  host.PaintPending();
  ASSERT_FALSE(viewer.LayoutDone());
  EXPECT_EQ(w.Row(0), "line 49976");
  EXPECT_EQ(w.Row(23), "line 49999");
  w.LayOut();
  host.PaintPending();
  EXPECT_EQ(viewer.GetTopLine(), 50000 + 1 - 25);
  EXPECT_EQ(w.Row(23), "line 49999");
}

TEST_F(TextViewerTest, WideningAtTheEndOfAWrappedTextFillsTheWindow) {
  std::string text;
  for (int i = 0; i < 3000; ++i) text += "paragraph " + std::to_string(i) + " " + Repeat("word ", 10) + "\n";
  w.Show(text);
  host.SetClientSize(320, 400);  // every paragraph takes two rows
  host.KeyDown(VK_END, ssCtrl);
  host.PaintPending();
  host.SetClientSize(640, 400);  // one row each
  host.PaintPending();
  EXPECT_EQ(w.Row(0).substr(0, 15), "paragraph 2976 ");
  EXPECT_EQ(w.Row(23).substr(0, 15), "paragraph 2999 ");
  w.LayOut();
  host.PaintPending();
  EXPECT_EQ(viewer.GetLastLine(), 3000);
  EXPECT_EQ(viewer.GetTopLine(), 3000 + 1 - 25);
  EXPECT_EQ(w.Row(23).substr(0, 15), "paragraph 2999 ");
}

// ---------------------------------------------------------------------------------------------------
// Columns, lines, pages, bookmarks

TEST_F(TextViewerTest, AClickSnapsToTheNearerEdgeOfTheCharacterUnderIt) {
  w.Show("abcdefgh\n");
  struct TCase {
    Longint X;
    Longint Col;
    Longint SnappedX;
  };
  for (const TCase c : {TCase{0, 0, 0}, TCase{28, 3, 24}, TCase{29, 4, 32}, TCase{64, 8, 64}, TCase{200, 8, 200}}) {
    SCOPED_TRACE(c.X);
    viewer.MoveCaretToPoint(TTextPoint{c.X, 0});
    EXPECT_EQ(viewer.GetCaretCol(), c.Col);
    EXPECT_EQ(viewer.GetCaretX(), c.SnappedX);
  }
  EXPECT_EQ(viewer.ColumnToX(5), 40);
}

TEST_F(TextViewerTest, GotoLineNumberCountsTextLinesOverFormFeedLines) {
  w.Show("one\n\ftwo\nthree\nfour\n");
  w.LayOut();
  viewer.GotoLineNumber(3);
  EXPECT_EQ(viewer.GetCaretLine(), 3);  // display lines: one, bar, two, three
  EXPECT_EQ(viewer.GetCaretLineNumber(), 2);
  EXPECT_EQ(viewer.GetState() & stGotoLine, 0);
  viewer.GotoLineNumber(1);
  EXPECT_EQ(viewer.GetCaretLine(), 0);
  viewer.GotoLineNumber(0);
  EXPECT_EQ(viewer.GetCaretLine(), 0);
  viewer.GotoLine(3);  // the dialog's index: line 4
  EXPECT_EQ(viewer.GetCaretLine(), 4);
  viewer.SetLineNumberMode(lnPageRelative);
  EXPECT_EQ(viewer.GetCaretLineNumber(), 2);  // two, three, four: counted after the break
}

// The page's first line comes to the top of the window, as with Goto Line, whether the page lies below
// the window, above it, or within it; near the end the window stays filled.
TEST_F(TextViewerTest, GotoPageAndGotoLineBringTheirLineToTheTopOfTheWindow) {
  viewer.SetLinesPerPage(30);
  w.Show(NumberedLines(200));
  w.LayOut();
  ASSERT_EQ(viewer.GetPageCount(), 7);
  const struct {
    bool Page;
    Longint Number;
    Longint Caret;
    Longint Top;
  } steps[] = {
      {true, 3, 60, 60},    {true, 2, 30, 30},   {false, 101, 100, 100}, {false, 51, 50, 50},
      {true, 3, 60, 60},    {false, 75, 74, 74}, {true, 4, 90, 90},      {false, 1, 0, 0},
      {true, 7, 180, 177},  // the last page: the window goes no further than the text's end allows
  };
  for (const auto& step : steps) {
    if (step.Page) {
      viewer.GotoPage(step.Number);
    } else {
      viewer.GotoLineNumber(step.Number);
    }
    const std::string where = (step.Page ? "page " : "line ") + std::to_string(step.Number);
    EXPECT_EQ(viewer.GetTopLine(), step.Top) << where;
    EXPECT_EQ(viewer.GetCaretLine(), step.Caret) << where;
  }
}

TEST_F(TextViewerTest, GotoPageGoesToAPageStartOrTheEndAndRefusesOtherPages) {
  viewer.SetLinesPerPage(10);
  w.Show(NumberedLines(25) + "\f" + NumberedLines(5));
  w.LayOut();
  ASSERT_EQ(viewer.GetPageCount(), 4);
  viewer.GotoPage(2);
  EXPECT_EQ(viewer.GetCaretLine(), 10);
  viewer.GotoPage(4);
  EXPECT_EQ(viewer.GetCaretLine(), 25);  // the form feed line starts page 4
  viewer.GotoPage(1);
  EXPECT_EQ(viewer.GetCaretLine(), 0);
  viewer.GotoPage(5);
  EXPECT_EQ(viewer.GetCaretLine(), viewer.GetLastLine());
  for (Longint page : {Longint{0}, Longint{-1}, Longint{6}}) {
    SCOPED_TRACE(page);
    try {
      viewer.GotoPage(page);
      ADD_FAILURE() << "no error";
    } catch (const EUserError& e) {
      EXPECT_STREQ(e.what(), "The specified page does not exist");
    }
    EXPECT_EQ(viewer.GetCaretLine(), viewer.GetLastLine());
  }
  EXPECT_EQ(viewer.GetState() & stBusy, 0);
}

TEST_F(TextViewerTest, BookmarksFollowTheCaretAndUnknownOnesBeepOrRaise) {
  w.Show(NumberedLines(50));
  viewer.MoveCaretToOffset(120, false);
  const int mark = viewer.AddBookmark();
  viewer.TextEnd();
  viewer.GotoBookmark(mark);
  EXPECT_EQ(viewer.GetCaretOffset(), 120);
  viewer.DeleteBookmark(mark);
  w.app.Beeps.clear();
  viewer.GotoBookmark(mark);
  EXPECT_EQ(w.app.Beeps.size(), 1u);
  EXPECT_EQ(viewer.GetCaretOffset(), 120);
  EXPECT_THROW(viewer.DeleteBookmark(7), EBookmarkError);
}

TEST_F(TextViewerTest, TabStopsMoveTheTextAndCountsAreLimited) {
  w.Show("a\tb\tc\n");
  viewer.SetTabCount(2);
  viewer.SetTabStop(0, 0.25);  // 24 pixels at 96 per inch
  viewer.SetTabStop(1, 0.5);
  host.PaintPending();
  EXPECT_EQ(w.Row(0), "a  b  c");
  EXPECT_DOUBLE_EQ(viewer.GetTabStop(1), 0.5);
  EXPECT_THROW(viewer.GetTabStop(2), ERangeError);
  EXPECT_THROW(viewer.SetTabStop(16, 1.0), ERangeError);
  viewer.SetTabCount(40);
  EXPECT_EQ(viewer.GetTabCount(), 16);
}

TEST_F(TextViewerTest, ATripleClickSelectsTheLineOrTheParagraphAndAFourthClickTheParagraph) {
  host.SetClientSize(160, 400);  // 19 characters a row
  w.Show("intro\nalpha beta gamma delta epsilon zeta\nlast\n");
  ASSERT_EQ(w.Row(2), "delta epsilon zeta");
  const auto click = [&](bool Double) {
    host.MouseDown(mbLeft, 20, 16 * 2 + 4, {}, Double);  // in "delta", the paragraph's second row
    host.MouseUp(mbLeft, 20, 16 * 2 + 4);
  };
  struct TCase {
    bool Paragraph;
    int Clicks;
    TTextPos Start;
    TTextPos End;
  };
  for (const TCase c : {TCase{false, 3, {0, 2}, {18, 2}}, TCase{true, 3, {0, 1}, {0, 3}},
                        TCase{false, 4, {0, 1}, {0, 3}}}) {
    SCOPED_TRACE(c.Clicks * 10 + c.Paragraph);
    viewer.TripleClickParagraph = c.Paragraph;
    viewer.CancelSelection();
    click(false);
    click(true);  // the double click selects "delta"
    ASSERT_EQ(viewer.GetSelMode(), slWord);
    click(false);
    if (c.Clicks == 4) click(true);
    EXPECT_EQ(viewer.GetSelStart(), c.Start);
    EXPECT_EQ(viewer.GetSelEnd(), c.End);
    EXPECT_EQ(viewer.GetSelMode(), slStream);
    host.FireTimer(2);
  }
}

// ---------------------------------------------------------------------------------------------------
// Window text, the store, idle

TEST_F(TextViewerTest, WindowTextMessagesCopyAtMostTheBufferLessItsNul) {
  w.Show("hello world");
  EXPECT_EQ(viewer.Perform(WM_GETTEXTLENGTH), 11);
  char one[1] = {'x'};
  EXPECT_EQ(viewer.Perform(WM_GETTEXT, 1, reinterpret_cast<LPARAM>(one)), 0);
  EXPECT_EQ(one[0], '\0');
  char six[6];
  EXPECT_EQ(viewer.Perform(WM_GETTEXT, 6, reinterpret_cast<LPARAM>(six)), 5);
  EXPECT_STREQ(six, "hello");
  char big[32];
  EXPECT_EQ(viewer.Perform(WM_GETTEXT, sizeof big, reinterpret_cast<LPARAM>(big)), 11);
  EXPECT_STREQ(big, "hello world");
  char none[2] = {'x', 'y'};
  EXPECT_EQ(viewer.Perform(WM_GETTEXT, 0, reinterpret_cast<LPARAM>(none)), 0);
  EXPECT_EQ(none[0], 'x');
}

TEST_F(TextViewerTest, TheViewerOwnsItsStoreAndReportsItsChanges) {
  EXPECT_EQ(viewer.GetTextSize(), 0);
  EXPECT_NE(viewer.GetState() & stEmpty, 0);
  w.Show("abc");
  EXPECT_EQ(viewer.GetState() & stEmpty, 0);
  int changes = 0;
  viewer.OnChange = [&](TLinesViewer&) { ++changes; };
  viewer.TextStore()->Change();
  EXPECT_EQ(changes, 1);
  // A search over the store reports progress through the viewer's busy-mode pump.
  bool cancelled = false;
  viewer.TextStore()->OnSearchStatus(*viewer.TextStore(), 1, cancelled);
  EXPECT_FALSE(cancelled);
  viewer.SetOEMConvert(true);
  EXPECT_TRUE(viewer.GetOEMConvert());
  viewer.SetTextStore(nullptr);
  EXPECT_EQ(viewer.GetTextSize(), 0);
  EXPECT_NE(viewer.GetState() & stEmpty, 0);
  host.PaintPending();
  EXPECT_EQ(w.Row(0), "");
}

TEST_F(TextViewerTest, AutoIdleInstallsTheIdleHandlerWhileFocusedAndPutsTheOldOneBack) {
  int others = 0;
  Application().OnIdle = [&](TApplication&, bool& Done) {
    ++others;
    Done = true;
  };
  viewer.AutoIdle = true;
  w.Show(NumberedLines(1000));
  int moves = 0;
  viewer.OnCaretMoved = [&](TLinesViewer&) { ++moves; };
  host.GiveFocus();
  EXPECT_EQ(moves, 1);
  while (!Application().DoIdle()) {
  }
  EXPECT_TRUE(viewer.LayoutDone());
  EXPECT_EQ(viewer.GetLastLine(), 1000);
  EXPECT_GT(others, 0);
  host.TakeFocus();
  others = 0;
  Application().DoIdle();
  EXPECT_EQ(others, 1);
  Application().OnIdle = nullptr;
}

}  // namespace
