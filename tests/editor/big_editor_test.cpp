// The editing commands of TBigEditor through the test window: typing in both modes, the deletion
// commands and their keys, undo and redo with the caret and selection they restore, and what the window
// shows afterwards.
#include "editor/big_editor.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

#include "editor/big_editor_fixture.h"
#include "platform/clipboard.h"

namespace {

class BigEditorTest : public ::testing::Test {
 protected:
  TEditorWindow w;
  TTestBigEditor& editor = w.editor;
  TTestHost& host = w.host;

  // The window shows what a freshly opened viewer shows for the same text from the same top line.
  void ExpectScreenLikeFreshView(const TWrapping& Wrapping = {}) {
    host.PaintPending();
    const TFreshView fresh = FreshView(w.Text(), editor.GetTopLine(), Wrapping, w.Caret(), host.ClientWidth(),
                                       host.ClientHeight());
    EXPECT_EQ(w.Rows(), fresh.Rows);
    EXPECT_EQ(editor.GetCaretLine(), fresh.LineOfOffset);
  }
};

// ---------------------------------------------------------------------------------------------------
// Construction and keys

TEST_F(BigEditorTest, DefinesTheEditingKeysAndStartsInInsertMode) {
  const std::vector<TKeyDefinition> defaults = {8, 45, 13, 345, 46, 340, 344, 558, 342, 557, 1092, 1107, 2056, 338};
  for (int i = 0; i < 14; ++i) EXPECT_EQ(editor.GetKey(17 + i), defaults[static_cast<size_t>(i)]) << 17 + i;
  EXPECT_TRUE(editor.GetInsertOn());
  EXPECT_TRUE(editor.SelectAfterPaste);
  EXPECT_NE(editor.GetState() & stInsertOn, 0);

  w.Load("abc");
  w.Press(VK_INSERT);
  EXPECT_FALSE(editor.GetInsertOn());
  // The insert bit survives a reset of the view.
  editor.Clear();
  EXPECT_FALSE(editor.GetInsertOn());
  w.Press(VK_INSERT);
  EXPECT_TRUE(editor.GetInsertOn());
}

TEST_F(BigEditorTest, CharactersOfBoundKeysAndStrayControlCodesAreNotTyped) {
  w.Load("ab");
  w.CaretTo(1);
  // Enter inserts one line break, not also a character 13.
  host.PressKey(VK_RETURN, {}, '\r');
  EXPECT_EQ(w.Text(), "a\nb");
  // Ctrl+B has no command: its control code is no text.
  host.PressKey('B', {ssCtrl}, 2);
  EXPECT_EQ(w.Text(), "a\nb");
  // A handler may turn a key into character 0 to eat it.
  editor.OnKeyPress = [](TCustomControl&, char& Key) {
    if (Key == 'q') Key = 0;
  };
  w.Type("qx\t");
  EXPECT_EQ(w.Text(), "a\nx\tb");
}

TEST_F(BigEditorTest, ATypedCharacterTheTextCannotStoreBeeps) {
  w.Load("ab");
  w.CaretTo(1);
  host.Send(WM_UNICHAR, 0x0436);  // Cyrillic zhe
  EXPECT_EQ(w.Text(), "ab");
  EXPECT_EQ(w.app.Beeps, std::vector<unsigned>{MB_ICONASTERISK});
  // A bound key's character is not typed, and so not refused either.
  host.KeyDown(VK_BACK);
  host.Send(WM_UNICHAR, 0x0436);
  host.KeyUp(VK_BACK);
  EXPECT_EQ(w.Text(), "b");
  EXPECT_EQ(w.Beeps(), 1u);
  // A read-only text refuses it as it refuses every character.
  int refused = 0;
  editor.SetOnWriteProtect([&](TTextBuffer&) { ++refused; });
  w.Store().ReadOnly = true;
  host.Send(WM_UNICHAR, 0x2603);
  EXPECT_EQ(refused, 1);
  EXPECT_EQ(w.Beeps(), 1u);
}

TEST_F(BigEditorTest, TypingOverAColumnBlockThatStartsOnAFormFeedLineKeepsTheLinesNumbered) {
  // The block's start is the form feed's offset, which as a character position ends the line before;
  // the typed character goes there, and the layout must know it.
  const std::string text = "ab\r\nquoted quoted\f";
  w.Load(text);
  editor.SetSel(TTextPos{2, 2}, TTextPos{7, 3}, slColumn);
  w.Type("b");
  EXPECT_EQ(w.Text(), "ab\r\nquoted quotedb\f");
  EXPECT_EQ(w.Caret(), 18);
  TEditorWindow fresh;
  fresh.Load(w.Text());
  for (Longint offset = 0; offset <= static_cast<Longint>(w.Text().size()); ++offset) {
    EXPECT_EQ(editor.OffsetToTextPos(offset), fresh.editor.OffsetToTextPos(offset)) << offset;
  }
  ExpectScreenLikeFreshView();
}

TEST(BigEditorScrolledTest, AColumnPasteOverTheFirstLinesOfAScrolledWindowBringsThemIntoView) {
  // Replacing the block moves the caret up to the block's start; the window must not be scrolled and
  // painted then, in the middle of the change, or the top line's anchor goes wrong with it.
  const std::string text = "the\r\nqureblly-to buot\fedthexa the text tmalty o a    mailth\r\n\fa the quoted malty";
  TEditorWindow w(320, 160);
  w.Load(text);
  w.Wrap({opAbsoluteWrap, 12});
  w.editor.SetTopLine(1);
  const TClipboardFormat column = RegisterClipboardFormat("KORVEL_COLUMN_TEXT");
  w.clipboard->ExternalChange({{column, "to \r\n"}, {CF_TEXT, "to \r\n"}});
  w.editor.SetSel(TTextPos{0, 0}, TTextPos{3, 1}, slColumn);
  w.editor.PasteFromClipboard();
  EXPECT_EQ(w.Text().substr(0, 8), "to \r\nebl");
  EXPECT_EQ(w.editor.GetTopLine(), 0);
  EXPECT_EQ(w.editor.GetCaretLine(), 0);
  LayOutFully(w.editor);
  EXPECT_EQ(w.editor.GetTopLine(), 0);
  EXPECT_EQ(w.Row(0), "to");
}

// ---------------------------------------------------------------------------------------------------
// Typing

TEST_F(BigEditorTest, TypingInsertsAtTheCaretAndShowsIt) {
  w.Load("hello world\r\nsecond");
  w.CaretTo(6);
  w.Type("big ");
  EXPECT_EQ(w.Text(), "hello big world\r\nsecond");
  EXPECT_EQ(w.Caret(), 10);
  host.PaintPending();
  EXPECT_EQ(w.Row(0), "hello big world");
  EXPECT_EQ(w.Row(1), "second");
  EXPECT_NE(editor.GetState() & stModified, 0);
  EXPECT_NE(editor.GetState() & stUndoPossible, 0);
}

TEST_F(BigEditorTest, OverwriteReplacesCharactersButNeverALineBreakOrTheEnd) {
  struct TCase {
    Longint Caret;
    const char* Expected;
  };
  const TCase cases[] = {
      {0, "Xb\r\ncd"},     // a character is replaced
      {2, "abX\r\ncd"},    // before CR LF: inserted
      {5, "ab\r\ncX"},     // the last character is replaced
      {6, "ab\r\ncdX"},    // at the end of the text: inserted
  };
  for (const TCase& c : cases) {
    w.Load("ab\r\ncd");
    editor.SetInsertOn(false);
    w.CaretTo(c.Caret);
    w.Type("X");
    EXPECT_EQ(w.Text(), c.Expected) << c.Caret;
    EXPECT_EQ(w.Caret(), c.Caret + 1) << c.Caret;
  }
}

TEST_F(BigEditorTest, OverwrittenCharactersComeBackInOneUndoStep) {
  w.Load("abcd");
  editor.SetInsertOn(false);
  w.CaretTo(1);
  w.Type("XY");
  EXPECT_EQ(w.Text(), "aXYd");
  editor.Undo();
  EXPECT_EQ(w.Text(), "abcd");
  EXPECT_EQ(w.Caret(), 1);
}

TEST_F(BigEditorTest, TypingBeyondTheLineEndFillsTheGapWithSpaces) {
  w.Load("ab\r\ncd");
  // Three space widths (8 pixels each) beyond the end of "ab".
  editor.MoveCaretToPoint(TTextPoint{16 + 3 * 8, 0});
  w.Type("x");
  EXPECT_EQ(w.Text(), "ab   x\r\ncd");
  EXPECT_EQ(w.Caret(), 6);
  // The spaces and the character go in as one step.
  editor.Undo();
  EXPECT_EQ(w.Text(), "ab\r\ncd");
}

TEST_F(BigEditorTest, TypingThatReWrapsAParagraphRepaintsTheLinesBelow) {
  const TWrapping wrap{opAbsoluteWrap, 10};
  w.Load("aaaa bbbb cccc dddd\r\nlast");
  w.Wrap(wrap);
  EXPECT_EQ(w.Row(0), "aaaa bbbb");
  EXPECT_EQ(w.Row(1), "cccc dddd");
  // "bbbb" grows past the wrap width and moves to the next display line, pushing "dddd" down.
  w.CaretTo(9);
  w.Type("xx");
  EXPECT_EQ(w.Text(), "aaaa bbbbxx cccc dddd\r\nlast");
  ExpectScreenLikeFreshView(wrap);
  EXPECT_EQ(w.Row(1), "bbbbxx");
  EXPECT_EQ(w.Row(3), "last");
  // A blank typed at the start of a continuation line joins the line before it.
  w.CaretTo(5);
  w.Type(" ");
  ExpectScreenLikeFreshView(wrap);
}

TEST_F(BigEditorTest, APageBreakTypedIntoALineBecomesABarOfItsOwn) {
  w.Load("abcdef\r\nnext");
  w.CaretTo(3);
  editor.TypeChar('\f');
  EXPECT_EQ(w.Text(), "abc\fdef\r\nnext");
  ExpectScreenLikeFreshView();
  EXPECT_EQ(w.Row(0), "abc");
  EXPECT_NE(w.Row(1).find("Page Break"), std::string::npos);
  EXPECT_EQ(w.Row(2), "def");
}

TEST_F(BigEditorTest, NewLineBreaksTheLineWithoutIndentation) {
  w.Load("  indented text");
  w.CaretTo(11);
  w.Press(VK_RETURN);
  EXPECT_EQ(w.Text(), "  indented \ntext");
  EXPECT_EQ(w.Caret(), 12);
  EXPECT_EQ(editor.GetCaretLine(), 1);
  EXPECT_EQ(editor.GetCaretCol(), 0);
  EXPECT_EQ(w.Row(1), "text");
  // At the end of the text a new last line appears and takes the caret.
  w.CaretTo(16);
  w.Press(VK_RETURN);
  EXPECT_EQ(editor.GetCaretLine(), 2);
  EXPECT_EQ(editor.GetLastLine(), 2);
}

// ---------------------------------------------------------------------------------------------------
// Deleting

TEST_F(BigEditorTest, BackspaceJoinsLinesAfterAHardBreak) {
  w.Load("ab\r\ncd");
  w.CaretTo(4);
  w.Press(VK_BACK);
  EXPECT_EQ(w.Text(), "abcd");
  EXPECT_EQ(w.Caret(), 2);
  EXPECT_EQ(w.Row(0), "abcd");
  EXPECT_EQ(w.Row(1), "");
}

TEST_F(BigEditorTest, BackspaceAtTheStartOfAWrappedLineDeletesTheEndOfTheLineBefore) {
  const TWrapping wrap{opAbsoluteWrap, 10};
  w.Load("aaaa bbbb cccc");
  w.Wrap(wrap);
  w.CaretTo(10);
  ASSERT_EQ(editor.GetCaretLine(), 1);
  ASSERT_EQ(editor.GetCaretCol(), 0);
  w.Press(VK_BACK);
  EXPECT_EQ(w.Text(), "aaaa bbbbcccc");
  EXPECT_EQ(w.Caret(), 9);
  ExpectScreenLikeFreshView(wrap);
  EXPECT_EQ(w.Row(0), "aaaa");
  EXPECT_EQ(w.Row(1), "bbbbcccc");
}

TEST_F(BigEditorTest, BackspaceBeepsAtTheStartAndInTheSpaceAfterALine) {
  w.Load("ab\r\ncd");
  w.CaretTo(0);
  w.Press(VK_BACK);
  editor.MoveCaretToPoint(TTextPoint{40, 1});
  w.Press(VK_BACK);
  EXPECT_EQ(w.Text(), "ab\r\ncd");
  EXPECT_EQ(w.Beeps(), 2u);
  EXPECT_EQ(w.app.Beeps.back(), MB_ICONASTERISK);
}

TEST_F(BigEditorTest, BackspacesUndoInOneStepWithTheCaretFromBeforeTheFirst) {
  w.Load("one word");
  w.CaretTo(8);
  for (int i = 0; i < 3; ++i) w.Press(VK_BACK);
  EXPECT_EQ(w.Text(), "one w");
  w.Press(VK_BACK, {ssAlt});  // Alt+Backspace: undo
  EXPECT_EQ(w.Text(), "one word");
  EXPECT_EQ(w.Caret(), 8);
  EXPECT_EQ(editor.GetState() & stUndoPossible, 0);
  EXPECT_NE(editor.GetState() & stRedoPossible, 0);
}

TEST_F(BigEditorTest, DeleteRemovesALineBreakAsOneUnit) {
  struct TCase {
    const char* Text;
    Longint Caret;
    const char* Expected;
  };
  const TCase cases[] = {
      {"ab\r\ncd", 2, "abcd"},  // CR LF goes together
      {"ab\ncd", 2, "abcd"},    // a lone LF is one character
      {"ab\fcd", 2, "abcd"},    // so is a page break
      {"abcd", 1, "acd"},
  };
  for (const TCase& c : cases) {
    w.Load(c.Text);
    w.CaretTo(c.Caret);
    w.Press(VK_DELETE);
    EXPECT_EQ(w.Text(), c.Expected) << c.Text;
    EXPECT_EQ(w.Caret(), c.Caret) << c.Text;
    ExpectScreenLikeFreshView();
  }
}

TEST_F(BigEditorTest, DeleteInTheSpaceAfterALineJoinsItWithTheNext) {
  w.Load("ab\r\ncd");
  editor.MoveCaretToPoint(TTextPoint{48, 0});
  w.Press(VK_DELETE);
  EXPECT_EQ(w.Text(), "abcd");
}

TEST_F(BigEditorTest, DeleteAtTheEndOfTheTextBeeps) {
  w.Load("ab\r\ncd");
  w.CaretTo(6);
  w.Press(VK_DELETE);
  EXPECT_EQ(w.Text(), "ab\r\ncd");
  EXPECT_EQ(w.Beeps(), 1u);
}

TEST_F(BigEditorTest, DeleteWordTakesTheWholeWordAndBeepsOffAWord) {
  w.Load("hello world again");
  w.CaretTo(8);
  w.Press('T', {ssCtrl});
  EXPECT_EQ(w.Text(), "hello  again");
  EXPECT_EQ(w.Caret(), 6);
  w.CaretTo(5);
  w.Press('T', {ssCtrl});
  EXPECT_EQ(w.Text(), "hello  again");
  EXPECT_EQ(w.Beeps(), 1u);
}

TEST_F(BigEditorTest, DeleteLineTakesTheLineWithItsBreakButTheLastOnlyLosesItsText) {
  w.Load("one\r\ntwo\r\nthree");
  w.CaretTo(6);
  w.Press('Y', {ssCtrl});
  EXPECT_EQ(w.Text(), "one\r\nthree");
  EXPECT_EQ(editor.GetCaretLine(), 1);
  EXPECT_EQ(w.Row(1), "three");
  // The last line keeps the break before it.
  w.Press('Y', {ssCtrl});
  EXPECT_EQ(w.Text(), "one\r\n");
  // An empty last line has nothing to delete.
  w.Press('Y', {ssCtrl});
  EXPECT_EQ(w.Text(), "one\r\n");
  EXPECT_EQ(w.Beeps(), 1u);
}

TEST_F(BigEditorTest, QuickKeysDeleteToTheLineEndAndToTheLineStart) {
  w.Load("hello world\r\nnext");
  w.CaretTo(6);
  w.Press('Q', {ssCtrl});
  w.Press('D');
  EXPECT_EQ(w.Text(), "hello \r\nnext");
  w.Load("hello world\r\nnext");
  w.CaretTo(6);
  w.Press('Q', {ssCtrl});
  w.Press('S');
  EXPECT_EQ(w.Text(), "world\r\nnext");
  EXPECT_EQ(w.Caret(), 0);
}

TEST_F(BigEditorTest, DeletingASelectionUndoesWithTheSelectionBack) {
  w.Load("one two three");
  editor.SetSel(TTextPos{4, 0}, TTextPos{8, 0}, slStream);
  w.Press(VK_DELETE);
  EXPECT_EQ(w.Text(), "one three");
  EXPECT_EQ(editor.GetState() & stSelection, 0);
  editor.Undo();
  EXPECT_EQ(w.Text(), "one two three");
  EXPECT_EQ(editor.GetSelMode(), slStream);
  EXPECT_EQ(editor.FSelStartOffset, 4);
  EXPECT_EQ(editor.FSelEndOffset, 8);
  EXPECT_NE(editor.GetState() & stSelection, 0);
}

// ---------------------------------------------------------------------------------------------------
// Column blocks

TEST_F(BigEditorTest, ReplaceColumnBlockGivesEveryLineTheSameTextInOneUndoStep) {
  w.Load("abcdef\r\nabcdef\r\nabcdef");
  editor.SetSel(TTextPos{2, 0}, TTextPos{4, 2}, slColumn);
  EXPECT_EQ(editor.ReplaceColumnBlock("XYZ", false), -3);
  EXPECT_EQ(w.Text(), "abXYZef\r\nabXYZef\r\nabXYZef");
  EXPECT_EQ(editor.GetSelMode(), slNone);
  EXPECT_EQ(editor.GetCaretLine(), 2);
  EXPECT_EQ(editor.GetCaretCol(), 5);
  ExpectScreenLikeFreshView();
  editor.Undo();
  EXPECT_EQ(w.Text(), "abcdef\r\nabcdef\r\nabcdef");
}

TEST_F(BigEditorTest, ReplaceColumnBlockExchangesEdgesGivenTheWrongWayRound) {
  w.Load("abcdef\r\nabcdef");
  editor.SetSel(TTextPos{1, 0}, TTextPos{3, 1}, slColumn);
  std::swap(editor.FSelStartX, editor.FSelEndX);
  EXPECT_EQ(editor.ReplaceColumnBlock("", false), 4);
  EXPECT_EQ(w.Text(), "adef\r\nadef");
}

TEST_F(BigEditorTest, ReplaceColumnBlockOutsideColumnModeIsAnInternalError) {
  w.Load("abc");
  editor.SetSel(TTextPos{0, 0}, TTextPos{2, 0}, slStream);
  try {
    editor.ReplaceColumnBlock("x", false);
    FAIL() << "no error";
  } catch (const EInternalError& e) {
    EXPECT_STREQ(e.what(), "Not in Column Selection Mode");
  }
  EXPECT_EQ(w.Text(), "abc");
}

TEST_F(BigEditorTest, DeletingAColumnBlockLeavesShortLinesAlone) {
  w.Load("abcdef\r\nab\r\nabcdef");
  editor.SetSel(TTextPos{3, 0}, TTextPos{5, 2}, slColumn);
  w.Press(VK_DELETE);
  EXPECT_EQ(w.Text(), "abcf\r\nab\r\nabcf");
  ExpectScreenLikeFreshView();
}

// ---------------------------------------------------------------------------------------------------
// Glue to the view and the store

TEST_F(BigEditorTest, ResyncCaretLineRefusesALineCursorOffTheCaretLine) {
  w.Load("one\r\ntwo\r\nthree");
  w.CaretTo(6);
  editor.SeekLine(2, false);
  try {
    editor.ResyncCaretLine();
    FAIL() << "no error";
  } catch (const EInternalError& e) {
    EXPECT_STREQ(e.what(), "Synchronisation error in editing text");
  }
}

TEST_F(BigEditorTest, ModifiedFollowsTheStoreBothWays) {
  w.Load("abc");
  EXPECT_FALSE(editor.GetModified());
  w.Type("x");
  EXPECT_TRUE(editor.GetModified());
  EXPECT_TRUE(w.Store().Modified());
  editor.SetModified(false);
  EXPECT_FALSE(editor.GetModified());
  EXPECT_FALSE(w.Store().Modified());
}

TEST_F(BigEditorTest, AMovedSelectionUpdatesTheCursorUnderAStillMouse) {
  w.Load("abc\r\ndef");
  editor.SetLeftMargin(16);
  // The pointer rests over the left margin band; a selection made from the keyboard does not move it.
  host.CursorPos = TPoint{4, 8};
  editor.SetSel(TTextPos{0, 0}, TTextPos{2, 0}, slStream);
  EXPECT_NE(editor.GetCursorState() & csMarginBand, 0);
}

// ---------------------------------------------------------------------------------------------------
// Undo and redo

TEST_F(BigEditorTest, UndoAndRedoRunInBusyModeAndRestoreTheCaret) {
  w.Load("xyz");
  std::vector<std::pair<Longint, Longint>> progress;
  editor.OnProgressEvent = [&](TLinesViewer&, Longint Done, Longint Total, bool&) {
    progress.emplace_back(Done, Total);
  };
  w.CaretTo(0);
  w.Type("abc");
  editor.Undo();
  EXPECT_EQ(w.Text(), "xyz");
  EXPECT_EQ(w.Caret(), 0);
  EXPECT_EQ(progress, (std::vector<std::pair<Longint, Longint>>{{0, 6}, {6, 6}}));
  EXPECT_EQ(editor.GetState() & stBusy, 0);
  EXPECT_EQ(editor.GetState() & stModified, 0);
  w.Press('R', {ssCtrl});
  EXPECT_EQ(w.Text(), "abcxyz");
  EXPECT_EQ(w.Caret(), 3);
  EXPECT_NE(editor.GetState() & stModified, 0);
  EXPECT_EQ(w.Row(0), "abcxyz");
}

TEST_F(BigEditorTest, AProgressHandlerRaisingAtTheEndOfAnUndoLeavesTheEditorUsable) {
  w.Load("xyz");
  editor.OnProgressEvent = [&](TLinesViewer&, Longint Done, Longint Total, bool&) {
    if (Done > 0 && Done == Total) throw std::runtime_error("progress window gone");
  };
  w.CaretTo(0);
  w.Type("abc");
  editor.Undo();
  EXPECT_EQ(w.Text(), "xyz");
  EXPECT_EQ(editor.GetState() & stBusy, 0);
  editor.OnProgressEvent = nullptr;
  w.Type("q");
  EXPECT_EQ(w.Row(0), "qxyz");
}

TEST_F(BigEditorTest, UndoWithNothingToUndoBeepsAndLeavesTheCaret) {
  w.Load("abc\r\ndef");
  w.CaretTo(5);
  editor.Undo();
  editor.Redo();
  EXPECT_EQ(w.Caret(), 5);
  EXPECT_EQ(w.Beeps(), 2u);
}

TEST_F(BigEditorTest, UndoFarAboveTheWindowShowsTheChangeCorrectly) {
  std::string text;
  for (int i = 0; i < 60; ++i) text += "line " + std::to_string(i) + "\r\n";
  w.Load(text);
  w.CaretTo(0);
  w.Type("new\nlines\n");
  // The caret goes far down, the change stays at the top.
  editor.TextEnd();
  host.PaintPending();
  editor.Undo();
  EXPECT_EQ(w.Text(), text);
  LayOutFully(editor);
  ExpectScreenLikeFreshView();
  editor.Redo();
  LayOutFully(editor);
  ExpectScreenLikeFreshView();
}

// ---------------------------------------------------------------------------------------------------
// Line breaks the editor inserts follow the text's own convention

TEST_F(BigEditorTest, EveryBreakTheEditorInsertsFollowsTheTextsFirstBreak) {
  struct TCase {
    const char* Name;
    std::string Text;
    std::string Break;
  };
  const TCase cases[] = {{"an LF text", "ab\ncd\r\nef", "\n"},
                         {"a CR LF text", "ab\r\ncd\nef", "\r\n"},
                         {"a text without breaks", "abcdef", "\n"}};
  const TClipboardFormat column = RegisterClipboardFormat("KORVEL_COLUMN_TEXT");
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    // Enter.
    w.Load(c.Text);
    w.CaretTo(1);
    w.Press(VK_RETURN);
    EXPECT_EQ(w.Text(), "a" + c.Break + c.Text.substr(1));
    EXPECT_EQ(w.Caret(), 1 + static_cast<Longint>(c.Break.size()));
    // A column paste at the last line adds lines of the same kind for its rows.
    w.Load(c.Text);
    w.CaretTo(static_cast<Longint>(c.Text.size()));
    w.clipboard->ExternalChange({{column, "1\r\n2\r\n"}, {CF_TEXT, "1\r\n2\r\n"}});
    editor.PasteFromClipboard();
    const std::string last = c.Text.substr(c.Text.rfind('\n') == std::string::npos ? 0 : c.Text.rfind('\n') + 1);
    EXPECT_EQ(w.Text(), c.Text + "1" + c.Break + std::string(last.size(), ' ') + "2");
    // The search code ^P finds the text's break.
    w.Load("x" + c.Break + "y" + c.Text);
    w.CaretTo(0);
    EXPECT_TRUE(editor.Find(nullptr, "x^Py", 1));
    EXPECT_EQ(editor.FSelStartOffset, 0);
    EXPECT_EQ(editor.FSelEndOffset, 2 + static_cast<Longint>(c.Break.size()));
  }
}

}  // namespace
