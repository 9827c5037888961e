// The line cursor and the background layout of TTextViewer, checked against a plain forward layout of
// the whole text with the store's NextLine.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "view/line_start_cache.h"
#include "view/page_list.h"
#include "view/text_viewer_fixture.h"

namespace {

// The display lines as a forward layout from the text start finds them, with their pages.
struct TModelLine {
  Longint Start;
  Longint Next;
  Longint Length;
  Longint Page;
  bool Hard;
};

std::vector<TModelLine> ForwardLayout(TLinesBuffer& Store, int LinesPerPage) {
  std::vector<TModelLine> lines;
  Longint pos = 0;
  Longint page = 1;
  Longint base = 0;
  for (Longint line = 0;; ++line) {
    const bool hard = Store.IsPageBreak(pos);
    if (hard) {
      ++page;
      base = line;
    } else if (line > base && (line - base) % LinesPerPage == 0) {
      ++page;
    }
    Longint next = pos;
    Longint width = 0;
    Longint length = 0;
    const bool more = Store.NextLine(next, width, length);
    lines.push_back(TModelLine{pos, next, length, page, hard});
    if (!more) return lines;
    pos = next;
  }
}

// The display line an offset belongs to: the one it lies in, but an offset on a form feed that ends the
// line before without a line break belongs to that line's end.
Longint ModelLineOf(const std::vector<TModelLine>& Lines, Longint Offset) {
  for (size_t i = 0; i < Lines.size(); ++i) {
    const TModelLine& l = Lines[i];
    if (Offset < l.Next || i + 1 == Lines.size()) {
      if (i > 0 && l.Hard && Offset == l.Start && Lines[i - 1].Start + Lines[i - 1].Length == l.Start) return i - 1;
      return static_cast<Longint>(i);
    }
  }
  return 0;
}

std::string RandomText(unsigned Seed, size_t Size) {
  std::mt19937 random(Seed);
  const std::string pieces[] = {"a", "bc", "word ", "long-word", " ", "\t", "\n", "\r\n", "\r", "\f", "\n\f\n",
                                std::string(70, 'x')};
  std::string text;
  while (text.size() < Size) text += pieces[random() % std::size(pieces)];
  return text;
}

class LineCursorTest : public ::testing::Test {
 protected:
  // A 12 x 25 cell window: lines wrap after 11 characters in the screen width mode.
  TViewerWindow w{96, 400};
  TTestTextViewer& viewer = w.viewer;
};

// ---------------------------------------------------------------------------------------------------
// Walking

TEST_F(LineCursorTest, WalksAndJumpsAgreeWithAForwardLayoutOfTheWholeText) {
  viewer.SetLinesPerPage(7);
  for (unsigned seed = 1; seed <= 6; ++seed) {
    for (const TWrapModes mode : {opWrapScreenWidth, opNone}) {
      SCOPED_TRACE(seed * 10 + mode);
      viewer.SetWrapMode(mode);
      w.Show(RandomText(seed, 3000));
      w.LayOut();
      const std::vector<TModelLine> model = ForwardLayout(*viewer.TextStore(), 7);
      ASSERT_EQ(viewer.GetLastLine(), static_cast<Longint>(model.size()) - 1);
      ASSERT_TRUE(viewer.LayoutDone());

      viewer.ResetLineCursor();
      for (size_t i = 0; i < model.size(); ++i) {
        ASSERT_EQ(viewer.CursorStart(), model[i].Start) << "forward, line " << i;
        ASSERT_EQ(viewer.CursorPage(), model[i].Page) << "forward, line " << i;
        if (i + 1 < model.size()) { ASSERT_TRUE(viewer.LineCursorNext()); }
      }
      ASSERT_FALSE(viewer.LineCursorNext());
      ASSERT_TRUE(viewer.AtLastLine());
      for (size_t i = model.size(); i-- > 0;) {
        ASSERT_EQ(viewer.CursorStart(), model[i].Start) << "backward, line " << i;
        ASSERT_EQ(viewer.CursorLine(), static_cast<Longint>(i));
        ASSERT_EQ(viewer.CursorPage(), model[i].Page) << "backward, line " << i;
        if (i > 0) { ASSERT_TRUE(viewer.LineCursorPrev()); }
      }
      ASSERT_FALSE(viewer.LineCursorPrev());

      const Longint size = viewer.GetTextSize();
      for (Longint offset = 0; offset <= size; offset += 7) {
        const Longint line = ModelLineOf(model, offset);
        const TTextPos pos = viewer.OffsetToTextPos(offset);
        ASSERT_EQ(pos.Line, line) << "offset " << offset;
        ASSERT_EQ(pos.Col, offset - model[static_cast<size_t>(line)].Start) << "offset " << offset;
        ASSERT_EQ(viewer.PosToOffset(pos), std::min(offset, model[line].Start + model[line].Length));
      }
    }
  }
}

TEST_F(LineCursorTest, OnlyATextEndingInALineBreakHasAnEmptyLastLine) {
  struct TCase {
    const char* Text;
    Longint LastLine;
  };
  for (const TCase c : {TCase{"abc", 0}, TCase{"abc\n", 1}, TCase{"abc\r\n", 1}, TCase{"abc\f", 2}, TCase{"", 0}}) {
    SCOPED_TRACE(c.Text);
    w.Show(c.Text);
    w.LayOut();
    EXPECT_EQ(viewer.GetLastLine(), c.LastLine);
    viewer.SeekLine(c.LastLine, false);
    EXPECT_TRUE(viewer.AtLastLine());
    EXPECT_EQ(viewer.CursorNext(), viewer.GetTextSize());
  }
}

TEST_F(LineCursorTest, AFormFeedAtTheStartMakesTheFirstLineAHardBreakOnPageTwo) {
  w.Show("\fab\ncd\n");
  viewer.SeekLine(0, false);
  EXPECT_EQ(viewer.CursorBreak(), TTextViewer::bkHard);
  EXPECT_EQ(viewer.CursorPage(), 2);
  w.LayOut();
  EXPECT_EQ(viewer.GetPageCount(), 2);
  ASSERT_EQ(viewer.PageList().Count(), 1);
  EXPECT_EQ(viewer.PageList().At(0), 0);
  viewer.SeekLine(2, false);
  EXPECT_EQ(viewer.CursorPage(), 2);
  viewer.GotoLineNumber(1);
  EXPECT_EQ(viewer.GetCaretLine(), 1);
  EXPECT_EQ(viewer.GetCaretLineNumber(), 0);
}

TEST_F(LineCursorTest, SoftBreaksComeEveryPageOfLinesCountedFromTheLastHardBreak) {
  viewer.SetLinesPerPage(60);
  std::string text;
  for (int i = 0; i < 200; ++i) text += i == 70 ? "\f" : "l\n";
  w.Show(text);
  w.LayOut();
  struct TCase {
    Longint Line;
    Longint Page;
    Byte Break;
  };
  for (const TCase c : {TCase{59, 1, TTextViewer::bkNone}, TCase{60, 2, TTextViewer::bkSoft},
                        TCase{70, 3, TTextViewer::bkHard}, TCase{120, 3, TTextViewer::bkNone},
                        TCase{129, 3, TTextViewer::bkNone}, TCase{130, 4, TTextViewer::bkSoft},
                        TCase{190, 5, TTextViewer::bkSoft}}) {
    SCOPED_TRACE(c.Line);
    viewer.SeekLine(c.Line, false);
    EXPECT_EQ(viewer.CursorPage(), c.Page);
    EXPECT_EQ(viewer.CursorBreak(), c.Break);
    EXPECT_EQ(viewer.PageOfLine(c.Line), c.Page);
  }
  EXPECT_EQ(viewer.GetPageCount(), 5);
  EXPECT_EQ(viewer.PageStartLine(4), 130);
}

// "xa" ends without a line break at a form feed, so the offset of that form feed belongs to the end of
// "xa" (line 40); the form feed forms line 41 of its own. An anchor that records the start of the form
// feed line (the top line, the caret line) must bring the cursor back to line 41, not to line 40.
std::string FormFeedAfterALineWithoutABreak() {
  std::string text;
  for (int i = 0; i < 80; ++i) text += i == 40 ? std::string("xa\f") : "line " + std::to_string(i) + "\n";
  return text;
}

TEST_F(LineCursorTest, AnchorsOnAFormFeedLineAfterALineWithoutABreakKeepTheirLineNumbers) {
  const std::string text = FormFeedAfterALineWithoutABreak();
  const Longint ff = static_cast<Longint>(text.find('\f'));
  w.Show(text);
  w.LayOut();
  ASSERT_EQ(viewer.OffsetToTextPos(ff).Line, 40);
  ASSERT_EQ(viewer.PosToOffset(TTextPos{0, 41}), ff);

  // Top line anchor: the caret placed near it.
  viewer.SetTopLine(41);
  w.host.PaintPending();
  ASSERT_EQ(viewer.TopLineStart(), ff);
  viewer.MoveCaretToOffset(ff - 10, false);
  EXPECT_EQ(viewer.GetCaretLine(), 39);
  EXPECT_EQ(viewer.GetCaretCol(), 0);
  EXPECT_EQ(viewer.PosToOffset(TTextPos{0, 38}), ff - 18);

  // Caret line anchor: the window painted from it shows the lines asked for.
  viewer.SetCaretLine(41);
  viewer.ResetLineCursor();
  viewer.SetTopLine(38);
  w.host.PaintPending();
  EXPECT_EQ(w.Row(0), "line 38");
  EXPECT_EQ(w.Row(1), "line 39");
  EXPECT_EQ(w.Row(2), "xa");
  EXPECT_EQ(w.Row(4), "line 41");
  EXPECT_EQ(viewer.GetCaretOffset(), ff);
  viewer.ResetLineCursor();
  EXPECT_EQ(viewer.PosToOffset(TTextPos{0, 39}), ff - 10);
}

// A selection end on that form feed ends "xa": a new layout must count it on line 40 as the cursor does,
// or a seek through it lands one line short.
TEST_F(LineCursorTest, ASelectionEndOnAFormFeedThatEndsALineKeepsItsLineThroughANewLayout) {
  const std::string text = FormFeedAfterALineWithoutABreak();
  const Longint ff = static_cast<Longint>(text.find('\f'));
  w.Show(text);
  w.LayOut();
  viewer.SetSel(TTextPos{0, 40}, TTextPos{2, 40}, slStream);
  ASSERT_EQ(viewer.FSelEndOffset, ff);
  viewer.TruncateLayout(0);
  w.LayOut();
  EXPECT_EQ(viewer.GetSelEnd(), (TTextPos{2, 40}));
  viewer.SetCaretLine(0);
  viewer.ResetLineCursor();
  EXPECT_EQ(viewer.PosToOffset(TTextPos{0, 44}), ff + 17);
  EXPECT_EQ(viewer.PosToOffset(TTextPos{0, 41}), ff);
}

// Without a window a new tab stop re-measures the cursor line in place; on the form feed line it must
// stay there and keep its number.
TEST(LineCursorWithoutWindowTest, ANewTabStopKeepsTheCursorOnAFormFeedLine) {
  TTestApplication app;
  TTestCanvas canvas;  // the store measures on a device of its own
  TTestTextViewer viewer;
  const std::string text = FormFeedAfterALineWithoutABreak();
  const Longint ff = static_cast<Longint>(text.find('\f'));
  std::unique_ptr<TTextStream> store = TextStoreOf(text);
  store->SetCanvas(&canvas);
  viewer.SetTextStore(std::move(store));
  bool done = false;
  while (!done) viewer.IdleHandler(Application(), done);
  ASSERT_EQ(viewer.PosToOffset(TTextPos{0, 41}), ff);
  viewer.SetTabCount(1);
  viewer.SetTabStop(0, 1.0);
  EXPECT_EQ(viewer.PosToOffset(TTextPos{0, 44}), ff + 17);
  EXPECT_EQ(viewer.PosToOffset(TTextPos{0, 40}), ff - 2);
}

// ---------------------------------------------------------------------------------------------------
// Estimates and the background layout

// About 5 MB of numbered lines of varying length, none wrapping in the 640-pixel window.
std::string NumberedText(Longint Size) {
  std::string text;
  for (int i = 0; static_cast<Longint>(text.size()) < Size; ++i) {
    text += "line " + std::to_string(i) + " " + std::string(static_cast<size_t>(i * 7 % 50), '.') + "\n";
  }
  return text;
}

class LayoutTest : public ::testing::Test {
 protected:
  TViewerWindow w;
  TTestTextViewer& viewer = w.viewer;
  // The number of the line whose text starts a row ("line 1234 ...").
  Longint NumberShownIn(int Row) const {
    const std::string row = w.Row(Row);
    return row.rfind("line ", 0) == 0 ? std::stoll(row.substr(5)) : -1;
  }
};

TEST_F(LayoutTest, ADraggedThumbShowsTheMiddleAtOnceAndTheLayoutCorrectsTheEstimate) {
  w.Show(NumberedText(5 << 20));
  ASSERT_FALSE(viewer.LayoutDone());
  const SmallInt range = viewer.VertScrollBar().RangeMax();
  w.host.ScrollBarAction(SB_VERT, SB_THUMBTRACK, range / 2);
  w.host.PaintPending();
  const Longint estimated = viewer.GetTopLine();
  const Longint shown = NumberShownIn(0);
  ASSERT_GT(shown, 0);
  EXPECT_NEAR(static_cast<double>(viewer.TopLineStart()), viewer.GetTextSize() / 2.0, viewer.GetTextSize() * 0.02);
  EXPECT_TRUE(viewer.RenumberPending());
  EXPECT_NE(estimated, shown);  // an estimate, not yet the line's number

  const int slices = w.LayOut();
  EXPECT_GT(slices, 100);
  EXPECT_TRUE(viewer.LayoutDone());
  EXPECT_FALSE(viewer.RenumberPending());
  EXPECT_EQ(viewer.GetTopLine(), shown);
  w.host.PaintPending();
  EXPECT_EQ(NumberShownIn(0), shown);  // the window still shows the same text
  EXPECT_EQ(viewer.VertScrollBar().GetPosition(), shown);
}

TEST_F(LayoutTest, TextEndBeforeTheLayoutIsDoneShowsTheEndAndGetsExactNumbersLater) {
  const std::string text = NumberedText(2 << 20);
  w.Show(text);
  const Longint lines = static_cast<Longint>(std::count(text.begin(), text.end(), '\n'));
  viewer.TextEnd();
  w.host.PaintPending();
  const int caretRow = static_cast<int>(viewer.GetCaretLine() - viewer.GetTopLine());
  EXPECT_EQ(w.Row(caretRow), "");  // the empty line after the last line break
  EXPECT_EQ(NumberShownIn(caretRow - 1), lines - 1);
  EXPECT_EQ(viewer.GetCaretOffset(), viewer.GetTextSize());
  w.LayOut();
  EXPECT_EQ(viewer.GetLastLine(), lines);
  EXPECT_EQ(viewer.GetCaretLine(), lines);
  EXPECT_EQ(viewer.GetCaretOffset(), viewer.GetTextSize());
}

TEST_F(LayoutTest, EachIdleSliceLaysOutAtMostAHundredLinesAndNoneRunsDuringAMouseSelection) {
  w.Show(NumberedText(200000));
  viewer.SetState(stMouseSelect, true);
  const Longint before = viewer.LayoutLine();
  bool done = true;
  viewer.IdleHandler(Application(), done);
  EXPECT_TRUE(done);  // nothing to do until the button is released
  viewer.LayoutStep();
  EXPECT_EQ(viewer.LayoutLine(), before);
  viewer.SetState(stMouseSelect, false);
  Longint largest = 0;
  Longint lastLine = viewer.GetLastLine();
  while (!viewer.LayoutDone()) {
    const Longint line = viewer.LayoutLine();
    viewer.IdleHandler(Application(), done);
    largest = std::max(largest, viewer.LayoutLine() - line);
    // The estimated line count only grows until the layout knows it.
    if (!viewer.LayoutDone()) { EXPECT_GE(viewer.GetLastLine(), lastLine); }
    lastLine = viewer.GetLastLine();
  }
  EXPECT_EQ(largest, TTextViewer::LayoutSliceLines);
  viewer.IdleHandler(Application(), done);
  EXPECT_TRUE(done);
}

TEST_F(LayoutTest, TruncatingTheLayoutCountsTheLinesAndPagesAgainInIdleTime) {
  viewer.SetLinesPerPage(50);
  w.Show(NumberedText(100000));
  w.LayOut();
  const Longint lines = viewer.GetLastLine();
  const Longint pages = viewer.GetPageCount();
  viewer.MoveCaretToOffset(2000, false);
  const Longint caretLine = viewer.GetCaretLine();
  viewer.TruncateLayout(2010);
  EXPECT_FALSE(viewer.LayoutDone());
  EXPECT_EQ(viewer.LayoutLine(), caretLine);  // back to the caret's line
  w.LayOut();
  EXPECT_EQ(viewer.GetLastLine(), lines);
  EXPECT_EQ(viewer.GetPageCount(), pages);
  EXPECT_EQ(viewer.GetCaretLine(), caretLine);

  viewer.TruncateLayout(0);
  EXPECT_EQ(viewer.LayoutPos(), 0);
  EXPECT_EQ(viewer.LayoutPages(), 1);
  w.LayOut();
  EXPECT_EQ(viewer.GetPageCount(), pages);
}

TEST_F(LayoutTest, AGotoLineFarBeyondTheKnownPositionsRunsInBusyModeAndCanBeCancelled) {
  w.Show(NumberedText(10 << 20));
  w.LayOut();
  int progress = 0;
  viewer.OnProgressEvent = [&](TLinesViewer&, Longint, Longint, bool&) { ++progress; };
  viewer.GotoLineNumber(150000);
  EXPECT_GT(progress, 2);
  EXPECT_EQ(viewer.GetCaretLine(), 149999);
  EXPECT_EQ(viewer.GetState() & stBusy, 0);

  // The cancel key during the walk stops it where it got to.
  viewer.GotoLineNumber(1);
  w.host.PaintPending();
  w.app.OnPeek = [&] {
    if (w.app.Queue.empty()) w.app.PostKey(&viewer, VK_ESCAPE, 27);
    w.app.OnPeek = nullptr;
  };
  viewer.GotoLineNumber(150000);
  EXPECT_GT(viewer.GetCaretLine(), 0);
  EXPECT_LT(viewer.GetCaretLine(), 149999);
  EXPECT_EQ(viewer.GetState() & stBusy, 0);
}

// ---------------------------------------------------------------------------------------------------
// The page list and the known line starts

TEST(PageListTest, BehavesAsASortedArrayAndHoldsRegularRunsCompactly) {
  std::mt19937 random(7);
  TPageList list;
  std::vector<Longint> model;
  Longint line = 0;
  for (int i = 0; i < 3000; ++i) {
    line += i < 1000 ? 1 : i < 2000 ? 2 : 1 + static_cast<Longint>(random() % 5);
    list.Add(line);
    model.push_back(line);
  }
  ASSERT_EQ(list.Count(), static_cast<Longint>(model.size()));
  for (size_t i = 0; i < model.size(); ++i) ASSERT_EQ(list.At(static_cast<Longint>(i)), model[i]);
  for (Longint probe = -1; probe <= line + 1; probe += 3) {
    const auto expected = static_cast<Longint>(std::upper_bound(model.begin(), model.end(), probe) - model.begin()) - 1;
    ASSERT_EQ(list.LastIndexAtOrBefore(probe), expected) << probe;
  }
  list.DeleteAfter(model[1500] + 1);
  EXPECT_EQ(list.Count(), 1501);
  EXPECT_EQ(list.Last(), model[1500]);
  list.Add(model[1500] + 5);
  EXPECT_EQ(list.Last(), model[1500] + 5);

  // Stretches taken from a chunk's list: shorter ones copied, longer ones referenced, mixed with Add.
  TPageList taken;
  std::vector<Longint> takenModel;
  auto chunk = std::make_shared<std::vector<Longint>>();
  for (Longint l = 3; chunk->size() < 100; l += 1 + static_cast<Longint>(random() % 9)) chunk->push_back(l);
  Longint base = 0;
  for (const auto& [from, to] : {std::pair<size_t, size_t>{0, 3}, {10, 60}, {60, 61}, {0, 100}, {5, 5}, {20, 90}}) {
    taken.Add(base + 1);
    takenModel.push_back(base + 1);
    base += 2;
    taken.AddLines(chunk, from, to, base - (*chunk)[from] + 1);
    for (size_t k = from; k < to; ++k) takenModel.push_back(base - (*chunk)[from] + 1 + (*chunk)[k]);
    base = takenModel.back() + 1;
  }
  ASSERT_EQ(taken.Count(), static_cast<Longint>(takenModel.size()));
  for (size_t i = 0; i < takenModel.size(); ++i) ASSERT_EQ(taken.At(static_cast<Longint>(i)), takenModel[i]) << i;
  for (Longint probe = -1; probe <= base + 1; ++probe) {
    const auto expected =
        static_cast<Longint>(std::upper_bound(takenModel.begin(), takenModel.end(), probe) - takenModel.begin()) - 1;
    ASSERT_EQ(taken.LastIndexAtOrBefore(probe), expected) << probe;
  }
  taken.DeleteAfter(takenModel[80]);
  ASSERT_EQ(taken.Count(), 81);
  EXPECT_EQ(taken.Last(), takenModel[80]);
  taken.Add(takenModel[80] + 2);
  EXPECT_EQ(taken.Last(), takenModel[80] + 2);
  EXPECT_EQ(taken.LastIndexAtOrBefore(takenModel[80] + 1), 80);

  TPageList feeds;
  for (Longint l = 0; l < 1000000; l += 2) feeds.Add(l);
  EXPECT_LT(feeds.MemoryBytes(), 256u);
  EXPECT_EQ(feeds.At(4321), 8642);
}

TEST(LineStartCacheTest, FindsTheNearestStartBelowAndDropsWhatAChangeMayMove) {
  TLineStartCache cache;
  for (Longint s = 0; s <= 10 * TLineStartCache::Spacing; s += TLineStartCache::Spacing) cache.Add(s);
  cache.Add(TLineStartCache::Spacing + 10);  // too close to a recorded one
  EXPECT_EQ(cache.Count(), 11u);
  EXPECT_EQ(cache.Nearest(0, 3 * TLineStartCache::Spacing + 5), 3 * TLineStartCache::Spacing);
  EXPECT_EQ(cache.Nearest(3 * TLineStartCache::Spacing + 1, 3 * TLineStartCache::Spacing + 5), -1);
  cache.DropFrom(5 * TLineStartCache::Spacing + 1);
  EXPECT_EQ(cache.Nearest(0, 100 * TLineStartCache::Spacing), 4 * TLineStartCache::Spacing);
}

}  // namespace
