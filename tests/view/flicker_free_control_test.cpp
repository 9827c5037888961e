/*
 * Tests of how a flicker-free control paints: into an off-screen image that reaches the screen in
 * a single copy. A probe control records the rectangles it is asked to paint, and a test host
 * supplies the window, the image and a screen of character cells. A test typically invalidates an
 * area, has the host run the pending paint, then checks the image as seen from inside PaintRect,
 * the screen cells and the copy count.
 */
#include "view/flicker_free_control.h"

#include <gtest/gtest.h>

#include <functional>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_host.h"

namespace {

// Records each PaintRect and lets the test look at the image while it is drawn.
class TProbe : public TFlickerFreeControl {
 public:
  std::vector<TRect> Painted;
  std::function<void(const TRect&)> OnPaint;
  void SetPaintEnabled(bool On) { FPaintEnabled = On; }
  bool EraseNeeded() const { return FEraseNeeded; }
  bool CanvasBound() { return Canvas().IsBound(); }

 protected:
  void PaintRect(const TRect& Rect) override {
    Painted.push_back(Rect);
    if (OnPaint) OnPaint(Rect);
  }
};

class FlickerFreeControlTest : public ::testing::Test {
 protected:
  // 10 x 5 cells of 8 x 16 pixels, all showing 'o'.
  FlickerFreeControlTest() : host(probe, 80, 80) {
    // The first paint has to be done before the cells are set to 'o' and the records cleared, or
    // it would show up in each test's results.
    host.PaintPending();
    for (int r = 0; r < host.Screen.Rows(); ++r) {
      for (int c = 0; c < host.Screen.Columns(); ++c) host.Screen.SetCell(c, r, 'o', false);
    }
    probe.Painted.clear();
    host.CopyCount = 0;
  }

  // Declared before host, because members are constructed in this order and host's constructor
  // takes probe.
  TProbe probe;
  TTestHost host;
};

TEST_F(FlickerFreeControlTest, EraseFillsOnlyThePaintRectangleOfTheImageBeforePaintRect) {
  std::vector<std::string> image;
  probe.OnPaint = [&](const TRect&) {
    // The rows are copied here, during PaintRect, to catch the image after the erase and before
    // any drawing.
    for (int r = 0; r < host.CurrentImage->Rows(); ++r) image.push_back(host.CurrentImage->Row(r));
  };
  const TRect band{16, 16, 48, 48};  // columns 2..5, rows 1..2
  probe.InvalidateRect(band, true);
  ASSERT_TRUE(host.PaintPending());

  ASSERT_EQ(probe.Painted.size(), 1u);
  EXPECT_EQ(probe.Painted[0], band);
  ASSERT_EQ(image.size(), 5u);
  EXPECT_EQ(image[0], "oooooooooo");
  EXPECT_EQ(image[1], "oo    oooo");
  EXPECT_EQ(image[2], "oo    oooo");
  EXPECT_EQ(image[3], "oooooooooo");
  EXPECT_FALSE(probe.EraseNeeded());
}

TEST_F(FlickerFreeControlTest, PaintWithoutEraseDoesNotFill) {
  std::string row;
  probe.OnPaint = [&](const TRect&) { row = host.CurrentImage->Row(1); };
  probe.InvalidateRect(TRect{16, 16, 48, 48}, false);
  host.PaintPending();
  EXPECT_EQ(row, "oooooooooo");
}

TEST_F(FlickerFreeControlTest, AWholePaintReachesTheScreenInOneCopyClippedToTheInvalidRegion) {
  probe.OnPaint = [&](const TRect&) {
    for (int c = 0; c < 10; ++c) host.CurrentImage->TextOut(c * 8, 16, "#", 1);  // outside the band too
    EXPECT_TRUE(probe.CanvasBound());
  };
  probe.InvalidateRect(TRect{0, 16, 32, 32}, true);
  host.PaintPending();
  EXPECT_EQ(host.CopyCount, 1);
  // The band ends at pixel 32, so 32 / 8 = 4 of the ten '#' drawn arrive.
  EXPECT_EQ(host.Screen.Row(1), "####oooooo");
  EXPECT_FALSE(probe.CanvasBound());
}

TEST_F(FlickerFreeControlTest, DisabledPaintingAcknowledgesWithoutDrawing) {
  probe.SetPaintEnabled(false);
  probe.Invalidate();
  host.PaintPending();
  EXPECT_TRUE(probe.Painted.empty());
  EXPECT_EQ(host.CopyCount, 0);
  // An area left invalid would make Windows send WM_PAINT again and again.
  EXPECT_FALSE(host.HasInvalidRegion());
  EXPECT_EQ(host.Screen.Row(0), "oooooooooo");
}

TEST_F(FlickerFreeControlTest, AFailingPaintStillEndsThePaintAndUnbindsTheCanvas) {
  probe.OnPaint = [](const TRect&) { throw std::runtime_error("paint failed"); };
  probe.Invalidate();
  EXPECT_THROW(host.PaintPending(), std::runtime_error);
  EXPECT_FALSE(probe.CanvasBound());
  EXPECT_EQ(host.CopyCount, 0);

  // Without the throwing handler the next paint must complete, which shows that the failure left
  // nothing behind.
  probe.OnPaint = nullptr;
  probe.Invalidate();
  EXPECT_TRUE(host.PaintPending());
  EXPECT_EQ(host.CopyCount, 1);
}

TEST_F(FlickerFreeControlTest, AZeroSizedWindowPaintsNothing) {
  host.SetClientSize(0, 0);
  host.Send(WM_ERASEBKGND);
  EXPECT_TRUE(probe.EraseNeeded());
  host.Send(WM_PAINT);
  EXPECT_TRUE(probe.Painted.empty());
  // The paint message clears the pending erase even though PaintRect was not called.
  EXPECT_FALSE(probe.EraseNeeded());
  host.SetClientSize(80, 80);
  host.PaintPending();
  EXPECT_EQ(probe.Painted.size(), 1u);
}

}  // namespace
