// Cut and paste of TBigEditor with the in-memory clipboard, the window messages an edit control
// answers, a read-only text, and the maximum text size.
#include <gtest/gtest.h>

#include <cstring>
#include <string>

#include "editor/big_editor.h"
#include "editor/big_editor_fixture.h"
#include "platform/clipboard.h"
#include "support/test_message_dialog.h"

namespace {

const TClipboardFormat ColumnFormat = RegisterClipboardFormat("KORVEL_COLUMN_TEXT");

class BigEditorClipboardTest : public ::testing::Test {
 protected:
  TEditorWindow w;
  TTestBigEditor& editor = w.editor;
  TTestHost& host = w.host;
  TTestClipboard& clip = *w.clipboard;

  void ExternalText(const std::string& Bytes) { clip.ExternalChange({{CF_TEXT, Bytes}}); }
  void ExternalColumn(const std::string& Bytes) { clip.ExternalChange({{ColumnFormat, Bytes}, {CF_TEXT, Bytes}}); }
};

// ---------------------------------------------------------------------------------------------------
// Paste

TEST_F(BigEditorClipboardTest, PlainPasteInsertsAtTheCaretAndSelectsWhatCameIn) {
  w.Load("hello world");
  w.CaretTo(6);
  ExternalText("big ");
  w.Press('V', {ssCtrl});
  EXPECT_EQ(w.Text(), "hello big world");
  EXPECT_EQ(editor.GetSelMode(), slStream);
  EXPECT_EQ(editor.FSelStartOffset, 6);
  EXPECT_EQ(editor.FSelEndOffset, 10);
  EXPECT_EQ(w.Caret(), 10);
  host.PaintPending();
  EXPECT_EQ(w.Row(0), "hello big world");
  EXPECT_EQ(host.Screen.Inverted(0), "      ####");

  // Without SelectAfterPaste only the caret moves.
  editor.SelectAfterPaste = false;
  editor.CancelSelection();
  w.CaretTo(0);
  w.Press(VK_INSERT, {ssShift});
  EXPECT_EQ(w.Text(), "big hello big world");
  EXPECT_EQ(editor.GetState() & stSelection, 0);
  EXPECT_EQ(w.Caret(), 4);
}

TEST_F(BigEditorClipboardTest, PasteReplacesTheSelectionAndUndoesInOneStep) {
  w.Load("hello world");
  editor.SetSel(TTextPos{6, 0}, TTextPos{11, 0}, slStream);
  ExternalText("there");
  editor.PasteFromClipboard();
  EXPECT_EQ(w.Text(), "hello there");
  editor.Undo();
  EXPECT_EQ(w.Text(), "hello world");
  EXPECT_EQ(editor.FSelStartOffset, 6);
  EXPECT_EQ(editor.FSelEndOffset, 11);
}

TEST_F(BigEditorClipboardTest, PastedMultiLineTextIsLaidOutAndShown) {
  w.Load("first\r\nlast");
  w.CaretTo(7);
  ExternalText("one\r\ntwo\r\n");
  editor.PasteFromClipboard();
  EXPECT_EQ(w.Row(0), "first");
  EXPECT_EQ(w.Row(1), "one");
  EXPECT_EQ(w.Row(2), "two");
  EXPECT_EQ(w.Row(3), "last");
  EXPECT_EQ(editor.GetLastLine(), 3);
  EXPECT_EQ(editor.GetCaretLine(), 3);
}

TEST_F(BigEditorClipboardTest, BinaryClipboardTextStopsAtItsFirstNul) {
  w.Load("ab");
  w.CaretTo(1);
  ExternalText(std::string("x\0y", 3));
  editor.PasteFromClipboard();
  EXPECT_EQ(w.Text(), "axb");
  // Nothing before the NUL: nothing to paste, and the selection stays.
  editor.SetSel(TTextPos{0, 0}, TTextPos{1, 0}, slStream);
  ExternalText(std::string("\0y", 2));
  editor.PasteFromClipboard();
  EXPECT_EQ(w.Text(), "axb");
  EXPECT_NE(editor.GetState() & stSelection, 0);
  EXPECT_EQ(w.Beeps(), 1u);
}

TEST_F(BigEditorClipboardTest, PasteWithAnEmptyClipboardBeeps) {
  w.Load("ab");
  clip.ExternalChange({});
  editor.PasteFromClipboard();
  EXPECT_EQ(w.Text(), "ab");
  EXPECT_EQ(w.Beeps(), 1u);
}

TEST_F(BigEditorClipboardTest, CutMovesTheSelectionToTheClipboard) {
  w.Load("one two three");
  editor.SetSel(TTextPos{4, 0}, TTextPos{8, 0}, slStream);
  w.Press('X', {ssCtrl});
  EXPECT_EQ(w.Text(), "one three");
  EXPECT_EQ(clip.Data(CF_TEXT).substr(0, 4), "two ");
  EXPECT_NE(editor.GetState() & stClipboardText, 0);
  // Nothing selected: nothing to cut, and the clipboard keeps what it has.
  w.Press(VK_DELETE, {ssShift});
  EXPECT_EQ(w.Text(), "one three");
  EXPECT_EQ(clip.Data(CF_TEXT).substr(0, 4), "two ");
  EXPECT_EQ(w.Beeps(), 1u);
}

// ---------------------------------------------------------------------------------------------------
// Column paste

TEST_F(BigEditorClipboardTest, ColumnPasteAtTheLastLineAppendsLinesForThePieces) {
  w.Load("abcdef\r\nxy");
  w.CaretTo(10);  // the end of "xy": 16 pixels from the line start
  ExternalColumn(std::string("11\r\n22\r\n33\r\n\0", 13));
  editor.PasteFromClipboard();
  // Each piece at the same pixel offset on its own line; new lines are filled up with spaces.
  EXPECT_EQ(w.Text(), "abcdef\r\nxy11\r\n  22\r\n  33");
  // No selection, even with SelectAfterPaste.
  EXPECT_EQ(editor.GetSelMode(), slNone);
  EXPECT_EQ(editor.GetState() & stSelection, 0);
  EXPECT_EQ(w.Caret(), static_cast<Longint>(w.Text().size()));
  host.PaintPending();
  EXPECT_EQ(w.Row(2), "  22");
  EXPECT_EQ(w.Row(3), "  33");
  editor.Undo();
  EXPECT_EQ(w.Text(), "abcdef\r\nxy");
}

TEST_F(BigEditorClipboardTest, ColumnPasteInsideTheTextFillsShortLinesWithSpaces) {
  w.Load("abcdef\r\nab\r\nabcdef\r\n");
  w.CaretTo(4);  // after "abcd": 32 pixels
  ExternalColumn(std::string("X\r\nY\r\nZ\r\n\0", 10));
  editor.PasteFromClipboard();
  EXPECT_EQ(w.Text(), "abcdXef\r\nab  Y\r\nabcdZef\r\n");
}

TEST_F(BigEditorClipboardTest, ColumnBlockCutAndPastedBackRestoresTheText) {
  w.Load("abcdef\r\nabcdef\r\nabcdef");
  editor.SetSel(TTextPos{1, 0}, TTextPos{3, 2}, slColumn);
  editor.CutToClipboard();
  EXPECT_EQ(w.Text(), "adef\r\nadef\r\nadef");
  EXPECT_FALSE(clip.Data(ColumnFormat).empty());
  w.CaretTo(1);
  editor.PasteFromClipboard();
  EXPECT_EQ(w.Text(), "abcdef\r\nabcdef\r\nabcdef");
}

TEST_F(BigEditorClipboardTest, AColumnPasteOverASelectionUndoesInOneStep) {
  // The block "cd" / "" / "cd" pasted over a column block and over a stream selection: one Undo gives
  // the text before the paste, the selection included, and a Redo the text after it.
  struct TCase {
    const char* Name;
    TTextPos Start;
    TTextPos End;
    TSelModes Mode;
  };
  const TCase cases[] = {{"over the same column block", {2, 0}, {4, 2}, slColumn},
                         {"over a stream selection", {1, 0}, {1, 1}, slStream}};
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    const std::string text = "abcdef\r\nxy\r\nabcdefgh\r\n";
    w.Load(text);
    editor.SetSel(TTextPos{2, 0}, TTextPos{4, 2}, slColumn);
    editor.CopyToClipboard();
    editor.SetSel(c.Start, c.End, c.Mode);
    const Longint selStart = editor.FSelStartOffset;
    const Longint selEnd = editor.FSelEndOffset;
    const int levels = editor.EditStore()->UndoLevels();
    editor.PasteFromClipboard();
    const std::string pasted = w.Text();
    EXPECT_EQ(editor.EditStore()->UndoLevels(), levels + 1);
    editor.Undo();
    EXPECT_EQ(w.Text(), text);
    EXPECT_EQ(editor.GetSelMode(), c.Mode);
    EXPECT_EQ(editor.FSelStartOffset, selStart);
    EXPECT_EQ(editor.FSelEndOffset, selEnd);
    editor.Redo();
    EXPECT_EQ(w.Text(), pasted);
  }
}

TEST_F(BigEditorClipboardTest, AColumnPasteWhereADeletionStoppedIsAStepOfItsOwn) {
  // Delete takes the "d" of the second line; the block pasted over then starts at that very point.
  w.Load("abcdef\r\nabcdef\r\n");
  w.CaretTo(11);
  w.Press(VK_DELETE);
  const std::string deleted = "abcdef\r\nabcef\r\n";
  ASSERT_EQ(w.Text(), deleted);
  ExternalColumn(std::string("XY\r\nZW\r\n\0", 9));
  editor.SetSel(TTextPos{3, 0}, TTextPos{5, 1}, slColumn);
  editor.PasteFromClipboard();
  EXPECT_EQ(w.Text(), "abcXYf\r\nabcZW\r\n");
  editor.Undo();
  EXPECT_EQ(w.Text(), deleted);
  editor.Undo();
  EXPECT_EQ(w.Text(), "abcdef\r\nabcdef\r\n");
}

TEST_F(BigEditorClipboardTest, APasteWithCharactersTheTextCannotStoreAsksFirst) {
  // "héllo ☃ “x” Ω": the snowman and the omega have no byte in Windows-1252.
  const std::string question = "The clipboard text holds 2 characters that this text cannot store; paste them as '?'?";
  for (const TModalResult answer : {mrYes, mrNo}) {
    SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
    TTestMessageDialog dialogs;
    dialogs.Answers.push_back(answer);
    w.Load("ab");
    editor.SetSel(TTextPos{0, 0}, TTextPos{1, 0}, slStream);
    clip.ExternalUnicodeText(U"h\u00e9llo \u2603 \u201cx\u201d \u03a9");
    editor.PasteFromClipboard();
    ASSERT_EQ(dialogs.Shown.size(), 1u);
    EXPECT_EQ(dialogs.Shown[0].Msg, question);
    EXPECT_EQ(dialogs.Shown[0].Type, mtConfirmation);
    EXPECT_EQ(dialogs.Shown[0].Buttons, mbYes | mbNo);
    if (answer == mrYes) {
      EXPECT_EQ(w.Text(), "h\xe9llo ? \x93x\x94 ?b");
    } else {
      EXPECT_EQ(w.Text(), "ab");
      EXPECT_EQ(editor.FSelEndOffset, 1) << "the selection stays";
      EXPECT_TRUE(w.app.Beeps.empty());
    }
  }
  // Text that converts completely is pasted without a word.
  TTestMessageDialog dialogs;
  w.Load("");
  clip.ExternalUnicodeText(U"h\u00e9llo \u201cx\u201d");
  editor.PasteFromClipboard();
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_EQ(w.Text(), "h\xe9llo \x93x\x94");
}

TEST_F(BigEditorClipboardTest, AColumnBlockWithoutNulIsReadToItsEnd) {
  w.Load("ab\r\nab");
  w.CaretTo(1);
  // Another program's block: no terminating NUL, no final line break.
  const std::string rows = "1\r\n2";
  TGlobalBlock block(static_cast<Longint>(rows.size()));
  {
    TGlobalBlockLock lock(block);
    std::memcpy(lock.Data(), rows.data(), rows.size());
  }
  editor.FLinkUndo = true;
  const Longint end = editor.PasteColumnText(block, 1);
  editor.FLinkUndo = false;
  w.Store().EndUndoGroup();
  EXPECT_EQ(w.Text(), "a1b\r\na2b");
  EXPECT_EQ(end, 7);
}

// ---------------------------------------------------------------------------------------------------
// The clipboard state bit

TEST_F(BigEditorClipboardTest, TheClipboardBitFollowsEveryChangeOfTheClipboard) {
  w.Load("abc");
  EXPECT_EQ(editor.GetState() & stClipboardText, 0);
  ExternalText("x");
  EXPECT_NE(editor.GetState() & stClipboardText, 0);
  clip.ExternalChange({{ColumnFormat + 1, "other"}});
  EXPECT_EQ(editor.GetState() & stClipboardText, 0);
  ExternalText("x");
  // A reset of the view keeps the bit.
  editor.Clear();
  EXPECT_NE(editor.GetState() & stClipboardText, 0);
}

// ---------------------------------------------------------------------------------------------------
// Window messages

TEST_F(BigEditorClipboardTest, DialogCodeAsksForCharactersAndForTabsWhenWanted) {
  const LRESULT all = DLGC_WANTCHARS | DLGC_WANTALLKEYS | DLGC_WANTARROWS;
  EXPECT_EQ(host.Send(WM_GETDLGCODE) & (all | DLGC_WANTTAB), all | DLGC_WANTTAB);
  editor.WantTabs = false;
  EXPECT_EQ(host.Send(WM_GETDLGCODE) & (all | DLGC_WANTTAB), all);
}

TEST_F(BigEditorClipboardTest, SetTextReplacesTheTextAndSelectsIt) {
  w.Load("old text");
  int clears = 0;
  editor.OnBeforeClear = [&](TLinesViewer&) { ++clears; };
  const char* text = "new\r\ntext";
  EXPECT_EQ(host.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>(text)), 1);
  EXPECT_EQ(w.Text(), "new\r\ntext");
  EXPECT_EQ(clears, 1);
  EXPECT_EQ(editor.GetSelMode(), slStream);
  EXPECT_EQ(editor.FSelStartOffset, 0);
  EXPECT_EQ(editor.FSelEndOffset, 9);
  host.PaintPending();
  EXPECT_EQ(w.Row(1), "text");

  // With OEMConvert the text arrives in the OEM character set (0x81 is u with diaeresis there).
  editor.SetOEMConvert(true);
  host.Send(WM_SETTEXT, 0, reinterpret_cast<LPARAM>("\x81"));
  EXPECT_EQ(w.Text(), "\xFC");
}

TEST_F(BigEditorClipboardTest, CutClearAndPasteMessages) {
  w.Load("one two");
  editor.SetSel(TTextPos{0, 0}, TTextPos{4, 0}, slStream);
  host.Send(WM_CUT);
  EXPECT_EQ(w.Text(), "two");
  w.CaretTo(3);
  host.Send(WM_PASTE);
  EXPECT_EQ(w.Text(), "twoone ");
  editor.SetSel(TTextPos{0, 0}, TTextPos{3, 0}, slStream);
  host.Send(WM_CLEAR);
  EXPECT_EQ(w.Text(), "one ");
}

// ---------------------------------------------------------------------------------------------------
// Read-only text and maximum size

TEST_F(BigEditorClipboardTest, AReadOnlyTextRefusesEveryChangeOnceThroughItsHandler) {
  w.Load("one two");
  w.CaretTo(3);
  w.Type("x");
  w.Store().ReadOnly = true;
  EXPECT_TRUE(editor.GetReadOnly());
  int refusals = 0;
  editor.SetOnWriteProtect([&](TTextBuffer&) { ++refusals; });
  ExternalText("pasted");
  // Typing (also beyond the line end, which would insert spaces first), overwriting, the editing keys,
  // cut, paste, undo.
  w.Type("a");
  editor.MoveCaretToPoint(TTextPoint{200, 0});
  w.Type("b");
  editor.SetInsertOn(false);
  w.CaretTo(0);
  w.Type("c");
  w.Press(VK_BACK);
  w.Press(VK_DELETE);
  w.Press(VK_RETURN);
  editor.SetSel(TTextPos{0, 0}, TTextPos{3, 0}, slStream);
  w.Press('X', {ssCtrl});
  w.Press('V', {ssCtrl});
  editor.Undo();
  EXPECT_EQ(refusals, 9);
  EXPECT_EQ(w.Text(), "onex two");
  EXPECT_EQ(clip.Data(CF_TEXT).substr(0, 6), "pasted");
}

TEST_F(BigEditorClipboardTest, AReadOnlyTextWithoutHandlerRaisesWriteProtected) {
  w.Load("abc");
  w.Store().ReadOnly = true;
  try {
    editor.TypeChar('x');
    FAIL() << "no error";
  } catch (const EWriteProtectError& e) {
    EXPECT_STREQ(e.what(), "Write protected!");
  }
  EXPECT_EQ(w.Text(), "abc");
}

TEST_F(BigEditorClipboardTest, MaxTextSizeCutsAPasteAndRefusesHalfALineBreak) {
  // A CR LF text: its breaks take two bytes.
  w.Load("hello\r\n");
  editor.SetMaxTextSize(10);
  w.CaretTo(5);
  ExternalText("12345");
  editor.PasteFromClipboard();
  EXPECT_EQ(w.Text(), "hello123\r\n");
  EXPECT_EQ(editor.FSelEndOffset, 8);
  EXPECT_EQ(w.Beeps(), 1u);
  // One byte of room: a new line would be a lone CR.
  editor.CancelSelection();
  w.CaretTo(2);
  w.Press(VK_DELETE);
  w.Press(VK_RETURN);
  EXPECT_EQ(w.Text(), "helo123\r\n");
  // Full: typing beeps.
  w.Type("z");
  w.Type("y");
  EXPECT_EQ(w.Text(), "hezlo123\r\n");
  EXPECT_EQ(w.Beeps(), 3u);
}

}  // namespace
