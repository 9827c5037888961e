/*
 * Checks the progress meter by painting it into a test host and reading back the recorded text
 * calls, character row and inverted cells. The fixture paints once before each test body. After
 * that, a new percentage paints on its own, while font, size and invalidation changes wait for
 * PaintPending.
 */
#include "editor/progress_meter.h"

#include <gtest/gtest.h>

#include "support/test_host.h"

namespace {

// A meter of 158 x 16 pixels: 20 cells of 8 pixels (the last one only half inside), one row. Its
// 12-point font draws 8-pixel characters on 16-pixel lines.
class ProgressMeterTest : public ::testing::Test {
 protected:
  ProgressMeterTest() : host(meter, 158, 16) {
    meter.Font().SetSize(12);
    host.PaintPending();
  }

  // Needs at least one recorded call, which the constructor's paint supplies, and relies on the
  // text being the last call of a paint.
  const TTextOutRecord& LastText() const { return host.Screen.Calls.back(); }

  // Declared before host, which is built with a reference to it.
  TProgressMeter meter;
  TTestHost host;
};

TEST_F(ProgressMeterTest, ZeroShowsTheNumberCentredAndNoBar) {
  EXPECT_EQ(meter.TextHeight(), 16);
  EXPECT_EQ(LastText().Text, "0%");
  // Half of 158 is 79, and half of the two 8-pixel characters is 8, so the text starts at 71,
  // inside cell 8.
  EXPECT_EQ(LastText().X, 79 - 8);
  EXPECT_EQ(LastText().Y, 0);
  EXPECT_EQ(host.Screen.Row(0), "        0%");
  EXPECT_EQ(host.Screen.Inverted(0), "");
}

TEST_F(ProgressMeterTest, FiftyPercentInvertsTheLeftHalfIncludingTheTextItCovers) {
  meter.SetPercent(50);
  EXPECT_EQ(LastText().Text, "50%");
  EXPECT_EQ(LastText().X, 79 - 12);
  // 79 pixels: the cells whose centres lie left of pixel 79, i.e. cells 0 .. 9.
  EXPECT_EQ(host.Screen.Row(0), "        50%");
  EXPECT_EQ(host.Screen.Inverted(0), "##########");
}

TEST_F(ProgressMeterTest, PercentOutsideZeroToHundredShowsNoBarOrAFullOne) {
  struct Case {
    SmallInt Percent;
    const char* Bar;
  };
  // The -20 comes last, so the full bar left by 150 must also be erased.
  const Case cases[] = {{100, "####################"}, {150, "####################"}, {-20, ""}};
  for (const Case& c : cases) {
    meter.SetPercent(c.Percent);
    EXPECT_EQ(host.Screen.Inverted(0), c.Bar) << c.Percent;
  }
}

TEST_F(ProgressMeterTest, ANewValueIsShownBeforeTheCallReturnsAndTheSameValueDoesNothing) {
  const int paints = host.PaintCount;
  meter.SetPercent(30);
  EXPECT_EQ(host.PaintCount, paints + 1);
  EXPECT_FALSE(host.HasInvalidRegion());
  // Counted after the first call, so only the repeated 30 could raise it.
  const size_t invalidations = host.Invalidations.size();
  meter.SetPercent(30);
  EXPECT_EQ(host.Invalidations.size(), invalidations);
  EXPECT_EQ(host.PaintCount, paints + 1);
}

TEST_F(ProgressMeterTest, AFontChangeRecentresTheTextVertically) {
  host.SetClientSize(158, 48);
  host.PaintPending();
  EXPECT_EQ(LastText().Y, (48 - 16) / 2);
  meter.Font().SetSize(24);  // 32-pixel lines
  host.PaintPending();
  EXPECT_EQ(meter.TextHeight(), 32);
  EXPECT_EQ(LastText().Y, (48 - 32) / 2);
  meter.Font().SetSize(1);  // the smallest font still measures and paints
  host.PaintPending();
  EXPECT_GE(meter.TextHeight(), 1);
}

TEST_F(ProgressMeterTest, APartialRepaintMatchesTheWholeMeter) {
  meter.SetPercent(50);
  // The strip starts right of both the bar, ending at 79, and the text, ending at 67 + 24 = 91.
  meter.InvalidateRect(TRect{100, 0, 158, 16}, true);  // a window moved off the right part
  host.PaintPending();
  EXPECT_EQ(host.Screen.Row(0), "        50%");
  EXPECT_EQ(host.Screen.Inverted(0), "##########");
}

TEST(ProgressMeterSize, AZeroSizedMeterPaintsNothingAndKeepsItsValue) {
  TProgressMeter meter;
  TTestHost host(meter, 0, 0);
  meter.SetPercent(40);
  host.Send(WM_PAINT);
  EXPECT_EQ(meter.GetPercent(), 40);
  EXPECT_TRUE(host.Screen.Calls.empty());
}

}  // namespace
