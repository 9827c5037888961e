// A progress meter in a real window, grabbed as an image.
#include <QImage>
#include <QtTest/QTest>
#include <cstdlib>
#include <gtest/gtest.h>

#include "editor/progress_meter.h"
#include "platform/qt/qt_control_host.h"
#include "qt_test_application.h"

namespace {

constexpr int kWidth = 200;
constexpr int kHeight = 24;

// The pixels of the meter that differ from the plain meter of that half: text (dark on the light
// right half, light on the inverted left half).
struct TInk {
  int Left = kWidth, Right = -1, Top = kHeight, Bottom = -1;
  int LeftHalf = 0, RightHalf = 0;
  void Add(int x, int y) {
    Left = std::min(Left, x), Right = std::max(Right, x);
    Top = std::min(Top, y), Bottom = std::max(Bottom, y);
    (x < kWidth / 2 ? LeftHalf : RightHalf)++;
  }
};

int Distance(QRgb a, QRgb b) {
  return std::abs(qRed(a) - qRed(b)) + std::abs(qGreen(a) - qGreen(b)) + std::abs(qBlue(a) - qBlue(b));
}

QRgb Inverted(QRgb c) { return qRgb(255 - qRed(c), 255 - qGreen(c), 255 - qBlue(c)); }

class ProgressMeterImageTest : public ::testing::Test {
 protected:
  ProgressMeterImageTest() {
    TestApplication();
    host = std::make_unique<TQtControlHost>(meter);
    host->resize(kWidth, kHeight);
    host->show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(host.get()));
  }

  QImage Grab() { return GrabLogical(*host); }

  TProgressMeter meter;
  std::unique_ptr<TQtControlHost> host;
};

TEST_F(ProgressMeterImageTest, FiftyPercentShowsTheLeftHalfInvertedAndTheNumberCentred) {
  meter.SetPercent(50);
  const QImage image = Grab();
  ASSERT_EQ(image.width(), kWidth);
  ASSERT_EQ(image.height(), kHeight);
  if (const char* dir = std::getenv("KORVEL_SCREENSHOT_DIR")) {
    image.save(QString::fromLocal8Bit(dir) + "/progress_meter_50.png");
  }

  // The corners show the bar and the background.
  const QRgb background = image.pixel(kWidth - 1, 0);
  EXPECT_LT(Distance(image.pixel(0, 0), Inverted(background)), 8);
  EXPECT_LT(Distance(image.pixel(0, kHeight - 1), Inverted(background)), 8);
  EXPECT_LT(Distance(image.pixel(kWidth - 1, kHeight - 1), background), 8);
  EXPECT_GT(Distance(background, Inverted(background)), 100) << "a bar must be visible";

  TInk ink;
  for (int y = 0; y < kHeight; ++y) {
    for (int x = 0; x < kWidth; ++x) {
      const QRgb plain = x < kWidth / 2 ? Inverted(background) : background;
      if (Distance(image.pixel(x, y), plain) > 60) ink.Add(x, y);
    }
  }
  ASSERT_GT(ink.Right, ink.Left) << "no text drawn";
  // "50%" straddles the middle, and its box is centred both ways within a pixel or two.
  EXPECT_GT(ink.LeftHalf, 0);
  EXPECT_GT(ink.RightHalf, 0);
  EXPECT_NEAR((ink.Left + ink.Right) / 2.0, kWidth / 2.0, 3.0);
  EXPECT_NEAR((ink.Top + ink.Bottom) / 2.0, kHeight / 2.0, 4.0);
  EXPECT_GT(ink.Right - ink.Left, 12) << "three characters";
  EXPECT_LT(ink.Right - ink.Left, kWidth / 2);
}

TEST_F(ProgressMeterImageTest, ZeroShowsNoBarAndHundredInvertsAll) {
  meter.SetPercent(0);
  QImage image = Grab();
  const QRgb background = image.pixel(kWidth - 1, 0);
  EXPECT_LT(Distance(image.pixel(0, 0), background), 8);

  meter.SetPercent(100);
  image = Grab();
  EXPECT_LT(Distance(image.pixel(0, 0), Inverted(background)), 8);
  EXPECT_LT(Distance(image.pixel(kWidth - 1, kHeight - 1), Inverted(background)), 8);
}

}  // namespace
