// Converting a text's line breaks between LF and CR LF: every break converted, form feeds, lone CRs
// and a last line without a break left alone, one undo step, and Enter inserting the new break.
#include <gtest/gtest.h>

#include <string>

#include "editor/big_editor_fixture.h"

namespace {

struct TLineEndCase {
  const char* Name;
  std::string Before;
  bool CRLF;
  std::string After;
};

TEST(LineEndsTest, ConvertsEveryBreakBothWaysAndOneUndoRestoresTheBytes) {
  const TLineEndCase cases[] = {
      {"LF to CR LF", "Dear Jo,\n\nsee https://example.org/a-b\n> quoted\nlast", true,
       "Dear Jo,\r\n\r\nsee https://example.org/a-b\r\n> quoted\r\nlast"},
      {"CR LF to LF", "Gr\xC3\xBC\xC3\x9F" "e\r\n\r\nline\r\n", false, "Gr\xC3\xBC\xC3\x9F" "e\n\nline\n"},
      {"mixed to LF", "a\r\nb\nc\r\n", false, "a\nb\nc\n"},
      {"mixed to CR LF", "a\r\nb\nc\r\n", true, "a\r\nb\r\nc\r\n"},
      // A form feed is a page break of its own; its CR LF or LF after it is a line break like any other.
      {"form feeds to CR LF", "page one\n\fpage two\f\nx", true, "page one\r\n\fpage two\f\r\nx"},
      {"form feeds to LF", "page one\r\n\f\r\npage two", false, "page one\n\f\npage two"},
      {"a lone CR stays", "a\rb\nc", true, "a\rb\r\nc"},
      {"breaks at both ends", "\nmiddle\n", true, "\r\nmiddle\r\n"},
      {"already LF", "a\nb\n", false, "a\nb\n"},
      {"no break at all", "one line only", true, "one line only"},
  };
  for (const TLineEndCase& c : cases) {
    TEditorWindow w;
    w.Load(c.Before);
    w.editor.ConvertLineEnds(c.CRLF);
    EXPECT_EQ(w.Text(), c.After) << c.Name;
    EXPECT_EQ(w.editor.TextLineBreak(), c.CRLF ? "\r\n" : "\n") << c.Name;
    if (c.After != c.Before) {
      EXPECT_TRUE(w.Store().Modified()) << c.Name;
      w.editor.Undo();
      EXPECT_EQ(w.Text(), c.Before) << c.Name;
      const std::size_t lf = c.Before.find('\n');
      const bool wasCRLF = lf != std::string::npos && lf > 0 && c.Before[lf - 1] == '\r';
      EXPECT_EQ(w.editor.TextLineBreak(), wasCRLF ? "\r\n" : "\n") << c.Name << " after the undo";
    }
  }
}

TEST(LineEndsTest, EnterInsertsTheChosenBreakAlsoInATextWithoutOne) {
  for (bool crlf : {true, false}) {
    TEditorWindow w;
    w.Load("");
    w.editor.ConvertLineEnds(crlf);
    w.Type("a");
    w.Press(VK_RETURN);
    w.Type("b");
    EXPECT_EQ(w.Text(), crlf ? "a\r\nb" : "a\nb");
  }
}

TEST(LineEndsTest, TheCaretKeepsItsLineAndColumnAndALongTextConvertsWhole) {
  TEditorWindow w;
  std::string text;
  for (int i = 0; i < 20000; ++i) text += "line " + std::to_string(i) + " with some words\n";
  w.Load(text);
  const Longint offset = static_cast<Longint>(text.find("line 15000 "));
  w.CaretTo(offset + 3);
  const TTextPos before{w.editor.GetCaretCol(), w.editor.GetCaretLine()};
  w.editor.ConvertLineEnds(true);
  EXPECT_EQ(w.editor.GetCaretCol(), before.Col);
  EXPECT_EQ(w.editor.GetCaretLine(), before.Line);
  EXPECT_EQ(w.Caret(), offset + 3 + 15000);
  std::string expected;
  for (int i = 0; i < 20000; ++i) expected += "line " + std::to_string(i) + " with some words\r\n";
  EXPECT_EQ(w.Text(), expected);
  w.editor.Undo();
  EXPECT_EQ(w.Text(), text);
}

}  // namespace
