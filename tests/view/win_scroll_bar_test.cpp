/*
 * Checks how a scroll bar object maps a content extent and a position onto a window's own bar,
 * whose range stays within 32767. The tests set a page size and a limit, move the bar through a
 * setter or a scroll message, and compare the object's values with what the host recorded for the
 * window. With the page sizes of 10 and 20 used here, the last position is the limit less the page
 * size plus one. SetPosition clamps without firing OnScroll, while line, page and end codes fire
 * it even when nothing moves.
 */
#include "view/win_scroll_bar.h"

#include <gtest/gtest.h>

#include <memory>

#include "support/test_host.h"

namespace {

// A window with both scroll bars and nothing else.
class TBarWindow : public TCustomControl {
 public:
  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    // ORed in after the base call, so the scroll bar styles add to the style it leaves in Params.
    Params.Style |= WS_HSCROLL | WS_VSCROLL;
  }
};

class WinScrollBarTest : public ::testing::Test {
 protected:
  WinScrollBarTest() : host(window, 320, 160), bar(window, SB_VERT) {
    bar.OnScroll = [this](TWinScrollBar&) { ++scrolls; };
    bar.OnChange = [this](TWinScrollBar&) { ++changes; };
  }

  // A reference to the host's live record, so a test that needs the earlier state has to copy it
  // first.
  const TTestHost::TBar& WindowBar() const { return host.Bars[SB_VERT]; }
  // Hands the message straight to the bar, without going through the window. Despite the name it
  // serves the line, page and end codes too, which pass 0 as Pos.
  void Thumb(Word Code, int Pos) {
    TMessage m = MakeScrollMessage(WM_VSCROLL, Code, Pos);
    bar.ScrollMessage(m);
  }

  // The host and the bar both take the window in their constructors. Members are built in
  // declaration order, so the window has to stay first.
  TBarWindow window;
  TTestHost host;
  TWinScrollBar bar;
  int scrolls = 0;
  int changes = 0;
};

TEST_F(WinScrollBarTest, ScalesLargeLimitsByAPowerOfTwoIntoTheSixteenBitRange) {
  bar.SetPageSize(20);
  bar.SetLimit(100000);
  // The last position is 100000 - 20 + 1 = 99981. Half of that is still above 32767, a quarter is
  // 24995 after rounding.
  EXPECT_EQ(bar.Scale(), 4);
  EXPECT_EQ(bar.RangeMax(), 24995);
  EXPECT_EQ(WindowBar().Min, 0);
  EXPECT_EQ(WindowBar().Max, 24995);
  EXPECT_TRUE(WindowBar().Visible);

  // Near the end of the bar means the end of the content, despite rounding.
  Thumb(SB_THUMBTRACK, 24980);
  // Plain scaling would give 24980 * 4 = 99920, which would leave the last lines out of reach of
  // the thumb.
  EXPECT_EQ(bar.GetPosition(), 100000 - 19);
  Thumb(SB_THUMBTRACK, 1000);
  EXPECT_EQ(bar.GetPosition(), 4000);
  EXPECT_EQ(WindowBar().Pos, 1000);
  EXPECT_EQ(scrolls, 2);
}

TEST_F(WinScrollBarTest, RangeNeverExceedsTheSixteenBitMaximum) {
  // 65535 / 2 rounds to 32768, which the window bar cannot hold.
  bar.SetLimit(65535);
  EXPECT_EQ(bar.Scale(), 2);
  EXPECT_EQ(bar.RangeMax(), 32767);

  bar.SetLimit(Longint{5} << 33);  // beyond 32 bits
  // Both bounds together pin the scale: 5 << 33 divided by 2^21 is 20480, while 2^20 gives 40960
  // and 2^22 gives 10240.
  EXPECT_GE(bar.RangeMax(), 16384);
  EXPECT_LE(bar.RangeMax(), 32767);
  EXPECT_EQ(bar.Scale() & (bar.Scale() - 1), 0) << "a power of two";
  bar.SetPosition(Longint{5} << 33);
  EXPECT_EQ(bar.GetPosition(), Longint{5} << 33);
  EXPECT_EQ(WindowBar().Pos, bar.RangeMax());
}

TEST_F(WinScrollBarTest, ContentThatFitsHidesTheBarAndScrollsBackToTheStart) {
  bar.SetPageSize(20);
  bar.SetLimit(100);
  bar.SetPosition(50);
  ASSERT_TRUE(WindowBar().Visible);
  scrolls = 0;

  bar.SetLimit(10);
  EXPECT_FALSE(bar.GetVisible());
  EXPECT_FALSE(WindowBar().Visible);
  EXPECT_EQ(bar.GetPosition(), 0);
  // The jump from 50 back to 0 counts as a scroll although no message came in, so the owner hears
  // that its content moved.
  EXPECT_EQ(scrolls, 1);
}

TEST_F(WinScrollBarTest, ManualModeLeavesVisibilityToTheOwner) {
  bar.SetMode(sbManual);
  bar.SetPageSize(20);
  bar.SetLimit(1000);
  EXPECT_FALSE(bar.GetVisible());
  bar.SetVisible(true);
  bar.SetLimit(5);
  EXPECT_TRUE(WindowBar().Visible);
}

TEST_F(WinScrollBarTest, PositionIsClampedToTheLastPage) {
  bar.SetPageSize(20);
  bar.SetLimit(100);
  bar.SetPosition(-5);
  EXPECT_EQ(bar.GetPosition(), 0);
  bar.SetPosition(1000);
  EXPECT_EQ(bar.GetPosition(), 81);
  EXPECT_EQ(scrolls, 0) << "setting the position is not the user scrolling";
}

TEST_F(WinScrollBarTest, ScrollCodesMoveByLinesPagesAndToTheEnds) {
  bar.SetPageSize(10);
  bar.SetLimit(100);
  bar.ClickSize = 3;
  struct Step {
    Word Code;
    Longint Expected;
  };
  // A line step is ClickSize, 3; a page step is the page size less one, 9, so one line stays in
  // view: 0, 3, 12, 9, 0. The second line up and the line down after SB_BOTTOM run into the ends,
  // 0 and 100 - 10 + 1 = 91.
  const Step steps[] = {{SB_LINEDOWN, 3}, {SB_PAGEDOWN, 12}, {SB_LINEUP, 9},  {SB_PAGEUP, 0},
                        {SB_LINEUP, 0},   {SB_BOTTOM, 91},   {SB_LINEDOWN, 91}, {SB_TOP, 0}};
  int expectedScrolls = 0;
  for (const Step& step : steps) {
    Thumb(step.Code, 0);
    EXPECT_EQ(bar.GetPosition(), step.Expected) << "code " << step.Code;
    // Fired also when the position stays.
    EXPECT_EQ(scrolls, ++expectedScrolls);
  }
  // Windows sends this code when the user lets go of the bar, after the moves themselves, so it
  // must not count as another scroll.
  Thumb(SB_ENDSCROLL, 0);
  EXPECT_EQ(scrolls, expectedScrolls);
}

// Each mode obeys one of the two thumb codes and ignores the other, so a drag that ends in
// SB_THUMBPOSITION is not applied a second time when tracking is on.
TEST_F(WinScrollBarTest, ThumbFollowsTheDragOnlyWithTracking) {
  bar.SetPageSize(10);
  bar.SetLimit(100);

  bar.Tracking = false;
  Thumb(SB_THUMBTRACK, 40);
  EXPECT_EQ(bar.GetPosition(), 0);
  EXPECT_EQ(scrolls, 0);
  Thumb(SB_THUMBPOSITION, 40);
  EXPECT_EQ(bar.GetPosition(), 40);
  EXPECT_EQ(scrolls, 1);

  bar.Tracking = true;
  Thumb(SB_THUMBPOSITION, 10);
  EXPECT_EQ(bar.GetPosition(), 40);
  Thumb(SB_THUMBTRACK, 10);
  EXPECT_EQ(bar.GetPosition(), 10);
  EXPECT_EQ(scrolls, 2);
}

TEST_F(WinScrollBarTest, AChangeHandlerThatChangesTheLimitIsFollowedUntilStable) {
  // A handler that always wants at least 50000 units (as a viewer that finds more lines would).
  bar.OnChange = [](TWinScrollBar& sender) {
    // Calls SetLimit from inside the bar's own notification: 600 becomes 6000, then 60000, where
    // the condition stops it. Scale and range must then belong to 60000, not to a limit passed on
    // the way.
    if (sender.GetLimit() < 50000) sender.SetLimit(sender.GetLimit() * 10);
  };
  bar.SetLimit(600);
  EXPECT_EQ(bar.GetLimit(), 60000);
  EXPECT_EQ(bar.Scale(), 2);
  EXPECT_EQ(bar.RangeMax(), 30000);
  EXPECT_EQ(WindowBar().Max, 30000);
}

TEST_F(WinScrollBarTest, DisabledUpdatesHoldEveryPushUntilEnabledAgain) {
  bar.SetPageSize(10);
  bar.SetLimit(100);
  // A copy, not a reference, since the call counts are compared after more calls.
  const TTestHost::TBar before = WindowBar();

  bar.SetUpdatesEnabled(false);
  bar.SetUpdatesEnabled(false);  // unchanged: no second lock
  bar.SetLimit(1000);
  bar.SetPosition(5000);
  EXPECT_EQ(bar.GetLimit(), 1000);
  EXPECT_EQ(bar.GetPosition(), 991) << "clamping still applies";
  EXPECT_EQ(WindowBar().RangeCalls, before.RangeCalls);
  EXPECT_EQ(WindowBar().PosCalls, before.PosCalls);
  EXPECT_EQ(WindowBar().Max, 91);

  // One enable releases both disables above and sends the held changes as a single range call and
  // a single position call.
  bar.SetUpdatesEnabled(true);
  EXPECT_EQ(WindowBar().RangeCalls, before.RangeCalls + 1);
  EXPECT_EQ(WindowBar().PosCalls, before.PosCalls + 1);
  EXPECT_EQ(WindowBar().Max, 991);
  EXPECT_EQ(WindowBar().Pos, 991);
}

TEST_F(WinScrollBarTest, AssignTakesExtentAndBehaviourButNotPositionOrMode) {
  TWinScrollBar source(window, SB_HORZ);
  source.SetMode(sbManual);
  source.SetVisible(true);
  source.SetPageSize(30);
  source.SetLimit(300);
  source.SetPosition(100);
  source.ClickSize = 7;
  source.Tracking = false;

  bar.Assign(source);
  EXPECT_EQ(bar.GetLimit(), 300);
  EXPECT_EQ(bar.GetPageSize(), 30);
  EXPECT_EQ(bar.ClickSize, 7);
  EXPECT_FALSE(bar.Tracking);
  EXPECT_TRUE(bar.GetVisible());
  // The source stood at 100 in manual mode; the target keeps its own 0 and its automatic mode.
  EXPECT_EQ(bar.GetPosition(), 0);
  EXPECT_EQ(bar.GetMode(), sbAutomatic);
}

TEST(WinScrollBarWithoutWindow, ComputesButPushesNothing) {
  TBarWindow window;  // never attached to a host
  TWinScrollBar bar(window, SB_HORZ);
  int changes = 0;
  bar.OnChange = [&](TWinScrollBar&) { ++changes; };
  bar.SetPageSize(0);  // a zero-sized window
  bar.SetLimit(100000);
  bar.SetPosition(99999);
  EXPECT_EQ(bar.Scale(), 4);
  EXPECT_EQ(bar.GetPosition(), 99999);
  // The two come from SetPageSize and SetLimit; SetPosition stores 99999 but adds none.
  EXPECT_EQ(changes, 2) << "one per range computation; positions need a window";
}

}  // namespace
