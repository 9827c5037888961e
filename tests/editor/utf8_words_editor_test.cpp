// Words and letter case in a UTF-8 text through the editor's commands: word movement, deleting and
// double-clicking a word, Capitalise Words (case forms of another byte length included, one undo step
// each), find and replace-all with occurrences of another byte length than the search text, flowing
// text and reformatting quoted paragraphs. Strings in this file are UTF-8.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/big_editor_fixture.h"
#include "editor/mail_editor_fixture.h"

namespace {

std::unique_ptr<TEditStream> Utf8EditStoreOf(const std::string& Bytes) {
  auto store = std::make_unique<TEditStream>();
  store->SetEncoding(teUtf8);
  store->AttachStream(MemoryStreamOf(Bytes));
  return store;
}

class Utf8WordsEditorTest : public ::testing::Test {
 protected:
  TEditorWindow w;
  TTestBigEditor& editor = w.editor;

  void Load(const std::string& Bytes) {
    editor.SetTextStore(Utf8EditStoreOf(Bytes));
    LayOutFully(editor);
    w.host.PaintPending();
  }
  void Select(Longint From, Longint To) {
    editor.SetSel(editor.OffsetToTextPos(From), editor.OffsetToTextPos(To), slStream);
    editor.MoveCaretToOffset(To, false);
  }
  static Longint At(const std::string& Text, const std::string& Part) { return static_cast<Longint>(Text.find(Part)); }
};

TEST_F(Utf8WordsEditorTest, CtrlRightAndCtrlLeftStopAtWordsOfEveryScript) {
  const std::string text = "Grüße, мир_1 日本語 ❤\uFE0F cafe\u0301 end";
  Load(text);
  const Longint size = static_cast<Longint>(text.size());
  // Forwards the caret stops at each word and at punctuation or a symbol (never inside the heart and
  // its variation selector); backwards it stops at word starts only.
  const std::vector<Longint> right = {At(text, ","), At(text, "мир"), At(text, "日"), At(text, "❤"),
                                      At(text, "cafe"), At(text, "end"), size};
  w.CaretTo(0);
  for (const Longint expected : right) {
    w.Press(VK_RIGHT, {ssCtrl});
    EXPECT_EQ(w.Caret(), expected);
  }
  const std::vector<Longint> left = {At(text, "end"), At(text, "cafe"), At(text, "日"), At(text, "мир"), 0};
  for (const Longint expected : left) {
    w.Press(VK_LEFT, {ssCtrl});
    EXPECT_EQ(w.Caret(), expected);
  }
}

TEST_F(Utf8WordsEditorTest, CtrlTDeletesAWholeWordOfAnyScriptAndBeepsOffAWord) {
  const std::string text = "Grüße мир 日本語—x";
  Load(text);
  w.CaretTo(At(text, "ир"));
  w.Press('T', {ssCtrl});
  EXPECT_EQ(w.Text(), "Grüße  日本語—x");
  EXPECT_EQ(w.Caret(), At(text, "мир"));
  w.CaretTo(At(w.Text(), "本"));
  w.Press('T', {ssCtrl});
  EXPECT_EQ(w.Text(), "Grüße  —x");  // the dash ends the word
  w.CaretTo(At(w.Text(), "—"));
  w.Press('T', {ssCtrl});
  EXPECT_EQ(w.Text(), "Grüße  —x");
  EXPECT_EQ(w.Beeps(), 1u);
}

TEST_F(Utf8WordsEditorTest, ADoubleClickSelectsTheWholeWord) {
  const std::string text = "мир дом\nΚαλημέρα κόσμε";
  Load(text);
  const auto doubleClick = [&](int Col, int Line) {
    const int x = static_cast<int>(editor.GetLeftMargin() - editor.GetLeftPixel()) + Col * 8 + 2;
    const int y = Line * 16 + 4;
    w.host.MouseDown(mbLeft, x, y);
    w.host.MouseUp(mbLeft, x, y);
    w.host.MouseDown(mbLeft, x, y, {}, true);
    w.host.MouseUp(mbLeft, x, y);
  };
  doubleClick(1, 0);
  EXPECT_EQ(editor.FSelStartOffset, 0);
  EXPECT_EQ(editor.FSelEndOffset, At(text, " дом"));
  doubleClick(1, 1);
  EXPECT_EQ(editor.FSelStartOffset, At(text, "Κ"));
  EXPECT_EQ(editor.FSelEndOffset, At(text, " κόσμε"));
}

TEST_F(Utf8WordsEditorTest, TheWordAtTheCaretForTheFindDialogKeepsWholeCharactersWhenCut) {
  std::string word;
  for (int i = 0; i < 200; ++i) word += "ж";
  Load("x " + word + " y");
  w.CaretTo(4);
  EXPECT_EQ(editor.GetWordAtCaret(), word.substr(0, 254));  // 127 letters of two bytes, not 255 bytes
}

TEST_F(Utf8WordsEditorTest, CapitaliseChangesTheCaseOfEveryScriptAsOneStepEvenWhenLengthsChange) {
  struct TCycle {
    std::string Text;
    std::vector<std::string> Steps;
  };
  const TCycle cycles[] = {
      // "ß" has the capital "ẞ" of three bytes; the title case of "ǆ" is "ǅ".
      {"straße über ǆemal", {"Straße Über ǅemal", "STRAẞE ÜBER ǄEMAL", "straße über ǆemal"}},
      {"привет мир", {"Привет Мир", "ПРИВЕТ МИР", "привет мир"}},
      {"İSTANBUL", {"istanbul"}},  // lower case with a byte less
  };
  for (const TCycle& cycle : cycles) {
    Load(cycle.Text);
    std::string before = cycle.Text;
    for (const std::string& expected : cycle.Steps) {
      Select(0, static_cast<Longint>(before.size()));
      editor.CapitaliseWords();
      EXPECT_EQ(w.Text(), expected);
      // The selection and the caret stay on the changed text, so the command can be repeated.
      EXPECT_EQ(editor.FSelStartOffset, 0);
      EXPECT_EQ(editor.FSelEndOffset, static_cast<Longint>(expected.size()));
      EXPECT_EQ(w.Caret(), static_cast<Longint>(expected.size()));
      editor.Undo();
      EXPECT_EQ(w.Text(), before);
      editor.Redo();
      EXPECT_EQ(w.Text(), expected);
      before = expected;
    }
  }
  // A change before the selection's start moves the selection with its text: "ſ" becomes "S".
  Load("ſtraße x");
  Select(At("ſtraße x", "t"), 10);
  editor.CapitaliseWords();
  EXPECT_EQ(w.Text(), "Straße X");
  EXPECT_EQ(editor.FSelStartOffset, 1);
  EXPECT_EQ(editor.FSelEndOffset, 9);
  // A word of letters without case beeps and changes nothing.
  Load("日本語");
  Select(0, 9);
  editor.CapitaliseWords();
  EXPECT_EQ(w.Text(), "日本語");
  EXPECT_EQ(w.Beeps(), 1u);
}

TEST_F(Utf8WordsEditorTest, FindSelectsAnOccurrenceOfAnotherLengthAndReplaceAllReplacesItWhole) {
  const std::string text = "Straße, STRAẞE und strasse.";
  Load(text);
  w.CaretTo(0);
  ASSERT_TRUE(editor.Find(nullptr, "straẞe", frDown));
  EXPECT_EQ(editor.FSelStartOffset, 0);
  EXPECT_EQ(editor.FSelEndOffset, 7);
  ASSERT_TRUE(editor.FindNext(nullptr));
  EXPECT_EQ(editor.FSelStartOffset, At(text, "STRA"));
  EXPECT_EQ(editor.FSelEndOffset, At(text, " und"));
  // Caret codes mix with letters of any script: a tab, the text's line break, bytes by number ("ж").
  const std::string coded = "x Ü\tя\r\nЖ y";
  Load(coded);
  w.CaretTo(0);
  ASSERT_TRUE(editor.Find(nullptr, "ü^tЯ^p^208^182", frDown));
  EXPECT_EQ(editor.FSelStartOffset, 2);
  EXPECT_EQ(editor.FSelEndOffset, At(coded, " y"));
  // Forwards in runs, backwards, and word by word.
  for (const TFindOptions options : {TFindOptions{frDown}, TFindOptions{0}, frDown | frWholeWord}) {
    Load(text);
    w.CaretTo((options & frDown) != 0 ? 0 : static_cast<Longint>(text.size()));
    editor.ReplaceNext(nullptr, "straẞe", "Strasse", static_cast<Word>(options | frReplaceAll));
    EXPECT_EQ(w.Text(), "Strasse, Strasse und strasse.") << options;
    editor.Undo();
    EXPECT_EQ(w.Text(), text) << options;
  }
}

TEST_F(Utf8WordsEditorTest, FlowTextJoinsLinesOfAnyScriptKeepingEveryByte) {
  Load("Grüße aus\r\nМоскве и\r\nStraßen-\r\nbahn\r\n\r\n日本語");
  Select(0, w.Store().Size());
  editor.FlowText();
  EXPECT_EQ(w.Text(), "Grüße aus Москве и Straßen-bahn\r\n\r\n日本語");
}

class Utf8ReformatTest : public MailEditorFixture {};

TEST_F(Utf8ReformatTest, QuotedParagraphsBreakOnlyBetweenWordsOfAnyScript) {
  const std::string words = "Grüße aus Köln — привет из Москвы, 日本語のメール und ẞ-Straße";
  editor.SetTextStore(Utf8EditStoreOf("> " + words));
  editor.SetWrapMode(opAbsoluteWrap);
  editor.SetMaxLineLength(16);
  LayOutFully(editor);
  editor.MoveCaretToOffset(0, false);
  editor.ReformatQuoted("> ", ">> ");
  // Every line carries the new prefix, and the lines put together again (with a blank, or without
  // one after a hyphen) give the words back unbroken.
  std::string joined;
  int lines = 0;
  const std::string text = Text();
  for (std::size_t start = 0; start <= text.size(); ++lines) {
    const std::size_t end = std::min(text.find('\n', start), text.size());
    std::string line = text.substr(start, end - start);
    if (!line.empty() && line.back() == '\r') line.pop_back();
    ASSERT_EQ(line.rfind(">> ", 0), 0u) << line;
    if (!joined.empty() && joined.back() != ' ' && joined.back() != '-') joined += ' ';
    joined += line.substr(3);
    start = end + 1;
  }
  EXPECT_GT(lines, 3);
  EXPECT_EQ(joined, words);
}

}  // namespace
