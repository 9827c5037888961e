// A random run of editing commands (fixed seeds) checked after every step against a model: the text the
// command must leave, where the caret must stand, and what a freshly opened viewer of the same text
// shows. It catches layout that an edit left stale: lines shown twice or not at all, a caret on the
// wrong line, wrapping that only a new layout would give. Column blocks are copied and pasted over
// column blocks and stream selections; one Undo must take a paste back whole. A second run does that
// between typing and checks where every offset lies after each step.
#include <gtest/gtest.h>

#include <algorithm>
#include <iterator>
#include <random>
#include <string>
#include <vector>

#include "editor/big_editor.h"
#include "editor/big_editor_fixture.h"

namespace {

struct TModelCase {
  const char* Name;
  TWrapping Wrapping;
  int Width;
  int Height;
  unsigned Seed;
};

// Mail-like lines of short words, with CR LF and lone LF ends, and form feeds: on a line of their own
// or right after a line's words, which then ends without a line break.
std::string RandomText(std::mt19937& Rng, int Lines) {
  static const char* const words[] = {"a", "to", "the", "mail", "quoted", "text", "reply-to", "x"};
  static const char* const ends[] = {"\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\r\n", "\n", "\f", "\r\n\f\r\n"};
  std::string text;
  for (int line = 0; line < Lines; ++line) {
    const int count = static_cast<int>(Rng() % 9);
    for (int i = 0; i < count; ++i) {
      if (i > 0) text += ' ';
      text += words[Rng() % 8];
    }
    text += ends[Rng() % std::size(ends)];
  }
  return text;
}

bool IsBreakAt(const std::string& Text, std::size_t Pos) {
  return Pos < Text.size() && (Text[Pos] == '\n' || (Text[Pos] == '\r' && Pos + 1 < Text.size() && Text[Pos + 1] == '\n'));
}

// A caret position the text can have: not between the CR and the LF of a line break.
Longint RandomOffset(std::mt19937& Rng, const std::string& Text) {
  for (;;) {
    const auto pos = static_cast<std::size_t>(Rng() % (Text.size() + 1));
    if (pos == 0 || pos >= Text.size() || !(Text[pos] == '\n' && Text[pos - 1] == '\r')) return static_cast<Longint>(pos);
  }
}

// A soft page break bar: dashes across the row, without the label of a hard break.
bool IsSoftBreakBar(const std::string& Row) { return !Row.empty() && Row.find_first_not_of('-') == std::string::npos; }

bool OnlySoftBreaksDiffer(const std::vector<std::string>& A, const std::vector<std::string>& B) {
  if (A.size() != B.size()) return false;
  for (std::size_t r = 0; r < A.size(); ++r) {
    if (A[r] != B[r] && !IsSoftBreakBar(A[r]) && !IsSoftBreakBar(B[r])) return false;
  }
  return true;
}

// A random column block of up to three lines is copied, then pasted over the same block, another
// block or a stream selection. One Undo gives the text before the paste (selection included): the
// paste is a step of its own, even where it goes on from the command before it. A Redo brings the
// pasted text again. Text becomes it.
void PasteColumnBlock(std::mt19937& Rng, TEditorWindow& W, std::string& Text, const std::vector<std::string>& History) {
  TTestBigEditor& editor = W.editor;
  const auto block = [&] {
    const Longint first = static_cast<Longint>(Rng() % static_cast<unsigned>(editor.GetLastLine() + 1));
    const Longint last = std::min<Longint>(editor.GetLastLine(), first + static_cast<Longint>(Rng() % 3));
    Longint left = static_cast<Longint>(Rng() % 8);
    Longint right = static_cast<Longint>(Rng() % 8);
    if (right < left) std::swap(left, right);
    editor.SetSel(TTextPos{left, first}, TTextPos{right, last}, slColumn);
  };
  block();
  editor.CopyToClipboard();
  const unsigned target = Rng() % 4;
  if (target == 1) block();
  if (target >= 2) {
    Longint from = RandomOffset(Rng, Text);
    Longint to = RandomOffset(Rng, Text);
    if (to < from) std::swap(from, to);
    editor.SetSel(editor.OffsetToTextPos(from), editor.OffsetToTextPos(to), slStream);
  }
  const TSelModes mode = editor.GetSelMode();
  const Longint selStart = editor.FSelStartOffset;
  const Longint selEnd = editor.FSelEndOffset;
  // A selection that held text comes back with the Undo (a column block that held none is no change).
  const bool selected = mode == slStream && selEnd > selStart;
  editor.PasteFromClipboard();
  const std::string pasted = W.Text();
  if (pasted == Text) return;  // pieces put back where they were
  editor.Undo();
  const std::string undone = W.Text();
  ASSERT_EQ(undone, Text) << "one Undo of a column paste over a "
                          << (mode == slColumn ? "column block" : "stream selection")
                          << (std::find(History.begin(), History.end(), undone) == History.end()
                                  ? " gave a text the run never had"
                                  : " took a step before it along");
  if (selected) {
    EXPECT_EQ(editor.GetSelMode(), mode);
    EXPECT_EQ(editor.FSelStartOffset, selStart);
    EXPECT_EQ(editor.FSelEndOffset, selEnd);
  }
  editor.Redo();
  ASSERT_EQ(W.Text(), pasted) << "redo of a column paste";
  Text = pasted;
}

class BigEditorColumnPasteModelTest : public ::testing::TestWithParam<TModelCase> {};

TEST_P(BigEditorColumnPasteModelTest, EveryColumnPasteOverASelectionUndoesAsOneStep) {
  const TModelCase& c = GetParam();
  std::mt19937 rng(c.Seed);
  TEditorWindow w(c.Width, c.Height);
  w.Load(RandomText(rng, 40));
  w.Wrap(c.Wrapping);
  w.editor.SetMaxUndoLevels(30000);
  std::vector<std::string> history{w.Text()};
  for (int step = 0; step < 300; ++step) {
    if (w.Text().size() < 400) {
      // Pastes over long stream selections shrink the text fast: a fresh one keeps blocks to copy.
      w.Load(RandomText(rng, 40));
      w.Wrap(c.Wrapping);
      history = {w.Text()};
    }
    std::string text = w.Text();
    w.CaretTo(RandomOffset(rng, text));
    const unsigned op = rng() % 4;
    if (op == 0) {
      w.Type(std::string(1, "abc \n"[rng() % 5]));
    } else if (op == 1) {
      w.Press(rng() % 2 == 0 ? VK_BACK : VK_DELETE);
    } else {
      PasteColumnBlock(rng, w, text, history);
      ASSERT_FALSE(HasFatalFailure()) << "step " << step;
    }
    if (w.Text() != history.back()) history.push_back(w.Text());
    // Every offset lies where a fresh view of the text puts it: the selections set above are anchors of
    // the line cursor, and must number it right.
    TEditorWindow fresh(c.Width, c.Height);
    fresh.Load(w.Text());
    fresh.Wrap(c.Wrapping);
    for (Longint o = 0; o <= static_cast<Longint>(w.Text().size()); ++o) {
      const TTextPos shown = w.editor.OffsetToTextPos(o);
      const TTextPos expected = fresh.editor.OffsetToTextPos(o);
      ASSERT_TRUE(shown.Line == expected.Line && shown.Col == expected.Col)
          << "offset " << o << " after " << (op == 0 ? "typing" : op == 1 ? "a deletion" : "a column paste") << ", step "
          << step;
    }
  }
}

INSTANTIATE_TEST_SUITE_P(Wrapping, BigEditorColumnPasteModelTest,
                         ::testing::Values(TModelCase{"NoWrap", {opNone, 0}, 640, 400, 21},
                                           TModelCase{"AbsoluteWrap", {opAbsoluteWrap, 12}, 320, 160, 22}),
                         [](const ::testing::TestParamInfo<TModelCase>& Info) { return std::string(Info.param.Name); });

class BigEditorModelTest : public ::testing::TestWithParam<TModelCase> {};

TEST_P(BigEditorModelTest, EveryEditLeavesTheTextCaretAndScreenOfAFreshView) {
  const TModelCase& c = GetParam();
  std::mt19937 rng(c.Seed);
  TEditorWindow w(c.Width, c.Height);
  TTestBigEditor& editor = w.editor;
  const std::string original = RandomText(rng, 40);
  w.Load(original);
  w.Wrap(c.Wrapping);
  editor.SetMaxUndoLevels(30000);

  const auto check = [&](const std::string& Step) {
    const Longint top = editor.GetTopLine();
    const TFreshView fresh = FreshView(w.Text(), top, c.Wrapping, w.Caret(), c.Width, c.Height);
    // A fresh view scrolls no further than the last line in the last row but one. An edit that
    // shortened the text leaves the top where it was, with empty rows after the end instead.
    const Longint rows = editor.GetVisibleRows();
    const Longint shift = top - std::min(top, std::max<Longint>(0, fresh.LastLine - (rows - 2)));
    std::vector<std::string> expected(fresh.Rows.begin() + std::min<Longint>(shift, rows), fresh.Rows.end());
    expected.resize(fresh.Rows.size());
    std::vector<std::string> shown = w.Rows();
    if (shown != expected && !editor.LayoutDone() && OnlySoftBreaksDiffer(shown, expected)) {
      // Pages after the layout's position are estimates (the hard breaks there are not listed yet),
      // so a soft break may stand in another row until idle time lays the text out that far.
      LayOutFully(editor);
      shown = w.Rows();
    }
    // The fresh view is never scrolled sideways.
    if (editor.GetLeftPixel() == 0) { ASSERT_EQ(shown, expected) << Step; }
    ASSERT_EQ(editor.GetCaretLine(), fresh.LineOfOffset) << Step;
  };

  // Every text the run went through, in order: each command that changed the text is one undo step.
  std::vector<std::string> history{w.Text()};
  for (int step = 0; step < 250; ++step) {
    std::string text = w.Text();
    const Longint pos = RandomOffset(rng, text);
    w.CaretTo(pos);
    ASSERT_EQ(w.Caret(), pos) << "caret placed at " << pos;
    const auto p = static_cast<std::size_t>(pos);
    const unsigned op = rng() % 100;
    std::string name;
    Longint caret = pos;
    if (op < 45) {
      const char ch = " abcxyz-\n\f"[rng() % 10];
      name = std::string("type ") + (ch == '\n' ? "LF" : ch == '\f' ? "FF" : std::string(1, ch));
      const bool overwrite = !editor.GetInsertOn() && p < text.size() && !IsBreakAt(text, p);
      if (overwrite) {
        text[p] = ch;
      } else {
        text.insert(p, 1, ch);
      }
      w.Type(std::string(1, ch));
      caret = pos + 1;
    } else if (op < 55) {
      name = "new line";
      // The text's own convention: CR LF when its first break is CR LF, else (no break too) LF.
      const std::size_t lf = text.find('\n');
      const std::string lineBreak = lf != std::string::npos && lf > 0 && text[lf - 1] == '\r' ? "\r\n" : "\n";
      text.insert(p, lineBreak);
      w.Press(VK_RETURN);
      caret = pos + static_cast<Longint>(lineBreak.size());
    } else if (op < 72) {
      name = "backspace";
      if (p > 0) {
        const std::size_t n = p >= 2 && text[p - 1] == '\n' && text[p - 2] == '\r' ? 2 : 1;
        text.erase(p - n, n);
        caret = pos - static_cast<Longint>(n);
      }
      w.Press(VK_BACK);
    } else if (op < 89) {
      name = "delete";
      if (p < text.size()) text.erase(p, text[p] == '\r' && IsBreakAt(text, p) ? 2 : 1);
      w.Press(VK_DELETE);
    } else if (op < 91) {
      name = "toggle insert";
      w.Press(VK_INSERT);
    } else if (op < 95) {
      name = "column paste";
      PasteColumnBlock(rng, w, text, history);
      if (HasFatalFailure()) return;
      caret = w.Caret();
    } else {
      // Undo takes the text back to an earlier state and redo returns to this one.
      name = "undo and redo";
      const std::string before = text;
      editor.Undo();
      check("undo at step " + std::to_string(step));
      if (HasFatalFailure()) return;
      editor.Redo();
      ASSERT_EQ(w.Text(), before) << "redo at step " << step;
      caret = w.Caret();
    }
    const std::string what = name + " at " + std::to_string(pos) + ", step " + std::to_string(step);
    ASSERT_EQ(w.Text(), text) << what;
    ASSERT_EQ(w.Caret(), caret) << what;
    check(what);
    if (HasFatalFailure()) return;
    if (w.Text() != history.back()) history.push_back(w.Text());
    if (step % 10 == 0) {
      LayOutFully(editor);
      check(what + ", laid out");
      if (HasFatalFailure()) return;
    }
  }

  // Undoing goes back through the texts of the run to the original (a command that continued the one
  // before at the same place shares its step, and overwriting a character with itself is a step that
  // changes nothing); redo brings back up to ten steps (the redo list's limit).
  const auto find = [&](std::size_t From, bool Back) {
    for (std::size_t k = From;; Back ? --k : ++k) {
      if (k >= history.size()) break;
      if (history[k] == w.Text()) return k;
      if (Back && k == 0) break;
    }
    return history.size();
  };
  std::size_t at = history.size() - 1;
  while (editor.EditStore()->UndoLevels() > 0) {
    editor.Undo();
    at = find(at, true);
    ASSERT_LT(at, history.size()) << "an undo gave a text the run never had";
  }
  EXPECT_EQ(at, 0u);
  check("all undone");
  int redone = 0;
  while (editor.EditStore()->RedoLevels() > 0) {
    editor.Redo();
    ++redone;
    at = find(at, false);
    ASSERT_LT(at, history.size()) << "a redo gave a text the run never had";
  }
  EXPECT_EQ(redone, 10);
  check("redone");
}

INSTANTIATE_TEST_SUITE_P(Wrapping, BigEditorModelTest,
                         ::testing::Values(TModelCase{"NoWrap", {opNone, 0}, 640, 400, 11},
                                           TModelCase{"AbsoluteWrap", {opAbsoluteWrap, 12}, 320, 160, 12},
                                           TModelCase{"ScreenWidth", {opWrapScreenWidth, 0}, 200, 160, 13},
                                           TModelCase{"NarrowScroll", {opAbsoluteWrap, 7}, 160, 96, 14},
                                           // Runs that end with a redo on a text of one line left.
                                           TModelCase{"ScreenWidthShortText", {opWrapScreenWidth, 0}, 200, 160, 32},
                                           TModelCase{"NarrowScrollShortText", {opAbsoluteWrap, 7}, 160, 96, 53},
                                           // A column paste over the first lines while the window shows lines further down.
                                           TModelCase{"AbsoluteWrapScrolledPaste", {opAbsoluteWrap, 12}, 320, 160, 151}),
                         [](const ::testing::TestParamInfo<TModelCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
