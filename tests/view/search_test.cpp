/*
 * Exercises Find and FindNext on a viewer in a test window and checks the resulting selection,
 * caret, state bits and scrolling. Find stores a text and its options and searches at once, and
 * FindNext repeats that stored search from the current selection or caret, so the order of calls
 * within a test matters. Show replaces the text, CaretTo clears the selection and sets a fresh
 * starting point, and LayOut runs the idle work that makes line numbers exact. Most results are
 * compared as byte offsets, which stay valid while line numbers are still estimates. A fake dialog
 * records how the viewer moves it off a match and returns the focus.
 */
#include <gtest/gtest.h>

#include <cmath>
#include <string>
#include <vector>

#include "view/text_viewer_fixture.h"

namespace {

// ---------------------------------------------------------------------------------------------------
// Searching through the viewer

constexpr Word Forward = frDown;
// Backward is the absence of the direction bit. The other options are or-ed onto either constant.
constexpr Word Backward = 0;

// The test window with its client area at (100, 200) on the screen.
class TPlacedHost : public TTestHost {
 public:
  using TTestHost::TTestHost;
  // The two offsets differ and neither is zero, so a client coordinate used as a screen
  // coordinate, or X swapped with Y, gives a wrong result.
  static constexpr TPoint Origin{100, 200};
  TPoint ClientToScreen(TPoint Point) const override { return TPoint{Point.X + Origin.X, Point.Y + Origin.Y}; }
};

// A find dialog on the screen: where it is, where it was moved to, how often it got the focus back.
class TFakeFindDialog : public TFindDialogPlacement {
 public:
  bool Visible = true;
  TRect Frame{0, 0, 300, 120};
  // Each move is logged in order, so a test can tell one move from several and from none.
  std::vector<TPoint> Moves;
  int Focused = 0;

  bool IsWindowVisible() const override { return Visible; }
  TRect GetWindowRect() const override { return Frame; }
  void MoveWindow(int Left, int Top) override {
    Moves.push_back(TPoint{Left, Top});
    // The right side is computed in full before the assignment, so width and height still come
    // from the old frame and the size is kept.
    Frame = TRect{Left, Top, Left + Frame.Width(), Top + Frame.Height()};
  }
  void FocusWindow() override { ++Focused; }
};

class SearchTest : public ::testing::Test {
 protected:
  // Only the pending painting is done here. Tests that need the line numbers of a long text call
  // LayOut afterwards.
  void Show(const std::string& Bytes) {
    text = Bytes;
    viewer.SetTextStore(TextStoreOf(Bytes));
    host.PaintPending();
  }
  void LayOut() {
    // Each call does a part of the idle work and sets done when nothing is left, so the loop ends
    // with the layout complete.
    for (bool done = false; !done;) viewer.IdleHandler(Application(), done);
  }
  Longint Offset(TTextPos Pos) { return viewer.PosToOffset(Pos); }
  Longint SelStartOffset() { return Offset(viewer.GetSelStart()); }
  Longint SelEndOffset() { return Offset(viewer.GetSelEnd()); }
  // Searches again without a dialog.
  bool Again() { return viewer.FindNext(nullptr); }
  // The selection is dropped first because a search starts from a selected match when there is
  // one. Otherwise the earlier match, not this offset, would decide where the next search begins.
  void CaretTo(Longint Offset) {
    viewer.CollapseSelection(TTextPos{});
    viewer.MoveCaretToOffset(Offset, false);
  }

  std::string text;
  TTestApplication app;
  TTestTextViewer viewer;
  // Declared after viewer because it is constructed with it, and destroyed before it. The client
  // area of 640 by 400 pixels shows 25 lines of 16 pixels.
  TPlacedHost host{TViewerWindow::Prepared(viewer), 640, 400};
};

TEST_F(SearchTest, AForwardSearchSelectsEachMatchInTurnAndShowsIt) {
  std::string bytes;
  for (int i = 0; i < 60; ++i) bytes += i == 2 || i == 45 ? "here is the needle\n" : "just hay\n";
  Show(bytes);
  const Longint first = static_cast<Longint>(bytes.find("needle"));
  const Longint second = static_cast<Longint>(bytes.find("needle", first + 1));

  ASSERT_TRUE(viewer.Find(nullptr, "needle", Forward));
  EXPECT_EQ(viewer.GetSelStart(), (TTextPos{12, 2}));
  EXPECT_EQ(viewer.GetSelEnd(), (TTextPos{18, 2}));
  EXPECT_EQ(viewer.GetSelMode(), slStream);
  EXPECT_EQ(viewer.GetAnchor(), (TTextPos{12, 2}));
  EXPECT_EQ(viewer.GetCaretOffset(), first + 6);
  EXPECT_NE(viewer.GetState() & stSelection, 0);
  host.PaintPending();
  EXPECT_EQ(host.Screen.Row(2).substr(0, 18), "here is the needle");
  // Inverted marks each highlighted cell with "#": twelve plain columns, then the six of the
  // match. The next check makes sure the highlight stops there.
  EXPECT_EQ(host.Screen.Inverted(2).substr(0, 18), std::string(12, ' ') + "######");
  EXPECT_EQ(host.Screen.Inverted(2).find('#', 18), std::string::npos);

  // The next search continues behind the match, and the window scrolls to show the one below.
  ASSERT_TRUE(Again());
  EXPECT_EQ(SelStartOffset(), second);
  EXPECT_EQ(viewer.GetSelEnd(), (TTextPos{18, 45}));
  // The screen row is the line's distance from the top line. It must lie within the visible rows
  // before it is used to index the painted screen.
  const Longint row = viewer.GetCaretLine() - viewer.GetTopLine();
  EXPECT_GE(row, 0);
  EXPECT_LT(row, viewer.GetVisibleRows());
  host.PaintPending();
  EXPECT_EQ(host.Screen.Inverted(static_cast<int>(row)).substr(12, 6), "######");

  // No third one: false, and the match stays selected.
  EXPECT_FALSE(Again());
  EXPECT_EQ(SelStartOffset(), second);
  EXPECT_EQ(viewer.GetCaretOffset(), second + 6);
}

// A match that ends the text is found once; searching on from it, or from the end, finds nothing.
TEST_F(SearchTest, FindAgainReachesAMatchAtTheTextsEndOnceAndThenReportsFalse) {
  Show("ab ab");
  ASSERT_TRUE(viewer.Find(nullptr, "b", Forward));
  EXPECT_EQ(SelStartOffset(), 1);
  ASSERT_TRUE(Again());
  EXPECT_EQ(SelStartOffset(), 4);
  EXPECT_FALSE(Again());
  EXPECT_EQ(SelStartOffset(), 4);
  // The caret stands behind the last character with no selection, so this covers a start at the
  // very end, apart from going on after a match.
  CaretTo(5);
  EXPECT_FALSE(viewer.Find(nullptr, "b", Forward));
}

TEST_F(SearchTest, ABackwardSearchFindsThePreviousOccurrenceBeforeTheMatch) {
  Show("beta one beta two beta");
  CaretTo(22);
  ASSERT_TRUE(viewer.Find(nullptr, "beta", Backward));
  EXPECT_EQ(SelStartOffset(), 18);
  EXPECT_EQ(SelEndOffset(), 22);
  // The caret goes behind the match even when searching backward. The next backward search must
  // therefore start from the match's beginning at 18, or it would find the same word again.
  EXPECT_EQ(viewer.GetCaretOffset(), 22);
  ASSERT_TRUE(Again());
  EXPECT_EQ(SelStartOffset(), 9);
  ASSERT_TRUE(Again());
  EXPECT_EQ(SelStartOffset(), 0);
  // Nothing lies before the match at the text start: it is not found a second time.
  EXPECT_FALSE(Again());
  EXPECT_EQ(SelStartOffset(), 0);
  // A forward search from that match goes on behind it.
  ASSERT_TRUE(viewer.Find(nullptr, "beta", Forward));
  EXPECT_EQ(SelStartOffset(), 9);
}

TEST_F(SearchTest, ABackwardSearchWithoutSelectionFindsOnlyWhatEndsBeforeTheCaret) {
  Show("xyz x");
  // The x at offset 4 would end at 5, past the caret, so the one at 0 is found instead.
  CaretTo(4);  // just before the last x
  ASSERT_TRUE(viewer.Find(nullptr, "x", Backward));
  EXPECT_EQ(SelStartOffset(), 0);
  CaretTo(0);
  EXPECT_FALSE(viewer.Find(nullptr, "x", Backward));
  EXPECT_EQ(viewer.GetState() & stSelection, 0);
}

TEST_F(SearchTest, CaseAndWholeWordOptionsDecideWhatMatches) {
  Show("Alphabet ALPHA alpha_x alpha");
  struct TCase {
    const char* Text;
    Word Options;
    Longint Found;  // -1: not found
  };
  // The words start at offsets 0, 9, 15 and 23. "alpha" as a whole word passes over "Alphabet" and
  // takes "ALPHA" at 9; adding the case option leaves only the last word.
  const TCase cases[] = {
      {"alpha", Forward, 0},
      {"alpha", Forward | frMatchCase, 15},
      {"ALPHA", Forward | frMatchCase, 9},
      {"alpha", Forward | frWholeWord, 9},
      {"alpha", Forward | frWholeWord | frMatchCase, 23},  // the underscore joins alpha_x into one word
      {"Alphabet ALPHA", Forward | frWholeWord | frMatchCase, 0},
      {"lpha", Forward | frWholeWord, -1},
  };
  for (const TCase& c : cases) {
    // Each case starts from the text's beginning. Without this, the previous case's match would
    // shift the starting point.
    CaretTo(0);
    const bool found = viewer.Find(nullptr, c.Text, c.Options);
    EXPECT_EQ(found, c.Found >= 0) << c.Text << " " << c.Options;
    if (found) { EXPECT_EQ(SelStartOffset(), c.Found) << c.Text << " " << c.Options; }
  }
}

TEST_F(SearchTest, CaretCodesSearchForTheCharactersTheyStandFor) {
  Show("one\r\ntwo\tthree ^ and x^\ffour");
  struct TCase {
    const char* Text;
    Longint Found;
    Longint Length;
  };
  // ^P stands for the CR LF pair, ^T for a tab, ^L for a form feed, ^^ for a caret, and three
  // digits for a character code. A single caret at the end of the search text is taken literally.
  // "^L^102o" is form feed, "f" and "o", three bytes at offset 23.
  const TCase cases[] = {
      {"one^Ptwo", 0, 8}, {"two^Tthree", 5, 9}, {"^^ and", 15, 5}, {"x^^", 21, 2},
      {"x^", 21, 2},      {"^L^102o", 23, 3},   {"^013^010", 3, 2},
  };
  for (const TCase& c : cases) {
    CaretTo(0);
    ASSERT_TRUE(viewer.Find(nullptr, c.Text, Forward)) << c.Text;
    EXPECT_EQ(SelStartOffset(), c.Found) << c.Text;
    // The length is that of the decoded text, not of what was typed: "^013^010" has eight
    // characters but matches two bytes.
    EXPECT_EQ(SelEndOffset(), c.Found + c.Length) << c.Text;
  }
  // A match across a line break ends on the next line.
  CaretTo(0);
  ASSERT_TRUE(viewer.Find(nullptr, "one^Ptwo", Forward));
  EXPECT_EQ(viewer.GetSelStart(), (TTextPos{0, 0}));
  EXPECT_EQ(viewer.GetSelEnd(), (TTextPos{3, 1}));
}

TEST_F(SearchTest, ABadCodeRaisesBeforeAnythingIsSearchedAndKeepsThePreviousSearch) {
  Show("find me, find me again");
  ASSERT_TRUE(viewer.Find(nullptr, "find", Forward));
  const TTextPos start = viewer.GetSelStart();
  struct TCase {
    const char* Text;
    const char* Message;
  };
  const TCase cases[] = {
      {"me^Q", "Unknown Character in search/replace text"},
      {"^256", "Code after the ^ must be between 0 and 255 and be three digits long"},
  };
  for (const TCase& c : cases) {
    try {
      // The direction differs from the first search, so options stored before the text was checked
      // would show up below as Backward.
      viewer.Find(nullptr, c.Text, Backward);
      ADD_FAILURE() << c.Text << " was searched";
    } catch (const EUserError& e) {
      EXPECT_STREQ(e.what(), c.Message);
    }
    EXPECT_EQ(viewer.GetSearchText(), "find");
    EXPECT_EQ(viewer.GetSearchOptions(), Forward);
    EXPECT_EQ(viewer.GetSelStart(), start);
    EXPECT_NE(viewer.GetState() & stSearchText, 0);
    EXPECT_EQ(viewer.GetState() & (stBusy | stSearching), 0);
  }
  ASSERT_TRUE(Again());
  // The repeated search still looks for "find" and goes forward, from the match at 0 to the one at
  // 9.
  EXPECT_EQ(SelStartOffset(), 9);
}

TEST_F(SearchTest, FindSetsTheSearchTextBitTakesTheFocusAndAResetKeepsOnlyTheText) {
  Show("abc");
  EXPECT_EQ(viewer.GetState() & stSearchText, 0);
  host.TakeFocus();
  viewer.Find(nullptr, "b", Forward);
  EXPECT_NE(viewer.GetState() & stSearchText, 0);
  EXPECT_TRUE(host.FocusOn);  // the viewer takes the focus from the dialog
  // An empty text finds nothing and also clears the search text bit that the previous search had
  // set.
  EXPECT_FALSE(viewer.Find(nullptr, "", Forward));
  EXPECT_EQ(viewer.GetState() & stSearchText, 0);
  viewer.Find(nullptr, "c", Forward);
  viewer.ResetView();
  EXPECT_EQ(viewer.GetState() & stSearchText, 0);
  // The reset clears the bit but leaves the text readable.
  EXPECT_EQ(viewer.GetSearchText(), "c");
}

TEST_F(SearchTest, TheSearchRunsInBusyModeWithProgressAndANestedSearchOnlyBeeps) {
  Show(std::string(20000, 'x') + "target");
  std::vector<Longint> done;
  std::vector<Word> states;
  // Starts as true, so the later check passes only if the nested call really ran and returned
  // false.
  bool nested = true;
  viewer.OnProgressEvent = [&](TLinesViewer&, Longint Done, Longint Total, bool&) {
    EXPECT_EQ(Total, 20006);
    done.push_back(Done);
    states.push_back(viewer.GetState());
    // Limited to the first report, so there is exactly one nested search and one beep to count.
    if (done.size() == 1) nested = viewer.FindNext(nullptr);
  };
  ASSERT_TRUE(viewer.Find(nullptr, "target", Forward));
  EXPECT_FALSE(nested);
  EXPECT_EQ(app.Beeps.size(), 1u);
  ASSERT_GE(done.size(), 3u);  // the start, the first block searched, the end
  EXPECT_EQ(done.front(), 0);
  EXPECT_GT(done[1], 0);
  EXPECT_EQ(done.back(), 20006);
  // The last report comes as busy mode ends.
  for (std::size_t i = 0; i + 1 < states.size(); ++i) {
    EXPECT_EQ(states[i] & (stBusy | stSearching), stBusy | stSearching) << i;
  }
  EXPECT_EQ(viewer.GetState() & (stBusy | stSearching), 0);
  EXPECT_EQ(viewer.GetCursorState() & csBusy, 0);
  EXPECT_EQ(SelStartOffset(), 20000);
}

TEST_F(SearchTest, TheCancelKeyStopsASearchThatThenReportsFalse) {
  Show(std::string(50000, 'x') + "target");
  CaretTo(0);
  // The key is queued before the search begins, so the search has to look into the queue while it
  // runs. The empty queue afterwards shows that it took the key out.
  app.PostKey(&viewer, VK_ESCAPE, 27);
  EXPECT_FALSE(viewer.Find(nullptr, "target", Forward));
  EXPECT_TRUE(app.Queue.empty());
  EXPECT_EQ(viewer.GetState() & (stBusy | stSearching | stSelection), 0);
  EXPECT_EQ(viewer.GetCaretOffset(), 0);
  // Without the key the same search finds it.
  EXPECT_TRUE(Again());
}

TEST_F(SearchTest, AFarMatchPlacesTheLineCursorByEstimateUntilTheLayoutPassesIt) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += "line " + std::to_string(i) + (i == 2500 ? " needle\n" : "\n");
  Show(bytes);
  LayOut();
  const Longint lastLine = viewer.GetLastLine();
  ASSERT_EQ(lastLine, 3000);
  const Longint match = static_cast<Longint>(bytes.find("needle"));

  ASSERT_TRUE(viewer.Find(nullptr, "needle", Forward));
  const Longint estimate = std::llround(static_cast<double>(match) * lastLine / static_cast<double>(bytes.size()));
  EXPECT_NE(estimate, 2500);  // the lines are not all alike, so the estimate is off
  EXPECT_TRUE(viewer.RenumberPending());
  EXPECT_EQ(viewer.GetSelStart().Line, estimate);
  EXPECT_EQ(viewer.GetCaretLine(), estimate);
  // Offsets are exact even while the line number is an estimate.
  EXPECT_EQ(SelStartOffset(), match);
  EXPECT_EQ(viewer.GetCaretOffset(), match + 6);

  LayOut();
  EXPECT_FALSE(viewer.RenumberPending());
  // Once the layout has passed the match, selection and caret get their real line without moving
  // in the text.
  EXPECT_EQ(viewer.GetSelStart(), (TTextPos{10, 2500}));
  EXPECT_EQ(viewer.GetCaretLine(), 2500);
  EXPECT_EQ(viewer.GetCaretOffset(), match + 6);
}

TEST_F(SearchTest, ANearMatchIsReachedByWalkingWithExactNumbers) {
  std::string bytes;
  for (int i = 0; i < 3000; ++i) bytes += "line " + std::to_string(i) + (i == 100 ? " needle\n" : "\n");
  Show(bytes);
  LayOut();
  ASSERT_TRUE(viewer.Find(nullptr, "needle", Forward));
  EXPECT_FALSE(viewer.RenumberPending());
  EXPECT_EQ(viewer.GetSelStart(), (TTextPos{9, 100}));
}

TEST_F(SearchTest, AMatchUnderTheDialogMovesItAboveOrBelowTheCaretLine) {
  std::string bytes;
  for (int i = 0; i < 20; ++i) bytes += i == 10 ? "      needle\n" : "hay\n";
  Show(bytes);
  // The caret after the match: client (96, 160), screen (196, 360); lines are 16 pixels high.
  struct TCase {
    const char* Name;
    TRect Frame;
    bool Visible;
    bool Moved;
    int NewTop;
  };
  // Above, the dialog's bottom ends one pixel over the caret line: 360 - 120 - 1 = 239. A dialog
  // 400 high would need a negative top, so it goes one pixel below the line, to 377. A right edge
  // of 196 equals the caret's X and does not cover it.
  const TCase cases[] = {
      {"room above", {150, 300, 450, 420}, true, true, 360 - 120 - 1},
      {"no room above", {150, 0, 450, 400}, true, true, 360 + 16 + 1},
      {"elsewhere", {300, 300, 600, 420}, true, false, 0},
      {"right edge excluded", {150, 300, 196, 420}, true, false, 0},
      {"hidden", {150, 300, 450, 420}, false, false, 0},
  };
  for (const TCase& c : cases) {
    TFakeFindDialog dialog;
    dialog.Frame = c.Frame;
    dialog.Visible = c.Visible;
    CaretTo(0);
    ASSERT_TRUE(viewer.Find(&dialog, "needle", Forward)) << c.Name;
    // X is in client pixels, twelve characters of 8, while the second value is the line and not a
    // pixel row.
    ASSERT_EQ(viewer.GetCaretPoint(), (TTextPoint{96, 10})) << c.Name;
    ASSERT_EQ(dialog.Moves.size(), c.Moved ? 1u : 0u) << c.Name;
    // Only the vertical position changes; the left edge stays where the user had it.
    if (c.Moved) { EXPECT_EQ(dialog.Moves[0].X, c.Frame.Left) << c.Name; }
    if (c.Moved) { EXPECT_EQ(dialog.Moves[0].Y, c.NewTop) << c.Name; }
    EXPECT_EQ(dialog.Focused, 1) << c.Name;
  }
  // Not found: the dialog stays and still gets the focus back.
  TFakeFindDialog dialog;
  dialog.Frame = cases[0].Frame;
  EXPECT_FALSE(viewer.Find(&dialog, "absent", Forward));
  EXPECT_TRUE(dialog.Moves.empty());
  EXPECT_EQ(dialog.Focused, 1);
}

TEST_F(SearchTest, SearchesOnAHugeSingleLineSelectTheRightBytes) {
  std::string bytes(3 << 20, 'a');
  // Spaces at every seventh byte break up the letters, but the text has no line break. The words
  // put in below replace six bytes each, so its size stays 3 MiB.
  for (std::size_t i = 0; i < bytes.size(); i += 7) bytes[i] = ' ';
  const Longint first = 1 << 20;
  const Longint last = (3 << 20) - 100;
  bytes.replace(static_cast<std::size_t>(first), 6, "needle");
  bytes.replace(static_cast<std::size_t>(last), 6, "needle");
  Show(bytes);
  ASSERT_TRUE(viewer.Find(nullptr, "needle", Forward));
  EXPECT_EQ(SelStartOffset(), first);
  EXPECT_EQ(SelEndOffset(), first + 6);
  EXPECT_EQ(viewer.GetCaretOffset(), first + 6);
  ASSERT_TRUE(Again());
  EXPECT_EQ(SelStartOffset(), last);
  EXPECT_EQ(viewer.GetCaretOffset(), last + 6);
  // Starts from the selected match near the end, so it must pass over that one and go back about
  // two million bytes to the first.
  viewer.Find(nullptr, "needle", Backward);
  EXPECT_EQ(SelStartOffset(), first);
  EXPECT_EQ(SelEndOffset(), first + 6);
  LayOut();
  // The idle layout of the long line must leave both the selection and the caret on the same
  // bytes.
  EXPECT_EQ(SelStartOffset(), first);
  EXPECT_EQ(viewer.GetCaretOffset(), first + 6);
}

}  // namespace
