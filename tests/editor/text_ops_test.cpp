// The editor's text operations through the test window: changing the case of words, flowing
// paragraphs, inserting the date and time, replacing one match or all, and typing over a selection in
// overwrite mode. Each operation is one undo step that restores the text exactly.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/big_editor.h"
#include "editor/big_editor_fixture.h"
#include "platform/date_time.h"

namespace {

class TextOpsTest : public ::testing::Test {
 protected:
  TEditorWindow w;
  TTestBigEditor& editor = w.editor;

  void Select(Longint From, Longint To) {
    const TTextPos start = editor.OffsetToTextPos(From);
    editor.SetSel(start, editor.OffsetToTextPos(To), slStream);
    editor.MoveCaretToOffset(To, false);
  }
  // One undo brings back Before exactly.
  void ExpectOneUndoRestores(const std::string& Before) {
    editor.Undo();
    EXPECT_EQ(w.Text(), Before);
  }
};

// ---------------------------------------------------------------------------------------------------
// Letter case

TEST_F(TextOpsTest, CapitaliseCyclesTheSelectedWordsThroughThreeForms) {
  w.Load("hello world");
  Select(0, 11);
  const std::vector<std::string> cycle = {"Hello World", "HELLO WORLD", "hello world", "Hello World"};
  for (const std::string& expected : cycle) {
    editor.CapitaliseWords();
    EXPECT_EQ(w.Text(), expected);
    // The selection stays, so the command can be repeated.
    EXPECT_EQ(editor.FSelStartOffset, 0);
    EXPECT_EQ(editor.FSelEndOffset, 11);
  }
  ExpectOneUndoRestores("hello world");
}

TEST_F(TextOpsTest, CapitaliseTakesTheCharacterAfterAWordsEndAsTheNextWordsStart) {
  // After "Hello" the comma is skipped and the blank starts the next word, so "world" stays lower.
  w.Load("hello, world");
  Select(0, 12);
  editor.CapitaliseWords();
  EXPECT_EQ(w.Text(), "Hello, world");
  // Without a selection the word at the caret is taken; on a blank nothing happens.
  w.Load("abc def");
  w.CaretTo(3);
  editor.CapitaliseWords();
  EXPECT_EQ(w.Text(), "abc def");
  EXPECT_EQ(w.Beeps(), 0u);
  w.CaretTo(5);
  editor.CapitaliseWords();
  EXPECT_EQ(w.Text(), "abc Def");
  // A range that starts with no letter beeps and changes nothing.
  w.Load("1abc");
  Select(0, 4);
  editor.CapitaliseWords();
  EXPECT_EQ(w.Text(), "1abc");
  EXPECT_EQ(w.Beeps(), 1u);
}

TEST_F(TextOpsTest, CapitaliseUsesTheAnsiCaseForms) {
  w.Load("\xE9t\xE9 \xE0 l'\xEEle");  // "ete a l'ile" with accents, Windows-1252
  Select(0, w.Store().Size());
  editor.CapitaliseWords();
  editor.CapitaliseWords();
  EXPECT_EQ(w.Text(), "\xC9T\xC9 \xC0 L'\xCELE");
}

// ---------------------------------------------------------------------------------------------------
// Flowing paragraphs

struct TFlowCase {
  const char* Name;
  std::string Text;
  Longint SelStart;  // -1: no selection, the caret at SelEnd
  Longint SelEnd;
  std::string Expected;
};

TEST_F(TextOpsTest, FlowTextJoinsTheLinesOfEachParagraph) {
  const std::vector<TFlowCase> cases = {
      {"paragraphs", "aaa\r\nbbb\r\n\r\nccc", -1, 0, "aaa bbb\r\n\r\nccc"},
      {"bare LF", "aaa\nbbb\n\nccc", -1, 0, "aaa bbb\n\nccc"},
      {"hyphen", "self-\r\nmade", -1, 0, "self-made"},
      {"trailing blank", "end \r\nnext", -1, 0, "end next"},
      {"range to a line start", "aaa\r\nccc\r\nddd", 0, 5, "aaa ccc\r\nddd"},
      {"final break", "aaa\r\nbbb\r\n", -1, 0, "aaa bbb "},
      {"page break", "aaa\fbbb", -1, 0, "aaa bbb"},
      {"leading empty line", "\nabc\ndef", -1, 0, "\nabc def"},
      {"one-character line", "aaa\r\nb\r\n\r\nccc", -1, 0, "aaa b\r\n\r\nccc"},
      {"two empty lines", "aaa\r\n\r\n\r\nccc", -1, 0, "aaa\r\n\r\n\r\nccc"},
      {"from the caret", "aaa\r\nbbb\r\nccc", -1, 5, "aaa\r\nbbb ccc"},
      {"only blanks", "   ", -1, 0, "   "},
      {"selection ends between CR and LF", "aaa\r\nbbb\r\nccc", 0, 9, "aaa bbb\r\nccc"},
  };
  for (const TFlowCase& c : cases) {
    SCOPED_TRACE(c.Name);
    w.Load(c.Text);
    if (c.SelStart >= 0) {
      Select(c.SelStart, c.SelEnd);
    } else {
      w.CaretTo(c.SelEnd);
    }
    editor.FlowText();
    EXPECT_EQ(w.Text(), c.Expected);
    // The step is closed: what is typed next is a step of its own.
    w.Type("!");
    ExpectOneUndoRestores(c.Expected);
    ExpectOneUndoRestores(c.Text);
  }
}

TEST_F(TextOpsTest, FlowTextKeepsTheCaretOnItsTextAndSelectsTheFlowedRange) {
  w.Load("aaa\r\nbbb\r\nccc\r\n\r\nddd");
  Select(0, 13);
  w.CaretTo(10);  // before "ccc"; the selection stays
  editor.SetSel(TTextPos{0, 0}, TTextPos{3, 2}, slStream);
  editor.FlowText();
  EXPECT_EQ(w.Text(), "aaa bbb ccc\r\n\r\nddd");
  EXPECT_EQ(w.Caret(), 8);
  EXPECT_EQ(editor.FSelStartOffset, 0);
  EXPECT_EQ(editor.FSelEndOffset, 11);
}

TEST_F(TextOpsTest, FlowTextKeepsBookmarksOnTheirText) {
  w.Load("aaa\r\nbbb\r\nccc");
  const int inLine = w.Store().AddBookmark(6);    // the middle "b"
  const int atLine = w.Store().AddBookmark(10);   // the first "c"
  w.CaretTo(0);
  editor.FlowText();
  EXPECT_EQ(w.Text(), "aaa bbb ccc");
  EXPECT_EQ(w.Store().GetBookmark(inLine), 5);
  EXPECT_EQ(w.Store().GetBookmark(atLine), 8);
}

// ---------------------------------------------------------------------------------------------------
// Date and time

TEST_F(TextOpsTest, InsertDateTimeWritesTheShortDateAndTheLongTime) {
  TFixedDateTime clock;
  clock.ShortDatePattern = "dd.MM.yy";
  clock.LongTimePattern = "h:mm:ss AP";
  w.Load("ab");
  w.CaretTo(1);
  editor.InsertDateTime(TDateTime{2026, 12, 25, 21, 5, 9, 0});
  EXPECT_EQ(w.Text(), "a25.12.26 9:05:09 PMb");
  EXPECT_EQ(w.Caret(), 20);
  // Exactly midnight: the date alone, here over a selection.
  Select(1, 20);
  editor.InsertDateTime(TDateTime{2027, 1, 2, 0, 0, 0, 0});
  EXPECT_EQ(w.Text(), "a02.01.27b");
  ExpectOneUndoRestores("a25.12.26 9:05:09 PMb");
}

TEST(DateTimeFormat, PatternsOfTheShortDateAndLongTime) {
  const TDateTime when{2026, 3, 7, 14, 5, 9, 0};
  EXPECT_EQ(FormatDateTime(when, "d/M/yyyy"), "7/3/2026");
  EXPECT_EQ(FormatDateTime(when, "dd-MM-yy"), "07-03-26");
  EXPECT_EQ(FormatDateTime(when, "HH:mm:ss"), "14:05:09");
  EXPECT_EQ(FormatDateTime(when, "h:m:s ap"), "2:5:9 pm");
  EXPECT_EQ(FormatDateTime(when, "'at' H 'h'"), "at 14 h");
  EXPECT_EQ(FormatDateTime(TDateTime{2026, 1, 1, 0, 30, 0, 0}, "hh AP"), "12 AM");
  // The fixed clock is the backend while it lives.
  {
    TFixedDateTime clock;
    clock.Clock = when;
    EXPECT_EQ(Now(), when);
    EXPECT_EQ(FormatShortDate(when), "07/03/2026");
  }
  EXPECT_EQ(DateTimeBackend(), nullptr);
}

// ---------------------------------------------------------------------------------------------------
// Replacing

class ReplaceTest : public TextOpsTest {
 protected:
  int events = 0;
  int lastCount = -1;
  void SetUp() override {
    editor.OnReplaceAll = [this](TBigEditor&, int Count) {
      ++events;
      lastCount = Count;
    };
  }
};

TEST_F(ReplaceTest, ReplaceAllForwardsIsOneUndoStep) {
  const std::string text = "abc x abc\r\ny ABC abc";
  w.Load(text);
  w.CaretTo(0);
  EXPECT_TRUE(editor.ReplaceNext(nullptr, "abc", "XYZW", frDown | frReplaceAll));
  EXPECT_EQ(w.Text(), "XYZW x XYZW\r\ny XYZW XYZW");
  EXPECT_EQ(lastCount, 4);
  EXPECT_EQ(w.Caret(), w.Store().Size());
  EXPECT_EQ(editor.GetState() & (stSearching | stBusy), 0);
  // The step is closed: what is typed next (away from the last replacement, whose record typing at its
  // end would extend, as after a paste) is a step of its own.
  w.CaretTo(4);
  w.Type("!");
  ExpectOneUndoRestores("XYZW x XYZW\r\ny XYZW XYZW");
  ExpectOneUndoRestores(text);
}

TEST_F(ReplaceTest, ReplaceAllKeepsABookmarkOnItsText) {
  w.Load("abc x abc y abc z");
  const int mark = w.Store().AddBookmark(10);  // at "y"
  editor.ReplaceNext(nullptr, "abc", "XYZW", frDown | frReplaceAll);
  EXPECT_EQ(w.Text(), "XYZW x XYZW y XYZW z");
  EXPECT_EQ(w.Store().GetBookmark(mark), 12);
  // The same backwards from the end.
  w.Load("abc x abc y abc z");
  const int back = w.Store().AddBookmark(10);
  w.CaretTo(w.Store().Size());
  editor.ReplaceNext(nullptr, "abc", "XYZW", frReplaceAll);
  EXPECT_EQ(w.Text(), "XYZW x XYZW y XYZW z");
  EXPECT_EQ(w.Store().GetBookmark(back), 12);
  EXPECT_EQ(w.Caret(), 0);
}

TEST_F(ReplaceTest, ReplaceAllBackwardsReplacesEveryEarlierMatchAndEndsAtTheEarliest) {
  const std::string text = "ab ab ab ab";
  w.Load(text);
  w.CaretTo(8);  // the last "ab" is after the caret
  EXPECT_TRUE(editor.ReplaceNext(nullptr, "ab", "c^t", frReplaceAll | frMatchCase));
  EXPECT_EQ(w.Text(), "c\t c\t c\t ab");
  EXPECT_EQ(lastCount, 3);
  EXPECT_EQ(w.Caret(), 0);
  ExpectOneUndoRestores(text);
}

// Every match is replaced once, in either direction, also at the text's ends, where overlapping
// matches and a replacement that holds the search text again must not be taken for further matches;
// the caret ends after the last replacement (forwards) or at the earliest (backwards).
TEST_F(ReplaceTest, ReplaceAllTakesEachMatchOnceInBothDirections) {
  struct TCase {
    const char* What;
    std::string Text;
    const char* Find;
    const char* Replace;
    Word Options;
    Longint Caret;
    std::string Result;
    int Count;
    Longint CaretAfter;
  };
  const TCase cases[] = {
      {"forwards, a match that ends the text", "xa", "a", "b", frDown, 0, "xb", 1, 2},
      {"forwards, overlapping matches", "aaa", "aa", "b", frDown, 0, "ba", 1, 1},
      {"forwards from the text's end", "ab ab", "b", "c", frDown, 5, "ab ab", 0, 5},
      {"forwards through a URL", "see https://caf\xe9.example/a-b?q=a-b end", "a-b", "x-y", frDown, 0,
       "see https://caf\xe9.example/x-y?q=x-y end", 2, 34},
      {"backwards, single characters", "aba", "a", "b", 0, 3, "bbb", 2, 0},
      {"backwards, overlapping matches", "aaa", "aa", "b", 0, 3, "ab", 1, 1},
      {"backwards, the replacement holds the search text", "a-b a", "a", "aa", 0, 5, "aa-b aa", 2, 0},
      {"backwards from the text's start", "ab", "a", "c", 0, 0, "ab", 0, 0},
      {"backwards, only what ends before the caret", "ab ab", "ab", "c", 0, 4, "c ab", 1, 0},
      {"whole words forwards", "cat cats cat.", "cat", "dog", frDown | frWholeWord, 0, "dog cats dog.", 2,
       12},
      {"whole words forwards, the word ends the text", "x a", "a", "b", frDown | frWholeWord, 0, "x b", 1, 3},
      {"whole words backwards", "a cat, cats, cat", "cat", "dog", frWholeWord, 16, "a dog, cats, dog", 2, 2},
      {"whole words backwards, the replacement is the word and more", "a x a", "a", "a-", frWholeWord, 5,
       "a- x a-", 2, 0},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.What);
    w.Load(c.Text);
    w.CaretTo(c.Caret);
    lastCount = -1;
    EXPECT_TRUE(editor.ReplaceNext(nullptr, c.Find, c.Replace, c.Options | frReplaceAll | frMatchCase));
    EXPECT_EQ(w.Text(), c.Result);
    EXPECT_EQ(lastCount, c.Count);
    EXPECT_EQ(w.Caret(), c.CaretAfter);
    if (c.Count > 0) ExpectOneUndoRestores(c.Text);
  }
}

// Find Again repeats the search only: after a Replace All or a Replace it changes nothing.
TEST_F(ReplaceTest, FindAgainAfterAReplaceOnlySearches) {
  w.Load("cat cat");
  w.CaretTo(0);
  editor.ReplaceNext(nullptr, "cat", "cats", frDown | frReplaceAll);
  EXPECT_EQ(w.Text(), "cats cats");
  w.CaretTo(0);
  EXPECT_TRUE(editor.FindAgain());
  EXPECT_EQ(w.Text(), "cats cats");
  EXPECT_EQ(editor.FSelStartOffset, 0);
  EXPECT_EQ(editor.FSelEndOffset, 3);
  // The Replace button replaced the selected match and selected the next; F3 leaves that one be.
  EXPECT_TRUE(editor.ReplaceNext(nullptr, "cat", "dog", frDown | frReplace));
  EXPECT_EQ(w.Text(), "dogs cats");
  EXPECT_EQ(editor.FSelStartOffset, 5);
  EXPECT_FALSE(editor.FindAgain());
  EXPECT_EQ(w.Text(), "dogs cats");
  EXPECT_EQ(editor.FSelStartOffset, 5);
  EXPECT_EQ(events, 1);
}

TEST_F(ReplaceTest, AnEmptySearchTextReplacesNothingAndFiresNoEvent) {
  w.Load("abc");
  editor.ReplaceNext(nullptr, "", "x", frDown | frReplaceAll);
  EXPECT_EQ(w.Text(), "abc");
  EXPECT_EQ(events, 0);
}

TEST_F(ReplaceTest, ReplaceChangesOnlyAnExactlyMatchingSelectionThenFindsTheNext) {
  w.Load("ABC abc abc");
  // Case-insensitive search: the selected "ABC" differs from "abc" in case, so Replace only moves on.
  Select(0, 3);
  EXPECT_TRUE(editor.ReplaceNext(nullptr, "abc", "z", frDown | frReplace));
  EXPECT_EQ(w.Text(), "ABC abc abc");
  EXPECT_EQ(editor.FSelStartOffset, 4);
  // Now the selection is the search text itself: it is replaced, and the next match selected.
  EXPECT_TRUE(editor.ReplaceNext(nullptr, "abc", "z", frDown | frReplace));
  EXPECT_EQ(w.Text(), "ABC z abc");
  EXPECT_EQ(editor.FSelStartOffset, 6);
  EXPECT_EQ(editor.FSelEndOffset, 9);
  ExpectOneUndoRestores("ABC abc abc");
}

TEST_F(ReplaceTest, TheCancelKeyStopsReplaceAllWithTheTextConsistent) {
  const std::string text = "abc abc abc abc";
  w.Load(text);
  w.CaretTo(0);
  // The cancel key waits in the queue: the first progress step sees it, so the first replacement is
  // the last.
  w.app.PostKey(&editor, VK_ESCAPE, 27);
  editor.ReplaceNext(nullptr, "abc", "d", frDown | frReplaceAll);
  EXPECT_EQ(w.Text(), "d abc abc abc");
  EXPECT_EQ(lastCount, 1);
  EXPECT_EQ(editor.GetState() & (stSearching | stBusy), 0);
  ExpectOneUndoRestores(text);
}

TEST_F(ReplaceTest, AReadOnlyTextRefusesReplaceAllOnce) {
  w.Load("abc abc");
  int refusals = 0;
  editor.SetOnWriteProtect([&](TTextBuffer&) { ++refusals; });
  w.Store().ReadOnly = true;
  editor.ReplaceNext(nullptr, "abc", "d", frDown | frReplaceAll);
  EXPECT_EQ(w.Text(), "abc abc");
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(editor.GetState() & (stSearching | stBusy), 0);
}

// ---------------------------------------------------------------------------------------------------
// Overwrite mode

TEST_F(TextOpsTest, TypingOverASelectionInOverwriteModeReplacesTheSelectionOnly) {
  w.Load("abcdef");
  editor.SetInsertOn(false);
  Select(1, 3);
  w.Type("X");
  EXPECT_EQ(w.Text(), "aXdef");
  // Without a selection the character under the caret is replaced as before.
  w.Type("Y");
  EXPECT_EQ(w.Text(), "aXYef");
}

}  // namespace
