// Line layout, measuring, drawing, line starts and search over the read-only store, measured with the
// exact test canvas: a 12-point font at 96 pixels per inch gives 8-pixel characters and a 64-pixel
// default tab.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/printer.h"
#include "support/test_canvas.h"
#include "support/test_printer.h"
#include "text_stream_fixture.h"
#include "textstore/text_store_errors.h"

namespace {


// Bytes of every kind, weighted towards text: letters, spaces, hyphens, line ends, form feeds, tabs,
// NUL and 0xFF.
std::string RandomText(std::mt19937& Random, size_t Size) {
  static const std::string kinds = "abcdefghijklmnopqrstuvwxyzABC    --\r\r\n\n\n\f\t\t\x00\xff";
  std::uniform_int_distribution<size_t> pick(0, kinds.size() - 1);
  std::string text(Size, ' ');
  for (char& c : text) c = kinds[pick(Random)];
  return text;
}

class LinesBufferTest : public ::testing::Test {
 protected:
  std::unique_ptr<TTextStream> Store(const std::string& Text, Word BufferSize = 4096) {
    auto store = StoreOf(Text, BufferSize);
    store->SetCanvas(&FCanvas);
    return store;
  }
  void SetCustomTabs(TLinesBuffer& Store) {
    Store.SetTabStop(0, 0.5);
    Store.SetTabStop(1, 1.0);
    Store.SetTabStop(2, 1.5);
    Store.TabCount = 3;
  }

  TTestCanvas FCanvas{96};
};

TEST_F(LinesBufferTest, WithoutMaxWidthLinesAreTextLines) {
  auto store = Store("abc\r\ndef\n\nxy\rz");
  EXPECT_EQ(Layout(*store), (std::vector<TLine>{
                                {0, 3, 24, true},
                                {5, 3, 24, true},
                                {9, 0, 0, true},
                                {10, 4, 32, false},  // a lone CR is an ordinary character
                            }));
}

TEST_F(LinesBufferTest, NextLineAtOrBeyondTheEndGivesNothing) {
  auto store = Store("ab\n");
  for (Longint start : {3, 10}) {
    Longint pos = start, width = 5, count = 5;
    EXPECT_FALSE(store->NextLine(pos, width, count));
    EXPECT_EQ(count, 0);
    EXPECT_EQ(width, 0);
  }
}

TEST_F(LinesBufferTest, WordWrapBreaksAfterTheLastSpaceOrHyphenThatFits) {
  struct TCase {
    std::string Text;
    std::vector<TLine> Lines;
  };
  const TCase cases[] = {
      {"hello world again", {{0, 6, 48, true}, {6, 6, 48, true}, {12, 5, 40, false}}},
      // Spaces may stand beyond MaxWidth: they stay at the end of the first line.
      {"abcdefghij   k", {{0, 13, 104, true}, {13, 1, 8, false}}},
      {"abc-defghijk", {{0, 4, 32, true}, {4, 8, 64, false}}},
      // A word longer than MaxWidth breaks at the character that does not fit.
      {"abcdefghijklmno", {{0, 10, 80, true}, {10, 5, 40, false}}},
      {"abcdefghij", {{0, 10, 80, false}}},
  };
  for (const TCase& c : cases) {
    auto store = Store(c.Text);
    store->MaxWidth = 80;
    EXPECT_EQ(Layout(*store), c.Lines) << c.Text;
  }
}

TEST_F(LinesBufferTest, ALineTakesOneCharacterWhenNotEvenThatFits) {
  auto store = Store("ab\tc\nd");
  store->MaxWidth = 4;
  EXPECT_EQ(Layout(*store), (std::vector<TLine>{
                                {0, 1, 8, true},
                                {1, 1, 8, true},
                                {2, 1, 64, true},
                                {3, 1, 8, true},
                                {4, 0, 0, true},  // the line end that follows forms an empty line
                                {5, 1, 8, false},
                            }));
}

TEST_F(LinesBufferTest, FormFeedsStandOnLinesOfTheirOwn) {
  auto store = Store("\fabc\fdef\f");
  EXPECT_EQ(Layout(*store), (std::vector<TLine>{
                                {0, 0, 0, true},
                                {1, 3, 24, true},
                                {4, 0, 0, true},
                                {5, 3, 24, true},
                                {8, 0, 0, true},
                            }));
}

TEST_F(LinesBufferTest, CrLfSplitAcrossBlocksLaysOutAsInOneBlock) {
  // With a 16-byte window the first block ends at byte 15: put the CR there.
  const std::string text = std::string(15, 'a') + "\r\nbbb";
  for (Longint maxWidth : {0, 80, 120}) {
    auto split = Store(text, 16);
    auto whole = Store(text);
    split->MaxWidth = whole->MaxWidth = maxWidth;
    EXPECT_EQ(Layout(*split), Layout(*whole)) << maxWidth;
  }
  auto split = Store(text, 16);
  EXPECT_EQ(Layout(*split)[0], (TLine{0, 15, 120, true}));
}

TEST_F(LinesBufferTest, LayoutDoesNotDependOnWhereBlocksEnd) {
  std::mt19937 random(20240601);
  for (int round = 0; round < 20; ++round) {
    // Even rounds measure with a fixed-pitch font, odd ones with a proportional one.
    if (round % 2 == 1) {
      for (int c = 0; c < 256; ++c) FCanvas.BaseWidths[static_cast<size_t>(c)] = static_cast<Word>(3 + c % 11);
    } else {
      FCanvas.BaseWidths.fill(8);
    }
    const std::string text = RandomText(random, 3000);
    for (Longint maxWidth : {0, 4, 100, 333}) {
      auto reference = Store(text);
      SetCustomTabs(*reference);
      reference->MaxWidth = maxWidth;
      const std::vector<TLine> expected = Layout(*reference);
      for (Word bufferSize : {16, 17, 61, 512}) {
        auto store = Store(text, bufferSize);
        SetCustomTabs(*store);
        store->MaxWidth = maxWidth;
        ASSERT_EQ(Layout(*store), expected) << "round " << round << " width " << maxWidth << " buffer " << bufferSize;
      }
    }
  }
}

// The scanner measures runs of printable bytes of a fixed-pitch font by counting; it must come to the
// same lines as measuring byte by byte.
TEST(ScanLineTest, CountingAFixedPitchFontAgreesWithMeasuringEachByte) {
  std::mt19937 random(1234);
  const std::string kinds = std::string("abcdefghij    --\t\n\r\f\x00\x7f\x81\x9f\xa0\xff", 27);
  std::string text(20000, ' ');
  for (char& c : text) {
    // Mostly long printable runs, so that the counting path is taken often.
    c = random() % 4 != 0 ? static_cast<char>('a' + random() % 26) : kinds[random() % kinds.size()];
  }
  TCharWidths widths;
  widths.fill(8);
  widths[0] = 3;  // controls and the upper control range may differ in a fixed-pitch font
  widths[0x81] = 13;
  const int stops[] = {20, 50, 51, 300};
  for (Longint maxWidth : {0, 7, 37, 100, 333, 1000}) {
    for (bool wordWrap : {false, true}) {
      const Longint last = static_cast<Longint>(text.size()) - 1;
      Longint counted = 0, measured = 0;
      while (counted <= last) {
        TScanState a, b;
        const Longint from = counted;
        const bool endedA = TLinesBuffer::ScanLine(text.data(), counted, last, maxWidth, wordWrap, a, widths.data(), 64,
                                                   4, stops, 8);
        const bool endedB = TLinesBuffer::ScanLine(text.data(), measured, last, maxWidth, wordWrap, b, widths.data(),
                                                   64, 4, stops, 0);
        ASSERT_EQ(endedA, endedB) << from << " " << maxWidth << " " << wordWrap;
        ASSERT_EQ(counted, measured) << from << " " << maxWidth << " " << wordWrap;
        ASSERT_EQ(a.CharCount, b.CharCount) << from;
        ASSERT_EQ(a.Width, b.Width) << from;
        ASSERT_EQ(a.NoBreak, b.NoBreak) << from;
        ASSERT_EQ(a.HaveBreak, b.HaveBreak) << from;
        if (a.HaveBreak) {
          ASSERT_EQ(a.BreakIndex, b.BreakIndex) << from;
          ASSERT_EQ(a.BreakWidth, b.BreakWidth) << from;
          ASSERT_EQ(a.BreakCount, b.BreakCount) << from;
        }
        if (counted == from) ++counted, ++measured;  // nothing fitted: step on as layout does
      }
    }
  }
}

TEST_F(LinesBufferTest, LinesCoverTheWholeTextForAnyBytes) {
  std::mt19937 random(7);
  std::string text(5000, 0);
  for (char& c : text) c = static_cast<char>(random() & 0xFF);
  auto store = Store(text, 64);
  store->MaxWidth = 200;
  const std::vector<TLine> lines = Layout(*store);
  ASSERT_FALSE(lines.empty());
  for (size_t i = 0; i + 1 < lines.size(); ++i) {
    const Longint end = lines[i].Start + lines[i].Count;
    const Longint next = lines[i + 1].Start;
    ASSERT_LE(end, next);
    // What lies between a line's characters and the next line is its line end, nothing else.
    const std::string gap = text.substr(static_cast<size_t>(end), static_cast<size_t>(next - end));
    ASSERT_TRUE(gap.empty() || gap == "\n" || gap == "\r\n" || gap == "\f") << i;
  }
  EXPECT_LE(lines.back().Start + lines.back().Count, store->Size());
}

TEST_F(LinesBufferTest, AMultiMegabyteLineWithoutLineEndsIsOneLine) {
  const std::string text(3000000, 'x');
  auto store = Store(text);
  Longint pos = 0, width = 0, count = 0;
  EXPECT_FALSE(store->NextLine(pos, width, count));
  EXPECT_EQ(pos, store->Size());
  EXPECT_EQ(count, store->Size());
  EXPECT_EQ(width, 8 * store->Size());
  store->MaxWidth = 800;
  const std::vector<TLine> lines = Layout(*store);
  EXPECT_EQ(lines.size(), 30000u);
  EXPECT_EQ(lines.back(), (TLine{3000000 - 100, 100, 800, false}));
}

TEST_F(LinesBufferTest, CustomTabStopsThenMultiplesOfTheDefaultTab) {
  auto store = Store("\t|\t\t|\t\t\t|\t\t\t\t|abcdefg\t|\t\t\t\t\t\n");
  SetCustomTabs(*store);
  struct TCase {
    Longint Start, End, Width;
  };
  const TCase cases[] = {
      {0, 1, 48},     // first stop: 0.5 inch
      {2, 4, 96},     // second: 1 inch
      {5, 8, 144},    // third: 1.5 inches
      {9, 13, 192},   // then the next multiple of 64
      {14, 22, 96},   // from 56 pixels the first stop beyond is 96
      {23, 28, 256},  // 48, 96, 144, 192, 256
  };
  for (const TCase& c : cases) EXPECT_EQ(store->TextWidth(c.Start, c.End), c.Width) << c.Start;
  store->TabCount = 0;
  EXPECT_EQ(store->TextWidth(0, 1), 64);
  EXPECT_EQ(store->TextWidth(14, 22), 64);
}

TEST_F(LinesBufferTest, AStoreTakingAnothersLayoutBreaksItsTextAlike) {
  const std::string text = "ab\tcd ef-gh ij\tkl mn op\tqr st uv\n";
  auto like = Store("");
  SetCustomTabs(*like);
  like->MaxWidth = 100;
  auto scratch = StoreOf(text);
  scratch->TakeLayoutOf(*like);
  EXPECT_EQ(scratch->GetCanvas(), &FCanvas);
  auto reference = Store(text);
  SetCustomTabs(*reference);
  reference->MaxWidth = 100;
  EXPECT_EQ(Layout(*scratch), Layout(*reference));
  EXPECT_GT(Layout(*reference).size(), 2u);  // the text wraps, at tabs from the custom stops
}

TEST_F(LinesBufferTest, TabStopIndexErrors) {
  auto store = Store("");
  SetCustomTabs(*store);
  EXPECT_DOUBLE_EQ(store->GetTabStop(2), 1.5);
  try {
    store->GetTabStop(3);
    FAIL();
  } catch (const ERangeError& e) {
    EXPECT_STREQ(e.what(), "Invalid access to tab stop array - index greater than MaxTabStops");
  }
  EXPECT_THROW(store->GetTabStop(-1), ERangeError);
  store->SetTabStop(15, 4.0);
  EXPECT_THROW(store->SetTabStop(16, 4.0), ERangeError);
  EXPECT_THROW(store->SetTabStop(-1, 4.0), ERangeError);
}

TEST_F(LinesBufferTest, SettingATabStopMovesTabsAtOnce) {
  auto store = Store("\tx");
  SetCustomTabs(*store);
  EXPECT_EQ(store->TextWidth(0, 1), 48);
  store->SetTabStop(0, 0.25);
  EXPECT_EQ(store->TextWidth(0, 1), 24);
}

TEST_F(LinesBufferTest, AdvanceToWidthStopsAtTheFirstCharacterThatDoesNotFitOrAtTheLineEnd) {
  auto store = Store("abcdef\r\nxyz");
  struct TCase {
    Longint Start, MaxWidth, Pos, Width;
    bool Result;
  };
  const TCase cases[] = {
      {0, 20, 2, 16, true},      // c would pass 20
      {0, 24, 3, 24, true},
      {0, 1000, 6, 48, true},    // stops on the CR of CR LF
      {8, 1000, 11, 24, false},  // the text ends first
      {1, 0, 1, 0, true},        // MaxWidth 0: nothing
  };
  for (const TCase& c : cases) {
    Longint pos = c.Start, width = -1;
    EXPECT_EQ(store->AdvanceToWidth(pos, c.MaxWidth, width), c.Result) << c.Start << "/" << c.MaxWidth;
    EXPECT_EQ(pos, c.Pos) << c.Start << "/" << c.MaxWidth;
    EXPECT_EQ(width, c.Width) << c.Start << "/" << c.MaxWidth;
  }
  auto split = Store(std::string(15, 'a') + "\r\nb", 16);
  Longint pos = 0, width = 0;
  EXPECT_TRUE(split->AdvanceToWidth(pos, 1000, width));
  EXPECT_EQ(pos, 15);
}

TEST_F(LinesBufferTest, TextWidthStopsAtLineEndsAndAt32767Pixels) {
  auto store = Store("abc\ndef");
  EXPECT_EQ(store->TextWidth(0, 7), 24);
  EXPECT_EQ(store->TextWidth(1, 3), 16);
  EXPECT_EQ(store->TextWidth(4, 100), 24);
  EXPECT_EQ(store->TextWidth(3, 2), 0);
  auto wide = Store(std::string(10000, 'w'));
  EXPECT_EQ(wide->TextWidth(0, 10000), 4095 * 8);
}

TEST_F(LinesBufferTest, FindLineStart) {
  struct TCase {
    std::string Text;
    Longint Pos, Expected;
  };
  const TCase cases[] = {
      {"ab\ncd\nef", 6, 3},      // just after a line break: the line before
      {"ab\ncd\nef", 7, 6},      // inside a line: its own start
      {"ab\ncd\nef", 5, 3},      // on an LF-only line end: the start of that line
      {"ab\r\ncd\r\nef", 8, 4},  // after CR LF
      {"ab\r\ncd\r\nef", 4, 0},
      {"ab\ncd", 0, 0},
      {"ab\ncd", -3, -3},        // Pos <= 0 stays
      {"ab\ncd", 99, 3},         // beyond the text: the last line
      {"\nabc", 1, 0},           // just after a break at the start
      {"\n\n\n", 2, 1},
      {"ab\n\ncd", 4, 3},     // an empty line before counts
      {"ab\r\n\r\ncd", 6, 4},
      {"abc", 1, 0},
  };
  for (const TCase& c : cases) {
    auto store = Store(c.Text);
    Longint pos = c.Pos;
    store->FindLineStart(pos);
    EXPECT_EQ(pos, c.Expected) << c.Text << " @" << c.Pos;
  }
}

TEST_F(LinesBufferTest, FindLineStartSearchesBackAcrossManyBlocks) {
  const std::string text = "first\n" + std::string(20000, 'x');
  auto store = Store(text, 64);
  Longint pos = store->Size();
  store->FindLineStart(pos);
  EXPECT_EQ(pos, 6);
  pos = 5;
  store->FindLineStart(pos);
  EXPECT_EQ(pos, 0);
}

TEST_F(LinesBufferTest, MeasuringWithoutACanvasRaisesFontInfoError) {
  auto store = StoreOf("abc\ndef");
  Longint pos = 5, width = 0, count = 0;
  const auto expectFontError = [](auto Operation) {
    try {
      Operation();
      ADD_FAILURE() << "no exception";
    } catch (const EFontInfoError& e) {
      EXPECT_STREQ(e.what(), "Unable to access Font Information when required");
    }
  };
  expectFontError([&] { store->NextLine(pos, width, count); });
  expectFontError([&] { store->AdvanceToWidth(pos, 10, width); });
  expectFontError([&] { store->TextWidth(0, 3); });
  expectFontError([&] { store->DrawText(0, 0, 0, 3); });
  expectFontError([&] { store->FindLineStart(pos); });
  EXPECT_EQ(store->CharWidth('a'), 1);
  FCanvas.FontAvailable = false;
  store->SetCanvas(&FCanvas);
  expectFontError([&] { store->TextWidth(0, 3); });
}

TEST_F(LinesBufferTest, AverageWidthReadersNameWhatIsMissing) {
  auto store = StoreOf("");
  const auto message = [](auto Operation) {
    try {
      Operation();
    } catch (const EInternalError& e) {
      return std::string(e.what());
    }
    return std::string("no exception");
  };
  EXPECT_EQ(message([&] { store->AverageCharWidth(); }), "Average Char Width not available");
  EXPECT_EQ(message([&] { store->PrinterAverageCharWidth(); }),
            "The Printer's Average Char Width is not available");
  EXPECT_EQ(message([&] { store->ActualCharWidth(); }), "Actual Char Width not available");
  store->SetCanvas(&FCanvas);
  EXPECT_EQ(store->AverageCharWidth(), 8);
  EXPECT_EQ(store->PrinterAverageCharWidth(), 8);  // no printer: the display serves
  EXPECT_EQ(store->ActualCharWidth(), 8);
  EXPECT_EQ(store->CharWidth('a'), 8);
  FCanvas.BaseWidths['z'] = 0;
  store->SetCanvas(&FCanvas);
  EXPECT_EQ(store->CharWidth('z'), 1);
}

TEST_F(LinesBufferTest, FontChangesAndNewTextsMakeTheWidthsBeReadAgain) {
  auto store = Store("abc");
  int ownerNotices = 0;
  store->SetCanvas(nullptr);
  FCanvas.Font().OnChange = [&](TFont&) { ++ownerNotices; };
  store->SetCanvas(&FCanvas);
  EXPECT_EQ(store->TextWidth(0, 3), 24);
  FCanvas.Font().SetSize(24);  // 32-pixel font: 16-pixel characters
  EXPECT_EQ(store->TextWidth(0, 3), 48);
  EXPECT_EQ(ownerNotices, 1);  // the font's own handler still hears of it
  // The device may change unseen; attaching a text reads it again.
  FCanvas.BaseWidths.fill(4);
  EXPECT_EQ(store->TextWidth(0, 3), 48);
  store->AttachStream(MemoryStreamOf("abc"));
  EXPECT_EQ(store->TextWidth(0, 3), 24);
  // Detaching gives the font its handler back.
  store->SetCanvas(nullptr);
  FCanvas.Font().SetSize(12);
  EXPECT_EQ(ownerNotices, 2);
}

TEST_F(LinesBufferTest, StoreAndCanvasMayBeDestroyedInEitherOrder) {
  int ownerNotices = 0;
  const auto owner = [&](TFont&) { ++ownerNotices; };
  FCanvas.Font().OnChange = owner;
  for (int i = 0; i < 3; ++i) Store("abc")->TextWidth(0, 3);
  FCanvas.Font().SetSize(20);  // reaches none of the destroyed stores, only the font's own handler
  EXPECT_EQ(ownerNotices, 1);
  // The next store takes the destroyed stores' hooks out: detached, it leaves the owner's handler alone.
  auto store = Store("abc");
  store->SetCanvas(nullptr);
  EXPECT_NE(FCanvas.Font().OnChange.target<decltype(owner)>(), nullptr);

  // The canvas goes first: the store's destruction does not touch it.
  {
    TTestCanvas shortLived(96);
    store->SetCanvas(&shortLived);
    EXPECT_EQ(store->TextWidth(0, 3), 24);
  }
  store.reset();
}

class PrinterLayoutTest : public LinesBufferTest {
 protected:
  void SetUp() override { SetPrinter(&FPrinter); }
  void TearDown() override { SetPrinter(nullptr); }
  TTestPrinter FPrinter{300};  // 12 points at 300 pixels per inch: 50-pixel font, 25-pixel characters
};

TEST_F(PrinterLayoutTest, PrinterModeBreaksWithPrinterWidthsAndReportsDisplayWidths) {
  auto store = Store("hello world");
  FPrinter.Canvas().Font().SetSize(7);
  store->SetMode(lbPrinter);
  store->MaxWidth = 250;  // ten printer characters
  EXPECT_EQ(store->PrinterAverageCharWidth(), 25);
  EXPECT_EQ(store->ActualCharWidth(), 25);
  EXPECT_EQ(store->AverageCharWidth(), 8);
  EXPECT_EQ(Layout(*store), (std::vector<TLine>{{0, 6, 48, true}, {6, 5, 40, false}}));
  // The printer's own font is left as it was.
  EXPECT_EQ(FPrinter.Canvas().Font().GetSize(), 7);
  EXPECT_EQ(FPrinter.Canvas().Font().GetPixelsPerInch(), 300);
}

TEST_F(PrinterLayoutTest, DisplayModeIgnoresThePrinter) {
  auto store = Store("hello world");
  store->MaxWidth = 80;
  EXPECT_EQ(store->ActualCharWidth(), 8);
  EXPECT_EQ(Layout(*store), (std::vector<TLine>{{0, 6, 48, true}, {6, 5, 40, false}}));
}

TEST_F(PrinterLayoutTest, PrintingBreaksTabsAtPrinterPositions) {
  // Tab stops at 0.5, 1 and 1.5 inches are 150, 300 and 450 printer pixels.
  auto store = Store("ab\tcdefghij");
  SetCustomTabs(*store);
  store->SetOutputDevice(odPrinter);
  // "ab" is 50 printer pixels, the tab goes to 150, "cdefgh" reaches 300 and "i" does not fit. With
  // the display's stops the tab would end at 96 and the whole line would fit.
  store->MaxWidth = 300;
  Longint pos = 0, width = 0, count = 0;
  store->NextLine(pos, width, count);
  EXPECT_EQ(count, 9);
  EXPECT_EQ(width, 48 + 6 * 8);  // in display pixels
}

TEST_F(LinesBufferTest, DrawTextExpandsTabsFromX) {
  auto store = Store("a\tb\tc");
  store->DrawText(100, 16, 0, 5);
  ASSERT_EQ(FCanvas.Calls.size(), 3u);
  EXPECT_EQ(FCanvas.Calls[0].X, 100);
  EXPECT_EQ(FCanvas.Calls[1].X, 164);
  EXPECT_EQ(FCanvas.Calls[2].X, 228);
  EXPECT_EQ(FCanvas.Calls[2].Text, "c");
  EXPECT_GE(FCanvas.ReleaseCount, 1);
}

TEST_F(LinesBufferTest, DrawTextAcrossBlocksKeepsTabsRelativeToTheSameX) {
  // The tab lies in the second 16-byte block of the text.
  const std::string text = std::string(14, 'a') + "bc\td";
  auto store = Store(text, 16);
  SetCustomTabs(*store);
  store->DrawText(0, 0, 10, 8);  // "aaaabc\td": 48 pixels, then the tab goes to 96
  ASSERT_EQ(FCanvas.Calls.size(), 2u);
  EXPECT_EQ(FCanvas.Calls[0].Text, "aaaabc");
  EXPECT_EQ(FCanvas.Calls[1].X, 96);
  EXPECT_EQ(FCanvas.Calls[1].Text, "d");
  FCanvas.Calls.clear();
  store->DrawText(0, 0, 16, 100);  // "\td", clipped to the text
  ASSERT_EQ(FCanvas.Calls.size(), 1u);
  EXPECT_EQ(FCanvas.Calls[0].X, 48);
  EXPECT_EQ(FCanvas.Calls[0].Text, "d");
}

TEST_F(PrinterLayoutTest, DrawTextOnThePrinterUsesItsTabStops) {
  auto store = Store("a\tb");
  SetCustomTabs(*store);
  store->SetOutputDevice(odPrinter);
  FPrinter.BeginDoc();
  store->DrawText(0, 0, 0, 3);
  FPrinter.EndDoc();
  EXPECT_TRUE(FCanvas.Calls.empty());
  ASSERT_EQ(FPrinter.Pages.size(), 1u);
  ASSERT_EQ(FPrinter.Pages[0].size(), 2u);
  EXPECT_EQ(FPrinter.Pages[0][1].X, 150);
}

// ---------------------------------------------------------------------------------------------
// Search

struct TSearchCase {
  std::string Text;
  std::string Pattern;
  Longint From;
  TFindOptions Options;
  bool Found;
  Longint Pos;
};

class SearchTest : public LinesBufferTest {};

TEST_F(SearchTest, Cases) {
  const TSearchCase cases[] = {
      {"one two one", "one", 0, frDown | frMatchCase, true, 0},
      {"one two one", "one", 1, frDown | frMatchCase, true, 8},
      {"one two one", "one", 9, frDown | frMatchCase, false, 11},
      {"one two one", "ONE", 1, frDown, true, 8},  // case-insensitive by default
      {"one two one", "ONE", 1, frDown | frMatchCase, false, 11},
      {"\xe9t\xe9", "\xc9T\xc9", 0, frDown, false, 3},  // accented letters keep their case
      // Backwards: the last occurrence ending at or before the start.
      {"one two one", "one", 10, 0, true, 8},
      {"one two one", "one", 9, 0, true, 0},
      {"one two one", "one", 1, 0, false, 0},
      {"one two one", "one", 99, 0, true, 8},  // a start beyond the text is taken as its end
      // Nothing lies after the text's end or before its start, so a match at the end is found once.
      {"xa", "a", 2, frDown, false, 2},
      {"xa", "a", 99, frDown, false, 2},
      {"ax", "a", -1, 0, false, 0},
      {"xa", "a", -5, frDown, true, 1},  // a start before the text is taken as its start
      // Whole words.
      {"done one", "one", 0, frDown | frWholeWord, true, 5},
      {"one_x one", "one", 0, frDown | frWholeWord, true, 6},
      {"x one", "one", 0, frDown | frWholeWord, true, 2},      // a word that ends the text
      {"one x", "one", 4, frWholeWord, true, 0},               // one that starts it
      {"\xe0one one", "one", 0, frDown | frWholeWord, true, 5},  // 0xE0 is a word character
      {"\xd7one", "one", 0, frDown | frWholeWord, true, 1},     // 0xD7 is not
      {"ones one", "one", 7, frWholeWord, true, 5},
      {"anything", "", 0, frDown, false, 0},
      {"", "a", 0, frDown, false, 0},
      {"ab", "abc", 0, frDown, false, 2},
  };
  for (const TSearchCase& c : cases) {
    auto store = Store(c.Text);
    Longint pos = c.From;
    EXPECT_EQ(store->Search(pos, c.Pattern, c.Options), c.Found) << c.Text << " / " << c.Pattern;
    EXPECT_EQ(pos, c.Pos) << c.Text << " / " << c.Pattern;
  }
}

TEST_F(SearchTest, FindsOccurrencesStraddlingBlocks) {
  // 16-byte windows: "needle" crosses the border at 16 whichever way the window is placed.
  const std::string text = std::string(13, '.') + "needle" + std::string(40, '.');
  auto store = Store(text, 16);
  Longint pos = 0;
  EXPECT_TRUE(store->Search(pos, "NEEDLE", frDown));
  EXPECT_EQ(pos, 13);
  pos = store->Size();
  EXPECT_TRUE(store->Search(pos, "needle", frMatchCase | frWholeWord));
  EXPECT_EQ(pos, 13);
}

TEST_F(SearchTest, PatternsLongerThanTheJunctionBufferStillStraddleBlocks) {
  std::string pattern(400, 'p');
  pattern.back() = 'q';
  const std::string text = std::string(1000, 'p') + "q" + std::string(1000, '.');
  auto store = Store(text, 64);
  Longint pos = 0;
  EXPECT_TRUE(store->Search(pos, pattern, frDown | frMatchCase));
  EXPECT_EQ(pos, 601);
  pos = store->Size();
  EXPECT_TRUE(store->Search(pos, pattern, 0));
  EXPECT_EQ(pos, 601);
}

TEST_F(SearchTest, BackwardSearchFromTheEndFindsAnOccurrenceAtPositionZero) {
  const std::string text = "start" + std::string(10000, ' ');
  auto store = Store(text, 64);
  Longint pos = store->Size();
  EXPECT_TRUE(store->Search(pos, "start", frMatchCase));
  EXPECT_EQ(pos, 0);
}

TEST_F(SearchTest, AgreesWithAPlainSearchForAnyBlockSize) {
  std::mt19937 random(99);
  const std::vector<std::string> patterns = {"ab", "a b", "-\n", "xyz", "aB", "\r\n", "a", "abcabc", "\xff"};
  for (int round = 0; round < 6; ++round) {
    std::string text = RandomText(random, 1500);
    for (size_t i = 0; i < text.size(); i += 97) text.replace(i, 3, "abc");  // make matches common
    for (Word bufferSize : {16, 23, 4096}) {
      auto store = Store(text, bufferSize);
      for (const std::string& pattern : patterns) {
        for (TFindOptions options : {frDown | frMatchCase, TFindOptions{frDown}, TFindOptions{frMatchCase},
                                     TFindOptions{0}, frDown | frWholeWord, TFindOptions{frWholeWord}}) {
          // The plain reference, on a copy with the case folded when the search ignores it.
          const auto fold = [&](std::string s) {
            if (!(options & frMatchCase)) {
              for (char& c : s) c = static_cast<char>(c >= 'A' && c <= 'Z' ? c + 32 : c);
            }
            return s;
          };
          const std::string hay = fold(text);
          const std::string needle = fold(pattern);
          const auto isWhole = [&](size_t at) {
            const auto word = [&](size_t i) { return IsWordChar(static_cast<Byte>(text[i])); };
            return (at == 0 || !word(at - 1)) && (at + needle.size() >= text.size() || !word(at + needle.size()));
          };
          for (Longint from : {Longint{0}, Longint{700}, Longint{1499}}) {
            Longint expected = -1;
            if (options & frDown) {
              for (size_t at = hay.find(needle, static_cast<size_t>(from)); at != std::string::npos;
                   at = hay.find(needle, at + 1)) {
                if (!(options & frWholeWord) || isWhole(at)) {
                  expected = static_cast<Longint>(at);
                  break;
                }
              }
            } else {
              const Longint lastStart = from - static_cast<Longint>(needle.size()) + 1;
              for (Longint at = lastStart; at >= 0; --at) {
                if (hay.compare(static_cast<size_t>(at), needle.size(), needle) == 0 &&
                    (!(options & frWholeWord) || isWhole(static_cast<size_t>(at)))) {
                  expected = at;
                  break;
                }
              }
            }
            Longint pos = from;
            const bool found = store->Search(pos, pattern, options);
            ASSERT_EQ(found, expected >= 0) << round << " " << pattern << " " << options << " " << from;
            if (found) {
              ASSERT_EQ(pos, expected) << round << " " << pattern << " " << options << " " << from;
            }
          }
        }
      }
    }
  }
}

TEST_F(SearchTest, ReportsProgressPerBlockAndCanBeCancelled) {
  const std::string text(1000, 'x');
  auto store = Store(text, 64);
  std::vector<Longint> done;
  store->OnSearchStatus = [&](TTextBuffer& Sender, Longint Done, bool& Cancelled) {
    EXPECT_EQ(&Sender, store.get());
    done.push_back(Done);
    Cancelled = done.size() == 3;
  };
  Longint pos = 0;
  EXPECT_FALSE(store->Search(pos, "needle", frDown));
  ASSERT_EQ(done.size(), 3u);
  EXPECT_EQ(done[0], 63);
  EXPECT_LT(done[0], done[1]);
  EXPECT_EQ(pos, done[2] + 1);  // where the search stopped

  done.clear();
  store->OnSearchStatus = [&](TTextBuffer&, Longint Done, bool&) { done.push_back(Done); };
  pos = 999;
  EXPECT_FALSE(store->Search(pos, "needle", 0));
  ASSERT_FALSE(done.empty());
  EXPECT_TRUE(std::is_sorted(done.rbegin(), done.rend()));
  EXPECT_EQ(done.back(), 0);
  EXPECT_EQ(pos, 0);
}

}  // namespace
