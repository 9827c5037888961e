// A random run of editing commands (fixed seeds) checked after every step against a model: the text the
// command must leave, where the caret must stand, and what a freshly opened viewer of the same text
// shows. It catches layout that an edit left stale: lines shown twice or not at all, a caret on the
// wrong line, wrapping that only a new layout would give.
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
    if (editor.GetLeftPixel() == 0) ASSERT_EQ(shown, expected) << Step;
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
      text.insert(p, "\r\n");
      w.Press(VK_RETURN);
      caret = pos + 2;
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
    } else if (op < 92) {
      name = "toggle insert";
      w.Press(VK_INSERT);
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
                                           TModelCase{"NarrowScroll", {opAbsoluteWrap, 7}, 160, 96, 14}),
                         [](const ::testing::TestParamInfo<TModelCase>& Info) { return std::string(Info.param.Name); });

}  // namespace
