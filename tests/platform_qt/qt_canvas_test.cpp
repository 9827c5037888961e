// The Qt canvas: widths per Windows-1252 byte that drawing follows exactly, placeholders, inversion.
#include "platform/qt/qt_canvas.h"

#include <gtest/gtest.h>
#include <QFontDatabase>
#include <QFontInfo>
#include <QImage>

#include "qt_test_application.h"

namespace {

// Columns of Image (rows Top .. Bottom) that hold a pixel differing from white.
std::vector<bool> InkColumns(const QImage& Image, int Top, int Bottom) {
  // One flag per column, with row Bottom itself left out. A pixel counts as ink when its red value
  // is below 200, so the faint edges of smoothed text are ignored.
  std::vector<bool> ink(static_cast<size_t>(Image.width()), false);
  for (int y = Top; y < Bottom; ++y) {
    for (int x = 0; x < Image.width(); ++x) {
      if (qRed(Image.pixel(x, y)) < 200) ink[static_cast<size_t>(x)] = true;
    }
  }
  return ink;
}

class QtCanvasTest : public ::testing::Test {
 protected:
  QtCanvasTest() : image(200, 40, QImage::Format_RGB32), canvas(&image, 96) {
    TestApplication();
    // A new QImage has undefined contents; without the fill, leftover pixels could count as ink.
    image.fill(Qt::white);
    canvas.Font().SetSize(12);
  }

  // The canvas draws into this image through a pointer, so the image must be declared first: it is
  // then built before the canvas and destroyed after it.
  QImage image;
  TQtCanvas canvas;
};

TEST_F(QtCanvasTest, TheDefaultFontIsTheFixedPitchLiberationMono) {
  // QFontInfo describes the font really in use, not the one requested, so a silent substitution
  // makes this test fail.
  const QFontInfo info(canvas.CurrentQFont());
  EXPECT_EQ(info.family(), "Liberation Mono");
  EXPECT_TRUE(info.fixedPitch());
  TCharWidths widths;
  ASSERT_TRUE(canvas.GetCharWidths(widths));
  EXPECT_GT(widths['M'], 0);
  EXPECT_EQ(widths['i'], widths['M']);
  EXPECT_EQ(widths[0xE9], widths['M']) << "accented letters have glyphs of the same width";
  // The length is in bytes, and each Windows-1252 character is one byte, so four bytes measure
  // four equal cells.
  EXPECT_EQ(canvas.TextExtent("abc\xE9", 4), 4 * widths['a']);
}

TEST_F(QtCanvasTest, ControlAndUndefinedBytesAreVisibleBoxesOfTheirOwnWidth) {
  TCharWidths widths;
  canvas.GetCharWidths(widths);
  // Three control characters, then two bytes to which Windows-1252 assigns no character.
  for (Byte b : {Byte{0x01}, Byte{0x1F}, Byte{0x7F}, Byte{0x81}, Byte{0x9D}}) {
    EXPECT_EQ(widths[b], widths['?']) << int(b);
  }
  EXPECT_GT(widths[0xAD], 0) << "the soft hyphen takes room";
  const int w = widths['?'];
  // Box, blank, box: with w = 10 they take columns 0 to 9, 10 to 19 and 20 to 29, and everything
  // from 30 on must stay white.
  canvas.TextOut(0, 0, "\x01 \x81", 3);
  const std::vector<bool> ink = InkColumns(image, 0, 30);
  auto inkIn = [&](int from, int to) {
    for (int x = from; x < to; ++x) {
      if (ink[static_cast<size_t>(x)]) return true;
    }
    return false;
  };
  EXPECT_TRUE(inkIn(0, w));
  EXPECT_FALSE(inkIn(w, 2 * w)) << "the blank";
  EXPECT_TRUE(inkIn(2 * w, 3 * w));
  EXPECT_FALSE(inkIn(3 * w, 200));
}

TEST_F(QtCanvasTest, DrawingFollowsTheMeasuredWidthsAndInversionFlipsPixels) {
  canvas.TextOut(10, 5, "MMMMMMMMMM", 10);
  const int extent = canvas.TextExtent("MMMMMMMMMM", 10);
  const std::vector<bool> ink = InkColumns(image, 0, 40);
  int last = -1;
  for (int x = 0; x < 200; ++x) {
    if (ink[static_cast<size_t>(x)]) last = x;
  }
  // The last ink must fall within the cell of the tenth M. If an M is 10 wide, the extent is 100
  // and the last inked column must lie from 101 to 109. Ten letters add up small differences
  // between measured and drawn widths until they show.
  EXPECT_LT(last, 10 + extent);
  EXPECT_GT(last, 10 + extent - canvas.TextExtent("M", 1));

  // The text starts at column 10, so this corner is still white: one inversion makes it black and
  // a second restores it.
  canvas.InvertRect(TRect{0, 0, 5, 5});
  EXPECT_EQ(qRed(image.pixel(2, 2)), 0);
  canvas.InvertRect(TRect{0, 0, 5, 5});
  EXPECT_EQ(qRed(image.pixel(2, 2)), 255);
}

// The rainbow flag (white flag, VS16, ZWJ, rainbow) placed as one two-cell character: Qt must shape it
// as one glyph, not as a flag and a rainbow side by side (twice as wide).
TEST_F(QtCanvasTest, AJoinedEmojiSequenceIsDrawnAsOneGlyphInItsCells) {
  bool haveEmojiFont = false;
  for (const QString& family : QFontDatabase::families())
    haveEmojiFont |= family.contains("Emoji", Qt::CaseInsensitive);
  if (!haveEmojiFont) GTEST_SKIP() << "no emoji font installed";
  // Both the default font and one with a glyph of its own for the selector (which made Qt split the
  // sequence between two fonts).
  for (const char* name : {"Liberation Mono", "DejaVu Sans Mono"}) {
    SCOPED_TRACE(name);
    // Clears the glyph drawn with the previous font, whose ink would otherwise be measured again.
    image.fill(Qt::white);
    canvas.Font().SetName(name);
    TCharWidths widths;
    canvas.GetCharWidths(widths);
    const int cell = widths['M'];
    const std::string text = "\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88";
    // Each entry gives position, width, byte offset, byte length and code point. The UTF-8 lengths
    // 4, 3, 3 and 4 lead to offsets 0, 4, 7 and 10. The first character holds both cells; the
    // others have no width and sit at their end.
    const TPlacedChar chars[] = {{0, 2 * cell, 0, 4, 0x1F3F3},
                                 {2 * cell, 0, 4, 3, 0xFE0F},
                                 {2 * cell, 0, 7, 3, 0x200D},
                                 {2 * cell, 0, 10, 4, 0x1F308}};
    canvas.PlacedTextOut(10, 5, text.data(), static_cast<int>(text.size()), chars, 4, 2 * cell);
    const std::vector<bool> ink = InkColumns(image, 0, 40);
    int first = -1, last = -1;
    for (int x = 0; x < 200; ++x) {
      if (!ink[static_cast<size_t>(x)]) continue;
      if (first < 0) first = x;
      last = x;
    }
    ASSERT_GE(first, 0) << "nothing drawn";
    // With a cell of 10, one glyph must span fewer than 20 columns, while a flag and a rainbow
    // side by side would need about 40.
    EXPECT_LT(last - first, 2 * cell) << "drawn as two glyphs";
  }
}

TEST_F(QtCanvasTest, AOnePointFontStillMeasures) {
  canvas.Font().SetSize(1);
  TTextMetric metrics;
  ASSERT_TRUE(canvas.GetTextMetrics(metrics));
  // At such a tiny size a metric could round down to zero; height and average width must both stay
  // at least 1.
  EXPECT_GE(metrics.Height, 1);
  EXPECT_GE(metrics.AveCharWidth, 1);
  canvas.TextOut(0, 0, "abc", 3);
}

TEST(QtMeasuringCanvas, MeasuresWithoutADevice) {
  // Qt's font functions need an application object, so it has to exist before the canvas measures
  // anything.
  TestApplication();
  const std::unique_ptr<TCanvas> canvas = CreateQtMeasuringCanvas();
  TTextMetric metrics;
  ASSERT_TRUE(canvas->GetTextMetrics(metrics));
  EXPECT_GT(metrics.Height, 0);
  EXPECT_GT(canvas->TextExtent("abc", 3), 0);
  canvas->TextOut(0, 0, "abc", 3);  // nowhere to draw: ignored
}

}  // namespace
