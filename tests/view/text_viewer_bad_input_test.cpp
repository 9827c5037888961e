// Texts that are hard on a viewer without a line table: one line of megabytes, nothing but form feeds,
// nothing but carriage returns, NUL bytes. Each is shown, scrolled and laid out without reading more
// than a bounded part of the text for one step.
#include <gtest/gtest.h>

#include <string>

#include "view/text_viewer_fixture.h"

namespace {

// A store that counts the bytes it reads into its window.
class TCountingStream : public TTextStream {
 public:
  void FillBuffer(char* Buffer, Longint Pos, Word Count) override {
    BytesRead += Count;
    TTextStream::FillBuffer(Buffer, Pos, Count);
  }
  Longint BytesRead = 0;
};

struct TBadInput {
  const char* Name;
  std::string Text;
};

std::string WordsWithoutLineFeed(size_t Size) {
  std::string text;
  for (int i = 0; text.size() < Size; ++i) text += "w" + std::to_string(i % 997) + " ";
  return text;
}

class BadInputTest : public ::testing::TestWithParam<TWrapModes> {
 protected:
  TCountingStream& Show(const std::string& Text) {
    auto stream = std::make_unique<TMemoryStream>();
    stream->Write(Text.data(), static_cast<Longint>(Text.size()));
    auto store = std::make_unique<TCountingStream>();
    store->AttachStream(std::move(stream));
    TCountingStream& counting = *store;
    w.viewer.SetWrapMode(GetParam());
    w.viewer.SetTextStore(std::move(store));
    w.host.PaintPending();
    return counting;
  }
  // Bytes read by Step.
  template <class TStep>
  Longint BytesFor(TCountingStream& Store, TStep Step) {
    const Longint before = Store.BytesRead;
    Step();
    return Store.BytesRead - before;
  }

  TViewerWindow w;
};

constexpr Longint Size = 3 << 20;
// What one step may read: a few windows around the place, never the megabytes before it. Without
// wrapping a display line may be 4096 characters (32767 pixels), so a window of them is more.
Longint StepBudgetFor(TWrapModes Mode) { return Mode == opNone ? Longint{1} << 20 : Longint{256} << 10; }
// What a layout slice may read: 100 lines of at most 32767 pixels, 4096 characters.
constexpr Longint SliceBudget = TTextViewer::LayoutSliceLines * 4096;

TEST_P(BadInputTest, IsShownScrolledAndLaidOutInBoundedSteps) {
  const TBadInput inputs[] = {
      {"one line of words", WordsWithoutLineFeed(Size)},
      {"one line of one letter", std::string(Size, 'x')},
      {"form feeds", std::string(Size / 4, '\f')},
      {"carriage returns", std::string(Size, '\r')},
      {"NUL bytes", std::string(Size, '\0')},
  };
  TTestTextViewer& viewer = w.viewer;
  const Longint StepBudget = StepBudgetFor(GetParam());
  for (const TBadInput& input : inputs) {
    SCOPED_TRACE(input.Name);
    TCountingStream& store = Show(input.Text);
    EXPECT_LE(store.BytesRead, StepBudget + SliceBudget);

    // The thumb to the middle, then line by line upwards: every step reads only around the place.
    const Longint middle = BytesFor(store, [&] {
      w.host.ScrollBarAction(SB_VERT, SB_THUMBTRACK, viewer.VertScrollBar().RangeMax() / 2);
      w.host.PaintPending();
    });
    EXPECT_NEAR(static_cast<double>(viewer.TopLineStart()), input.Text.size() / 2.0, input.Text.size() * 0.1);
    // The first visit to a place inside one long paragraph lays it out from its start once.
    EXPECT_LE(middle, 2 * static_cast<Longint>(input.Text.size()));
    const Longint topStart = viewer.TopLineStart();
    for (int i = 0; i < 20; ++i) {
      const Longint step = BytesFor(store, [&] {
        viewer.SetTopLine(viewer.GetTopLine() - 1);
        w.host.PaintPending();
      });
      ASSERT_LE(step, StepBudget) << "step " << i;
    }
    EXPECT_LT(viewer.TopLineStart(), topStart);

    // The end, and the caret walking back up from it.
    BytesFor(store, [&] { viewer.TextEnd(); });
    EXPECT_EQ(viewer.GetCaretOffset(), viewer.GetTextSize());
    for (int i = 0; i < 20; ++i) {
      const Longint step = BytesFor(store, [&] {
        viewer.LineUp();
        w.host.PaintPending();
      });
      ASSERT_LE(step, StepBudget) << "line up " << i;
    }

    // Idle slices lay it out, each a bounded amount of text.
    Longint largest = 0;
    bool done = false;
    int slices = 0;
    while (!done) {
      largest = std::max(largest, BytesFor(store, [&] { viewer.IdleHandler(Application(), done); }));
      ++slices;
    }
    EXPECT_TRUE(viewer.LayoutDone());
    EXPECT_FALSE(viewer.RenumberPending());
    EXPECT_GT(slices, 5);
    EXPECT_LE(largest, StepBudget + SliceBudget);
    viewer.SeekLine(viewer.GetLastLine(), false);
    EXPECT_TRUE(viewer.AtLastLine());
    EXPECT_EQ(viewer.CursorNext(), viewer.GetTextSize());
    w.host.PaintPending();
  }
}

INSTANTIATE_TEST_SUITE_P(WrapModes, BadInputTest, ::testing::Values(opWrapScreenWidth, opNone),
                         [](const ::testing::TestParamInfo<TWrapModes>& Info) {
                           return Info.param == opNone ? std::string("NoWrap") : std::string("ScreenWidth");
                         });

TEST(BadInputDisplayTest, FormFeedsAreBarsAndALongLineShowsItsVisiblePartOnly) {
  TViewerWindow w;
  w.Show(std::string(100, '\f'));
  EXPECT_EQ(w.Row(0).substr(35, 10), "Page Break");
  EXPECT_EQ(w.Row(24).substr(35, 10), "Page Break");
  w.LayOut();
  EXPECT_EQ(w.viewer.GetLastLine(), 100);  // 100 bars and the empty line after them
  EXPECT_EQ(w.viewer.GetPageCount(), 101);
  EXPECT_LT(w.viewer.LayoutMemoryBytes(), 4096u);

  // A line far wider than the window, scrolled far to the right: the window shows its part there,
  // tabs placed from the line's start.
  w.viewer.SetWrapMode(opNone);
  std::string line(3000, 'a');
  line += "\tTAB";
  line += std::string(1000, 'b');
  w.Show(line + "\n");
  w.host.Screen.Calls.clear();
  w.viewer.SetLeftPixel(3000 * 8 - 16);
  w.host.PaintPending();
  EXPECT_EQ(w.Row(0).substr(0, 14), "aa        TABb");
  size_t drawn = 0;
  for (const TTextOutRecord& call : w.host.Screen.Calls) drawn += call.Text.size();
  EXPECT_LT(drawn, 400u);
}

}  // namespace
