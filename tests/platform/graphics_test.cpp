#include <gtest/gtest.h>

#include "support/test_canvas.h"

TEST(Font, HeightFollowsSizeAndResolution) {
  TFont font;
  int changes = 0;
  font.OnChange = [&](TFont&) { ++changes; };
  font.SetSize(12);
  EXPECT_EQ(font.GetHeight(), -16);
  font.SetPixelsPerInch(300);
  EXPECT_EQ(font.GetHeight(), -50);
  font.SetHeight(-100);
  EXPECT_EQ(font.GetSize(), 24);
  EXPECT_EQ(changes, 3);
}

TEST(Canvas, TabbedTextUsesStopsThenDefaultTab) {
  TTestCanvas canvas;
  const int stops[] = {48, 96, 144};
  // "a" = 8, tab to 48, "b" to 56, tab to 96, tab to 144, tab to the next multiple of 64 (200 -> 192).
  EXPECT_EQ(canvas.TabbedTextExtent("a\tb\t\t\t", 6, stops, 3, 64), 192);
  // Without stops and default, a tab is eight average characters.
  EXPECT_EQ(canvas.TabbedTextExtent("\t", 1, nullptr, 0, 0), 64);
  canvas.TabbedTextOut(8, 16, "ab\tc", 4, stops, 3, 64);
  EXPECT_EQ(canvas.Row(1), " ab    c");  // c at 8 + 48 = 56, cell 7
  ASSERT_EQ(canvas.Calls.size(), 2u);
  EXPECT_EQ(canvas.Calls[1].X, 8 + 48);
}

TEST(Canvas, GridShowsTextInversionAndLines) {
  TTestCanvas canvas(96, 10, 3);
  canvas.TextOut(0, 0, "hello", 5);
  canvas.InvertRect({8, 0, 24, 16});
  canvas.MoveTo(0, 40);
  canvas.LineTo(80, 40);
  EXPECT_EQ(canvas.Row(0), "hello");
  EXPECT_EQ(canvas.Inverted(0), " ##");
  EXPECT_EQ(canvas.Row(2), "----------");
  canvas.FillRect({0, 0, 80, 16});
  EXPECT_EQ(canvas.Row(0), "");
  EXPECT_EQ(canvas.Inverted(0), "");
}
