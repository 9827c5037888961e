// A UTF-8 text in the viewer: lines far wider than the window are measured and drawn by character also
// where only their visible part is drawn, so what is shown lines up with the caret and the layout.
#include <gtest/gtest.h>

#include <string>

#include "platform/text_encoding.h"
#include "text_viewer_fixture.h"

namespace {

TEST(Utf8ViewTest, TheVisiblePartOfAVeryLongLineShowsItsCharactersInTheirCells) {
  TViewerWindow w;
  w.viewer.SetWrapMode(opNone);
  // 1500 wide characters (3000 cells), then ASCII and a two-byte letter, then more wide ones.
  std::string line;
  for (int k = 0; k < 1500; ++k) line += "\xE6\x97\xA5";
  line += "end\xC3\xBCx";
  for (int k = 0; k < 100; ++k) line += "\xE6\x9C\xAC";
  auto store = TextStoreOf(line + "\n");
  store->SetEncoding(teUtf8);
  w.viewer.SetTextStore(std::move(store));
  w.LayOut();
  // Scrolled so that "end" starts in the window's third cell.
  w.viewer.SetLeftPixel(3000 * 8 - 2 * 8);
  w.host.PaintPending();
  EXPECT_EQ(w.Row(0).substr(0, 12), "? end?x? ? ?");
  EXPECT_EQ(w.viewer.TextStore()->TextWidth(0, static_cast<Longint>(line.size())), (3000 + 5 + 200) * 8);
}

TEST(Utf8ViewTest, JoinedEmojiOfAVeryLongLineKeepTheirTwoCellsBeforeItsTabs) {
  TViewerWindow w;
  w.viewer.SetWrapMode(opNone);
  // 400 families of four with skin tones joined by ZWJ (41 bytes, two cells each), each followed by a
  // tab to the next 64-pixel stop: eight cells a family, wherever the window starts drawing.
  const std::string tone = "\xF0\x9F\x8F\xBD", zwj = "\xE2\x80\x8D";
  const std::string family = "\xF0\x9F\x91\xA8" + tone + zwj + "\xF0\x9F\x91\xA9" + tone + zwj + "\xF0\x9F\x91\xA7" +
                             tone + zwj + "\xF0\x9F\x91\xA6" + tone;
  ASSERT_EQ(family.size(), 41u);
  std::string line;
  for (int k = 0; k < 400; ++k) line += family + "\t";
  line += "end";
  auto store = TextStoreOf(line + "\n");
  store->SetEncoding(teUtf8);
  w.viewer.SetTextStore(std::move(store));
  w.LayOut();
  w.viewer.SetLeftPixel(300 * 64);
  w.host.PaintPending();
  EXPECT_EQ(w.Row(0).substr(0, 17), "?       ?       ?");
  w.viewer.SetLeftPixel(399 * 64);
  w.host.PaintPending();
  EXPECT_EQ(w.Row(0).substr(0, 11), "?       end");
}

}  // namespace
