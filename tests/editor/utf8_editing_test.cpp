// Caret, deletion and typing in a UTF-8 text: the caret stops only between grapheme clusters, Backspace
// takes the last code point, Delete and overwrite a whole cluster, typing inserts UTF-8; a
// Windows-1252 text keeps its bytes.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/big_editor_fixture.h"
#include "platform/clipboard.h"
#include "platform/text_encoding.h"

namespace {

// "Grüße", a combining accent, Japanese, a thumb with a skin tone, a flag, a family joined by ZWJ,
// an invalid byte and ASCII.
const std::string kMixed =
    "Gr\xC3\xBC\xC3\x9F" "e e\xCC\x81 \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD "
    "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA \xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9 \x80x";

class Utf8EditingTest : public ::testing::Test {
 protected:
  TEditorWindow w;
  TTestBigEditor& editor = w.editor;

  void LoadUtf8(const std::string& Bytes) {
    auto store = EditStoreOf(Bytes);
    store->SetEncoding(teUtf8);
    editor.SetTextStore(std::move(store));
    LayOutFully(editor);
    w.host.PaintPending();
  }
};

TEST_F(Utf8EditingTest, TheCaretStepsOverWholeClustersBothWays) {
  LoadUtf8(kMixed + "\nnext");
  // Every stop Right makes from the start to the line's end.
  const std::vector<Longint> stops = {0, 1, 2, 4, 6, 7, 8, 11, 12, 15, 18, 19, 27, 28, 36, 37, 48, 49, 50, 51};
  w.CaretTo(0);
  std::vector<Longint> seen = {w.Caret()};
  for (size_t k = 1; k < stops.size(); ++k) {
    w.Press(VK_RIGHT);
    seen.push_back(w.Caret());
  }
  EXPECT_EQ(seen, stops);
  for (size_t k = stops.size() - 1; k > 0; --k) {
    w.Press(VK_LEFT);
    EXPECT_EQ(w.Caret(), stops[k - 1]);
  }
}

TEST_F(Utf8EditingTest, OneRightPassesAWholeFamilyAndTheCaretStandsAfterItsGlyph) {
  // Man, woman and girl joined by ZWJ: one glyph of two cells, then "x".
  LoadUtf8("\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7x");
  w.host.GiveFocus();
  w.CaretTo(0);
  w.host.PaintPending();
  const int startX = w.host.Caret.Pos.X;
  w.Press(VK_RIGHT);
  w.host.PaintPending();
  EXPECT_EQ(w.Caret(), 18);
  EXPECT_EQ(w.host.Caret.Pos.X - startX, 2 * w.host.Screen.CellWidth);
  w.Press(VK_RIGHT);
  EXPECT_EQ(w.Caret(), 19);
  w.Press(VK_LEFT);
  w.Press(VK_LEFT);
  EXPECT_EQ(w.Caret(), 0);
}

TEST_F(Utf8EditingTest, BackspaceTakesTheLastCodePointAndDeleteTheWholeCluster) {
  struct TCase {
    const char* Name;
    std::string Before;
    Longint Caret;
    bool Backspace;
    std::string After;
    Longint CaretAfter;
  };
  const std::vector<TCase> cases = {
      {"accent after its letter", "ae\xCC\x81z", 4, true, "aez", 2},
      {"two-byte letter", "Gr\xC3\xBC\xC3\x9F" "e", 4, true, "Gr\xC3\x9F" "e", 2},
      {"wide character", "\xE6\x97\xA5\xE6\x9C\xAC", 6, true, "\xE6\x97\xA5", 3},
      {"invalid byte", "a\xE6\x97x", 3, true, "a\xE6x", 2},
      {"delete letter with accent", "ae\xCC\x81z", 1, false, "az", 1},
      {"delete flag", "\xF0\x9F\x87\xA9\xF0\x9F\x87\xAA!", 0, false, "!", 0},
      {"delete a truncated sequence's bytes one by one", "\xE6\x97x", 0, false, "\x97x", 0},
  };
  for (const TCase& c : cases) {
    LoadUtf8(c.Before);
    w.CaretTo(c.Caret);
    w.Press(c.Backspace ? VK_BACK : VK_DELETE);
    EXPECT_EQ(w.Text(), c.After) << c.Name;
    EXPECT_EQ(w.Caret(), c.CaretAfter) << c.Name;
  }
}

TEST_F(Utf8EditingTest, TypedCharactersGoInAsUtf8AndWindows1252TextsKeepTheirBytes) {
  LoadUtf8("Gr\n");
  w.CaretTo(2);
  // ü and € come as Windows-1252 characters from the keyboard, the others as Unicode.
  w.Type("\xFC\x80");
  for (const char32_t code : {U'\u2713', U'\u65E5', U'\u672C'}) w.host.Send(WM_UNICHAR, code);
  EXPECT_EQ(w.Text(), "Gr\xC3\xBC\xE2\x82\xAC\xE2\x9C\x93\xE6\x97\xA5\xE6\x9C\xAC\n");
  EXPECT_EQ(w.app.Beeps.size(), 0u);
  EXPECT_EQ(w.Caret(), 16);

  w.Load("Gr\n");
  w.CaretTo(2);
  w.Type("\xFC");
  EXPECT_EQ(w.Text(), "Gr\xFC\n");
}

TEST_F(Utf8EditingTest, OverwriteReplacesOneClusterAndUndoesInOneStep) {
  LoadUtf8("\xE6\x97\xA5" "e\xCC\x81x");
  w.Press(VK_INSERT);
  w.CaretTo(0);
  w.Type("a");
  EXPECT_EQ(w.Text(), "ae\xCC\x81x");
  w.host.Send(WM_UNICHAR, U'\u00FC');
  EXPECT_EQ(w.Text(), "a\xC3\xBCx");
  editor.Undo();
  EXPECT_EQ(w.Text(), "ae\xCC\x81x");
}

TEST_F(Utf8EditingTest, AColumnBlockCutsRowsAtCharactersAndRecordsItsEncoding) {
  // Row 0: "a", "b", then two wide characters (16 pixels each); row 1 ASCII.
  LoadUtf8("ab\xE6\x97\xA5\xE6\x9C\xAC" "cd\nabcdefgh\n");
  // From after "a" on row 0 to column 5 (40 pixels) on row 1: the block's right edge falls inside the
  // second wide character.
  editor.SetSel(TTextPos{1, 0}, TTextPos{5, 1}, slColumn);
  editor.CutToClipboard();
  const std::string text = w.Text();
  EXPECT_TRUE(IsValidUtf8(text.data(), text.size())) << text;
  const std::string block = w.clipboard->Data(RegisterClipboardFormat("KORVEL_COLUMN_TEXT_UTF8"));
  EXPECT_TRUE(IsValidUtf8(block.c_str(), std::char_traits<char>::length(block.c_str()))) << block;
  EXPECT_TRUE(w.clipboard->Data(RegisterClipboardFormat("KORVEL_COLUMN_TEXT")).empty());
  // Pasted back where it came from, the text is whole again.
  w.CaretTo(1);
  editor.PasteFromClipboard();
  EXPECT_EQ(w.Text(), "ab\xE6\x97\xA5\xE6\x9C\xAC" "cd\nabcdefgh\n");
}

}  // namespace
