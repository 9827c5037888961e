// TMailEditor through the test window: Paste Quote, the quote prefix of a line, re-formatting quoted
// paragraphs (examples, bad input, and a property over generated quoted mail), and uudecoding.
#include "editor/mail_editor.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <filesystem>
#include <random>
#include <sstream>
#include <string>
#include <vector>

#include "editor/mail_editor_fixture.h"
#include "editor/mail_quote_line.h"
#include "support/temp_dir.h"
#include "support/test_message_dialog.h"
#include "uucodec/uu_base.h"
#include "uucodec/uu_encoder.h"

namespace {

using MailEditorTest = MailEditorFixture;

// ---------------------------------------------------------------------------------------------------
// Paste Quote

TEST_F(MailEditorTest, PasteQuoteQuotesEachLineAtTheStartOfTheCaretsLine) {
  // The prefix starts out as a bare mark without a blank. Tests below that leave MailQuote alone
  // rely on this, such as the one that expects ">q".
  EXPECT_EQ(editor.MailQuote, ">");
  editor.MailQuote = "> ";
  Load("first\r\nsecond");
  editor.MoveCaretToOffset(10, false);  // inside "second"
  Clipboard().SetAsText("a\r\nb");
  editor.PasteQuoted();
  EXPECT_EQ(Text(), "first\r\n> a\r\n> b\r\nsecond");
  EXPECT_EQ(editor.GetCaretOffset(), 17);
  // A single undo has to take back the whole quotation, including the break added after "b", which
  // the clipboard did not have.
  editor.Undo();
  EXPECT_EQ(Text(), "first\r\nsecond");
}

TEST_F(MailEditorTest, PasteQuoteFollowsTheTextsLineBreaks) {
  editor.MailQuote = "> ";
  Load("x\ny");
  editor.MoveCaretToOffset(2, false);
  // This clipboard text ends with a break of its own, so no empty quoted line may follow "> b".
  Clipboard().SetAsText("a\r\nb\r\n");
  editor.PasteQuoted();
  EXPECT_EQ(Text(), "x\n> a\n> b\ny");
}

TEST_F(MailEditorTest, PasteQuoteOfALongLineGivesSeveralQuotedLinesEachWithThePrefix) {
  editor.MailQuote = "> ";
  Load("", 12);
  // With "ccc" the first line would need eleven characters after the prefix, one too many, so it
  // breaks before that word. The blank stays at the line's end, unlike in ReformatQuoted, which
  // drops it.
  Clipboard().SetAsText("aaa bbb ccc ddd eee");
  editor.PasteQuoted();
  // Twelve characters with the prefix: ten of the text per line.
  EXPECT_EQ(Text(), "> aaa bbb \n> ccc ddd \n> eee\n");
}

TEST_F(MailEditorTest, PasteQuoteKeepsALineLongerThanAShortStringWhole) {
  Load("");
  // Load sets wrapping at the window's edge, so this call has to come after it; before it, the
  // mode would be overwritten and the long line could be broken.
  editor.SetWrapMode(opNone);
  const std::string line(600, 'w');
  Clipboard().SetAsText(line);
  editor.PasteQuoted();
  EXPECT_EQ(Text(), ">" + line + "\n");
}

TEST_F(MailEditorTest, PasteQuoteLeavesOutTheSignature) {
  editor.MailQuote = "> ";
  // The text is cut at the first line that is exactly two dashes and a blank, and an empty line
  // just before it goes too. "--" without the blank and "-- x" are ordinary text. With the switch
  // off, the separator and the name are quoted like other lines. The results have LF breaks even
  // for the CR LF clipboard, because the text they go into is empty.
  const struct {
    const char* Clip;
    bool LeaveOut;
    const char* Expected;
  } cases[] = {
      {"Hi,\r\ntext\r\n\r\n-- \r\nAnn\r\n", true, "> Hi,\n> text\n"},
      {"Hi,\ntext\n-- \nAnn\n-- \nmore", true, "> Hi,\n> text\n"},
      {"a\n--\nb\n-- x\nc", true, "> a\n> --\n> b\n> -- x\n> c\n"},
      {"Hi,\n-- \nAnn", false, "> Hi,\n> -- \n> Ann\n"},
  };
  for (const auto& c : cases) {
    Load("");
    editor.LeaveOutSignature = c.LeaveOut;
    Clipboard().SetAsText(c.Clip);
    editor.PasteQuoted();
    EXPECT_EQ(Text(), c.Expected) << c.Clip;
  }
  // Nothing but a signature: nothing to quote.
  Load("");
  // Cutting at the separator leaves nothing, which is treated like an empty clipboard: a beep and
  // no change. The beeps are counted over the whole test, so a count of one also shows that the
  // cases above made none.
  editor.LeaveOutSignature = true;
  Clipboard().SetAsText("-- \nAnn\n");
  editor.PasteQuoted();
  EXPECT_EQ(Text(), "");
  EXPECT_EQ(Beeps(), 1u);
}

TEST_F(MailEditorTest, PasteQuoteWithNothingToPaste) {
  Load("abc");
  // Both halves use this selection: the refused paste must leave it in place so that the second
  // paste has something to replace.
  Select(0, 3);
  // An empty text on the clipboard: a beep, and the selection stays.
  Clipboard().SetAsText("");
  editor.PasteQuoted();
  EXPECT_EQ(Text(), "abc");
  EXPECT_EQ(Beeps(), 1u);
  EXPECT_EQ(editor.FSelEndOffset, 3);
  // A selection is replaced by the quotation.
  Clipboard().SetAsText("q");
  editor.PasteQuoted();
  EXPECT_EQ(Text(), ">q\n");
}

// ---------------------------------------------------------------------------------------------------
// The quote prefix

TEST_F(MailEditorTest, TheQuotePrefixOfTheCurrentLine) {
  // The whole prefix, nested marks and the blank after them included.
  const struct {
    const char* Line;
    // Up to a few letters before a mark count as part of the prefix, as in "ab> ", but a blank or
    // tab in front of the mark gives an empty one. A line without marks can still yield something:
    // "plain" comes back whole and "a.b c" gives "a.".
    const char* Prefix;
  } cases[] = {{"> text", "> "},     {">> text", ">> "}, {"> > text", "> > "}, {"> >> text", "> >> "},
               {"ab> text", "ab> "}, {" > text", ""},    {"\t> text", ""},     {"plain", "plain"},
               {"", ""},             {"|: x", "|: "},    {"a.b c", "a."},      {"| > x", "| > "},
               {">", ">"}};
  for (const auto& c : cases) {
    Load(std::string("first\r\n") + c.Line);
    // The end of the text lies on the line under test, also when that line is empty and consists
    // of nothing but the position after the first break.
    editor.MoveCaretToOffset(Store().Size(), false);
    // The old content shows that GetQuotePrefix overwrites its argument even when the answer is an
    // empty string.
    std::string prefix = "stale";
    editor.GetQuotePrefix(prefix);
    EXPECT_EQ(prefix, c.Prefix) << c.Line;
  }
  // With a selection, the line of its start counts.
  Load("> a\r\n>> b");
  // The selection runs from inside "> a" to the "b" of the second line, so taking its end instead
  // would give ">> ".
  Select(1, 8);
  std::string prefix;
  editor.GetQuotePrefix(prefix);
  EXPECT_EQ(prefix, "> ");
}

// ---------------------------------------------------------------------------------------------------
// Re-formatting

struct TReformatCase {
  const char* Name;
  std::string Text;
  std::string OldQuote, NewQuote;
  // The wrap width includes the prefix. At 20, "> aaaa bbbb cccc" has 16 characters and " dddd"
  // would make 21, so the line breaks there; without counting the prefix it would still fit.
  int WrapChars;
  std::string Expected;
};

// Each case from the caret at the text's start, without a selection.
TEST_F(MailEditorTest, ReformatQuotedKeepsTheStructureOfAMail) {
  // Lines are joined while their depth stays the same, and depth counts marks, so "> > " and ">> "
  // belong together. An empty quote line, a page break, a change of depth or a signature separator
  // ends a paragraph. A word ending in a hyphen takes the next one without a blank, while a dash
  // standing alone keeps its blank. Without a selection an unquoted line ends the work, but a
  // quoted line that merely lacks the old prefix is passed over and the lines after it are still
  // converted.
  const std::vector<TReformatCase> cases = {
      {"the simplest", "> one\r\n> two\r\n> three", "> ", ">> ", 0, ">> one two three"},
      {"attribution and answer stay", "Ann wrote:\n> one two\n> three\n\nMy answer\nsecond line\n", "> ", "| ", 0,
       "Ann wrote:\n| one two three\n\nMy answer\nsecond line\n"},
      {"an answer line directly after the quote", "> one\n> two\nmy reply line\nsecond reply line", "> ", "| ", 0,
       "| one two\nmy reply line\nsecond reply line"},
      {"depths 1 to 3 stay apart", "> a\n> > b\n> > c\n> > > d\n> > > e\n> f", "> ", "| ", 0,
       "| a\n| > b c\n| > > d e\n| f"},
      {"mixed nested marks are one depth", "> > one\n>> two\n>>three\n> four", "> ", "| ", 0,
       "| > one two three\n| four"},
      {"bar quotes", "| a\n| b\n| > c\n| > d", "| ", "> ", 0, "> a b\n> > c d"},
      {"empty quote lines end paragraphs and keep their depth", "> a\n>\n> b\n> \n> > c\n> >\n> > d", "> ", "| ",
       0, "| a\n|\n| b\n|\n| > c\n| >\n| > d"},
      {"a short old prefix keeps the blank as part of the line's marks", "> one\n> two", ">", ">", 0, "> one two"},
      {"hyphenated words and URLs stay whole",
       "> a well-\n> known self-made http://example.com/a-b-c-d-e-f path\n> mail to first-last@example.org now", "> ",
       "> ", 20,
       "> a well-known\n> self-made\n> http://example.com/a-b-c-d-e-f\n> path mail to\n> first-last@example.org\n> now"},
      {"a dash standing alone is joined with a blank", "> wait -\n> no", "> ", "> ", 0, "> wait - no"},
      {"non-ASCII words", "> Grüße aus Düssel-\n> dorf, naïve café", "> ", "| ", 0, "| Grüße aus Düssel-dorf, naïve café"},
      {"a quoted signature keeps its lines", "> text\n> more\n> -- \n> Ann\n> Org\n-- \nBob\n", "> ", "| ", 0,
       "| text more\n| -- \n| Ann\n| Org\n-- \nBob\n"},
      {"CR LF, trailing blanks go", "Ann wrote:\r\n> one  \r\n> two \r\n>\r\n> three\r\n\r\nanswer\r\n", "> ", "| ", 0,
       "Ann wrote:\r\n| one two\r\n|\r\n| three\r\n\r\nanswer\r\n"},
      {"broken at the wrap width without trailing blanks", "> aaaa bbbb cccc dddd eeee ffff", "> ", "> ", 20,
       "> aaaa bbbb cccc\n> dddd eeee ffff"},
      {"a soft-wrapped line is broken", "> aaaa bbbb\r\n> cccc dddd eeee ffff", "> ", "> ", 20,
       "> aaaa bbbb cccc\r\n> dddd eeee ffff"},
      {"a nested prefix counts in the width", "> > aaaa bbbb cccc dddd", "> ", "| ", 16, "| > aaaa bbbb\n| > cccc dddd"},
      {"a word wider than the line stays whole", "> " + std::string(30, 'x') + " y", "> ", "> ", 20,
       "> " + std::string(30, 'x') + "\n> y"},
      {"a page break ends a paragraph and stays", "> a\r\n\f\r\n> b", "> ", ">> ", 0, ">> a\r\n\f\r\n>> b"},
      {"the quote ends at the first unquoted line", "> a\n> b\n\n> c\n> d", "> ", "| ", 0, "| a b\n\n> c\n> d"},
      {"a line without the old prefix stays", "> > a\n> > b\n> c\n> > d", "> > ", "| > ", 0, "| > a b\n> c\n| > d"},
      {"unquoted lines before the quote stay", "plain\r\n  \r\n> quoted", "> ", ">> ", 0, "plain\r\n  \r\n>> quoted"},
  };
  for (const TReformatCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(c.Text, c.WrapChars);
    // From offset 0 the search moves forward past unquoted lines such as "Ann wrote:" to the first
    // quote.
    editor.MoveCaretToOffset(0, false);
    editor.ReformatQuoted(c.OldQuote, c.NewQuote);
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(editor.GetState() & stBusy, 0);
    // However many paragraphs a case holds, one undo has to restore its exact bytes, trailing
    // blanks included.
    editor.Undo();
    EXPECT_EQ(Text(), c.Text);
  }
}

TEST_F(MailEditorTest, ReformatQuotedWithoutASelectionTakesTheCaretsParagraphAndTheQuoteAfterIt) {
  const std::string mail = "Ann wrote:\n> a\n> b\n>\n> one\n> two\n> three\n>\n> > x\n> > y\n\nreply\n> not this\n";
  Load(mail);
  // The caret is in the middle line of its paragraph. The work starts at "> one", because the
  // empty quote line above ends the paragraph before, and runs through the deeper quote down to
  // the unquoted empty line.
  editor.MoveCaretToOffset(static_cast<Longint>(mail.find("two")), false);
  editor.ReformatQuoted("> ", "| ");
  EXPECT_EQ(Text(), "Ann wrote:\n> a\n> b\n>\n| one two three\n|\n| > x y\n\nreply\n> not this\n");
  // The caret stands after the re-formatted quote.
  EXPECT_EQ(editor.GetCaretOffset(), static_cast<Longint>(Text().find("\n\nreply") + 1));
}

TEST_F(MailEditorTest, ReformatQuotedWorksOnTheSelectedParagraphsOnly) {
  const std::string text = "> a\r\n> b\r\n\r\n> c\r\n> d";
  Load(text);
  // Two lines of 5 bytes end at 10. They become ">> a b" with its break, 8 bytes, and the
  // selection is expected to shrink to exactly that range with the caret at its end.
  Select(0, 10);  // up to the start of the separator line
  editor.ReformatQuoted("> ", ">> ");
  EXPECT_EQ(Text(), ">> a b\r\n\r\n> c\r\n> d");
  EXPECT_EQ(editor.FSelStartOffset, 0);
  EXPECT_EQ(editor.FSelEndOffset, 8);
  EXPECT_EQ(editor.GetCaretOffset(), 8);
  // A selection ending between CR and LF takes the whole break with its line.
  Load("> a\r\n> b\r\n> c");
  // The second line's CR is byte 8 and its LF byte 9, so this end splits the break. Leaving the LF
  // behind would put a stray empty line or a lone CR into the text.
  Select(0, 9);
  editor.ReformatQuoted("> ", ">> ");
  EXPECT_EQ(Text(), ">> a b\r\n> c");
  EXPECT_EQ(editor.FSelEndOffset, 8);
  // A selection across the writer's own lines re-formats every quote in it and leaves the rest.
  Load(text);
  Select(0, static_cast<Longint>(text.size()));
  editor.ReformatQuoted("> ", ">> ");
  EXPECT_EQ(Text(), ">> a b\r\n\r\n>> c d");
  // From the caret's line on: the lines above stay.
  Load(text);
  // The second quote begins at 12, after two lines of 5 bytes and the empty line's CR LF, so 13 is
  // just inside it.
  editor.MoveCaretToOffset(13, false);
  editor.ReformatQuoted("> ", ">> ");
  EXPECT_EQ(Text(), "> a\r\n> b\r\n\r\n>> c d");
}

TEST_F(MailEditorTest, ReformatQuotedKeepsBookmarksOnTheirText) {
  Load("> one\r\n> two\r\n> three");
  const int inWord = Store().AddBookmark(10);   // the "w" of "two"
  const int atWord = Store().AddBookmark(16);   // the "t" of "three"
  editor.MoveCaretToOffset(0, false);
  editor.ReformatQuoted("> ", ">> ");
  EXPECT_EQ(Text(), ">> one two three");
  // In the result "two" begins at 7, so its "w" is at 8, and "three" begins at 11. The bookmarks
  // follow the words although marks and breaks before them were removed and the new prefix is one
  // byte longer.
  EXPECT_EQ(Store().GetBookmark(inWord), 8);
  EXPECT_EQ(Store().GetBookmark(atWord), 11);
}

TEST_F(MailEditorTest, TheCancelKeyStopsReformattingAfterAWholeParagraph) {
  const std::string text = "> a\r\n> b\r\n>\r\n> c\r\n> d";
  Load(text);
  editor.MoveCaretToOffset(0, false);
  // The key is already waiting when the work starts. The paragraph in progress is still finished,
  // so no line is left half converted, and what follows keeps its old marks.
  app.PostKey(&editor, VK_ESCAPE, 27);
  editor.ReformatQuoted("> ", ">> ");
  EXPECT_EQ(Text(), ">> a b\r\n>\r\n> c\r\n> d");
  EXPECT_EQ(editor.GetState() & stBusy, 0);
  editor.Undo();
  EXPECT_EQ(Text(), text);
}

TEST_F(MailEditorTest, ReformatQuotedRefusesBadInputBeforeAnyChange) {
  Load("> a\r\n> b");
  EXPECT_THROW(editor.ReformatQuoted("", ">> "), EUserError);
  try {
    // The first call checks the exception's type; this one repeats the refusal to read its
    // message.
    editor.ReformatQuoted("", ">> ");
  } catch (const EUserError& e) {
    EXPECT_STREQ(e.what(), "Old Quote String cannot be empty");
  }
  EXPECT_EQ(Text(), "> a\r\n> b");
  // Nothing may have been recorded either, or the user's next undo would be spent on a refused
  // command.
  EXPECT_EQ(Store().UndoLevels(), 0);
  int refusals = 0;
  editor.SetOnWriteProtect([&](TTextBuffer&) { ++refusals; });
  // A read-only text is refused without an exception: the handler hears of it once and the call
  // returns with the busy state cleared.
  Store().ReadOnly = true;
  editor.ReformatQuoted("> ", ">> ");
  EXPECT_EQ(Text(), "> a\r\n> b");
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(editor.GetState() & stBusy, 0);
}

// Generated replies: the writer's own lines (attribution, answer, blank lines) between quoted
// paragraphs of depth 1 to 3 in the spellings mailers use, empty quote lines, and words as mail has
// them: hyphenated, non-ASCII, URLs, addresses, a dash, now and then one wider than the wrap width.
std::string GeneratedMail(std::mt19937& Random, const std::string& Break) {
  // The outer index is the depth less one. Lines of a paragraph draw their spelling separately, so
  // one paragraph can mix "> > " and ">> " and must still be treated as one depth.
  const std::vector<std::vector<std::string>> prefixes = {{"> "}, {"> > ", ">> "}, {"> > > ", ">>> ", "> >> "}};
  const std::vector<std::string> own = {"Ann Example wrote:", "", "I agree with most of it, but-", "Thanks!",
                                        "See https://example.org/faq-list#item-2 for more."};
  // Apart from the lone dash, no word here ends in a hyphen. Such a word would be joined to the
  // next one, and the word lists compared before and after would differ.
  const std::vector<std::string> words = {"the",        "quick",      "self-made", "well-known",   "grüße",
                                          "naïve",      "Ελλάδα",     "-",         "e-mail,",      "x",
                                          "first-last@example.com",   "https://example.org/a-b/c-d?q=e-f",
                                          "mid-2026",   "re-read."};
  auto pick = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
  std::string text;
  for (int p = pick(3, 12); p > 0; --p) {
    // Kind 0 is one of the writer's lines, 1 an empty quote line, and 2 to 5 a quoted paragraph,
    // so about two pieces in three are paragraphs.
    const int kind = pick(0, 5);
    if (kind == 0) {
      text += own[static_cast<std::size_t>(pick(0, static_cast<int>(own.size()) - 1))] + Break;
      continue;
    }
    const auto& spellings = prefixes[static_cast<std::size_t>(pick(0, 2))];
    if (kind == 1) {
      // Cutting off zero or one character gives the empty line with or without its trailing blank,
      // "> > " or "> >".
      text += spellings.front().substr(0, spellings.front().size() - pick(0, 1)) + Break;  // an empty quote line
      continue;
    }
    for (int l = pick(1, 6); l > 0; --l) {
      text += spellings[static_cast<std::size_t>(pick(0, static_cast<int>(spellings.size()) - 1))];
      for (int n = pick(1, 10); n > 0; --n) {
        // About one word in 26 is at least 45 characters long, more than the 40 of the wrap width
        // used below.
        if (pick(0, 25) == 0) {
          text += std::string(static_cast<std::size_t>(pick(45, 90)), 'w');
        } else {
          text += words[static_cast<std::size_t>(pick(0, static_cast<int>(words.size()) - 1))];
        }
        if (n > 1) text += ' ';
      }
      text += Break;
    }
  }
  return text;
}

std::vector<std::string> Split(const std::string& Text, const std::string& Break) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  // Empty pieces are kept, and a text ending with a break yields a last empty one: "a\n" gives "a"
  // and "". The pieces and breaks therefore add up to the text's length, on which the offsets in
  // the property test depend.
  for (std::size_t at; (at = Text.find(Break, from)) != std::string::npos; from = at + Break.size()) {
    lines.push_back(Text.substr(from, at - from));
  }
  lines.push_back(Text.substr(from));
  return lines;
}

std::vector<std::string> Words(const std::string& Text) {
  std::istringstream in(Text);
  std::vector<std::string> words;
  // Extraction skips any run of blanks, so the result does not depend on where lines were broken
  // or how many blanks stood between words.
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

// A quoted line's depth (its marks) and where its content begins.
std::size_t QuoteDepth(const std::string& Line, std::size_t& ContentStart) {
  std::size_t depth = 0;
  ContentStart = 0;
  // Blanks between marks are passed over but do not count: "> >> text" gives depth 3 and content
  // from 4 on. The first other character stops the scan, so a ">" later in the line is not a mark.
  for (std::size_t i = 0; i < Line.size() && (Line[i] == '>' || Line[i] == '|' || Line[i] == ' '); ++i) {
    if (Line[i] != ' ') {
      ++depth;
      ContentStart = i + 1;
    }
  }
  return depth;
}

TEST_F(MailEditorTest, ReformatQuotedKeepsEveryWordAtItsDepthAndTheWritersLinesWithinTheWidth) {
  constexpr int Width = 40;
  // The fixed seed makes the same mails come up in each run, so a failure can be repeated; the
  // trace shows the mail concerned.
  std::mt19937 random(20261225);
  for (const std::string lineBreak : {"\r\n", "\n"}) {
    for (int round = 0; round < 25; ++round) {
      const std::string mail = GeneratedMail(random, lineBreak);
      SCOPED_TRACE(mail);
      Load(mail, Width);
      // The whole reply, as a user selects it.
      Select(0, Store().Size());
      editor.ReformatQuoted("> ", "| ");
      const std::string result = Text();
      auto read = [&](const std::string& Text, std::vector<std::string>& Own,
                      std::vector<std::pair<std::size_t, std::string>>& Quoted) {
        for (const std::string& line : Split(Text, lineBreak)) {
          std::size_t content = 0;
          const std::size_t depth = QuoteDepth(line, content);
          if (depth == 0) {
            Own.push_back(line);
            continue;
          }
          // Pairing each word with its depth catches a word that moved to another level, which a
          // plain list of words would miss. Empty quote lines add nothing here.
          for (const std::string& word : Words(line.substr(content))) Quoted.emplace_back(depth, word);
        }
      };
      std::vector<std::string> ownBefore, ownAfter;
      std::vector<std::pair<std::size_t, std::string>> wordsBefore, wordsAfter;
      read(mail, ownBefore, wordsBefore);
      read(result, ownAfter, wordsAfter);
      EXPECT_EQ(ownAfter, ownBefore);
      EXPECT_EQ(wordsAfter, wordsBefore);
      // TextWidth measures a range of the store, so the offset of each line is carried along,
      // break included.
      Longint at = 0;
      for (const std::string& line : Split(result, lineBreak)) {
        std::size_t content = 0;
        if (QuoteDepth(line, content) > 0) {
          EXPECT_EQ(line[0], '|') << line;
          EXPECT_FALSE(IsMailBlank(line.back())) << line;
          const Longint width = Store().TextWidth(at, at + static_cast<Longint>(line.size()));
          // The fonts give 8 pixels a character, so 40 characters are 320 pixels. A wider line is
          // accepted when it holds a single word, since words are not split.
          EXPECT_TRUE(width <= Width * 8 || Words(line.substr(content)).size() == 1) << line;
        }
        at += static_cast<Longint>(line.size() + lineBreak.size());
      }
      if (lineBreak == "\n") {
        EXPECT_EQ(result.find('\r'), std::string::npos);
      }
      // Re-formatted text comes out as it is.
      Select(0, Store().Size());
      // Using the same prefix as old and new shows that the first pass left nothing to join or
      // break again.
      editor.ReformatQuoted("| ", "| ");
      EXPECT_EQ(Text(), result);
      editor.Undo();
      editor.Undo();
      ASSERT_EQ(Text(), mail);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Saving with line breaks

TEST_F(MailEditorTest, SavingWithLineBreaksRepeatsAQuotedLinesMarksOnItsWrappedLines) {
  TTempDir dir;
  const std::string path = dir.Path("reply.txt");
  TTempDir::Put(path, "> > aaaa bbbb cccc dddd eeee\n> plain one two three four five\nno quote here at all ok\n");
  editor.SetFileName(path);
  editor.SetWrapMode(opAbsoluteWrap);
  editor.SetMaxLineLength(20);
  LayOutFully(editor);
  // The marks take 4 bytes and four words with their blanks 20, so "eeee" starts at 24. Saving
  // inserts a break and "> > " before "dddd", 5 bytes, which moves the bookmark to 29.
  const int onWord = Store().AddBookmark(24);  // the "eeee" of the first line
  editor.SaveMode = smLineBreaks;
  editor.Save();
  // A blank before an inserted break stays and may stand beyond the width: "no quote here at all"
  // fills the 20 characters and its blank is the 21st.
  const std::string saved =
      "> > aaaa bbbb cccc \n> > dddd eeee\n> plain one two \n> three four five\nno quote here at all \nok\n";
  EXPECT_EQ(TTempDir::Content(path), saved);
  // The text is the saved file, the bookmark still on its word.
  EXPECT_EQ(Text(), saved);
  EXPECT_EQ(Store().GetBookmark(onWord), static_cast<Longint>(saved.find("eeee")));
}

TEST_F(MailEditorTest, AFlowedSaveReopenedShowsItsParagraphsAndSavesTheSameBytes) {
  TTempDir dir;
  const std::string path = dir.Path("draft");
  // Thirty letters do not fit in the 16-character width, so the display has to break inside the
  // word while the file must not.
  const std::string long_word(30, 'w');
  TTempDir::Put(path, "> > aaaa bbbb cccc dddd\nFrom me, " + long_word + " end\n trailing   \n-- \nAnn\n");
  editor.SetFileName(path);
  editor.SetWrapMode(opAbsoluteWrap);
  editor.SetMaxLineLength(16);
  LayOutFully(editor);
  editor.SaveMode = smFlowed;
  editor.Save();
  // Soft breaks after a blank stay soft, one inside a word is none; the quote's depth is '>' for each
  // level; "From " and a leading blank are stuffed; a hard line loses its trailing blanks, the
  // signature separator keeps its one.
  const std::string flowed = ">> aaaa bbbb \n>> cccc dddd\n From me, \n" + long_word + " \nend\n  trailing\n-- \nAnn\n";
  EXPECT_EQ(TTempDir::Content(path), flowed);
  EXPECT_EQ(Text(), flowed);
  // Joining undoes the soft breaks and the stuffed blanks but not the other changes: the marks
  // stay ">>" and the blanks after "trailing" remain gone.
  editor.JoinFlowedLines();
  EXPECT_EQ(Text(), ">> aaaa bbbb cccc dddd\nFrom me, " + long_word + " end\n trailing\n-- \nAnn\n");
  // Joining changes how the text is shown, not what is stored in the file, so it must count
  // neither as an edit nor as an undo step.
  EXPECT_FALSE(Store().Modified());
  EXPECT_EQ(Store().UndoLevels(), 0);
  editor.Save();
  EXPECT_EQ(TTempDir::Content(path), flowed);
  // What a reader that does not know format=flowed sees: the same words, quote marks aside.
  editor.JoinFlowedLines();
  auto words = [](const std::string& Text) {
    std::vector<std::string> all = Words(Text);
    // A soft break repeats the marks on the next line, so ">>" occurs more often in the flowed
    // form than in the joined one; words made up of marks are left out.
    std::erase_if(all, [](const std::string& Word) { return Word.find_first_not_of('>') == std::string::npos; });
    return all;
  };
  EXPECT_EQ(words(Text()), words(flowed));
}

// ---------------------------------------------------------------------------------------------------
// Decoding

TEST_F(MailEditorTest, UUDecodeWritesTheFilesAndPassesTheDecodersEventsOn) {
  TTempDir dir;
  const std::string data = "Hello, quoted world!\n";
  // One character more than the longest data line, and cleared, so the encoded line is followed by
  // a zero.
  char line[TUUBase::MaxDataLineLength + 1] = {};
  const int length = TUUBase::EncodeLine(reinterpret_cast<const Byte*>(data.data()), static_cast<int>(data.size()), line);
  Load("Some mail text\r\nbegin 644 hello.txt\r\n" + std::string(line, static_cast<std::size_t>(length)) +
       "\r\n`\r\nend\r\nmore text\r\n");
  editor.DecodeDirectory = dir.Dir();
  std::vector<std::string> started;
  std::vector<TUdStates> ended;
  const TUUDecoder* sender = nullptr;
  editor.OnStartDecode = [&](TUUDecoder& Sender, std::string& FileName, bool&) {
    sender = &Sender;
    started.push_back(FileName);
  };
  editor.OnEndDecode = [&](TUUDecoder&, TUdStates State, TUUErrors, const std::string&) { ended.push_back(State); };
  editor.UUDecode();
  EXPECT_EQ(started, std::vector<std::string>{"hello.txt"});
  EXPECT_NE(sender, nullptr);
  ASSERT_EQ(ended.size(), 1u);
  // The block built by hand has no checksum lines and ends as udEnd; the encoder's output in the
  // tests below, which has them, ends as udComplete.
  EXPECT_EQ(ended[0], udEnd);
  EXPECT_EQ(TTempDir::Content(dir.Path("hello.txt")), data);
  EXPECT_EQ(editor.GetState() & stBusy, 0);
}

// A mail with a file uuencoded into it by our encoder (with both checksum lines), as it arrives.
class MailDecodeTest : public MailEditorTest {
 protected:
  // The member dir is already constructed when this body runs, so its path can be handed to the
  // editor.
  MailDecodeTest() { editor.DecodeDirectory = dir.Dir(); }

  std::string MailWith(const std::string& Bytes, const std::string& Name) {
    const std::string input = dir.Path("input");
    TTempDir::Put(input, Bytes);
    auto scratch = EditStoreOf("");
    bool cancel = false;
    TUUEncoder().Encode(input, Name, *scratch, 0, cancel);
    // The input lies in the directory the editor decodes into, so it is removed before a test
    // lists that directory's files.
    std::filesystem::remove(input);
    return "Hi Anna,\r\n\r\nthe photos -- as promised, see also https://example.org/a-b?x=1.\r\n\r\n" +
           StoreText(*scratch) + "\r\n-- \r\nJo\r\n";
  }
  static std::string Binary(std::size_t Count) {
    // The generator starts from the same seed in each call, so equal counts give equal bytes.
    std::mt19937 random(7);
    std::string bytes(Count, '\0');
    for (char& b : bytes) b = static_cast<char>(random() & 0xFF);
    return bytes;
  }

  TTempDir dir;
  TTestMessageDialog dialogs;
  std::vector<std::string> ends;
};

// The decoder reads the text's own lines: a wrap narrower than the data lines damages nothing.
TEST_F(MailDecodeTest, UUDecodeReadsTheTextsOwnLinesWhateverTheWrap) {
  const std::string bytes = Binary(3000);
  editor.OnEndDecode = [&](TUUDecoder&, TUdStates State, TUUErrors Error, const std::string& Name) {
    ends.push_back(Name + " " + std::to_string(State) + " " + std::to_string(Error));
  };
  for (const int wrap : {40, 12}) {
    SCOPED_TRACE("wrapped at " + std::to_string(wrap));
    ends.clear();
    const std::string mail = MailWith(bytes, "photos.zip");
    Load(mail, wrap);
    // Without this check the test could pass with data lines that were never wrapped, and so prove
    // nothing.
    ASSERT_GT(editor.GetLastLine(), std::count(mail.begin(), mail.end(), '\n') + 60);  // the data lines wrap
    editor.UUDecode();
    EXPECT_EQ(ends, std::vector<std::string>{"photos.zip " + std::to_string(udComplete) + " 0"});
    EXPECT_EQ(TTempDir::Content(dir.Path("photos.zip")), bytes);
  }
}

// A name the start handler leaves as the text gave it (the user cancelled the Save dialog) never
// replaces an existing file unasked; a name it hands back with a directory was confirmed by its dialog.
TEST_F(MailDecodeTest, AnExistingFileOfTheTextsNameIsReplacedOnlyWhenTheUserSaysSo) {
  const std::string bytes = Binary(500);
  const std::string target = dir.Path("photos.zip");
  // While this is empty the handler leaves the name as the text gave it; once set, it stands for
  // the path picked in a Save dialog.
  std::string chosen;
  editor.OnStartDecode = [&](TUUDecoder&, std::string& Name, bool&) {
    if (!chosen.empty()) Name = chosen;
  };
  Load(MailWith(bytes, "photos.zip"));
  TTempDir::Put(target, "the user's own file");
  dialogs.Answers = {mrNo};
  editor.UUDecode();
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "photos.zip already exists.\nDo you want to replace it?");
  EXPECT_EQ(dialogs.Shown[0].Type, mtConfirmation);
  EXPECT_EQ(dialogs.Shown[0].Buttons, mbYes | mbNo);
  EXPECT_EQ(TTempDir::Content(target), "the user's own file");
  // After No, the listing shows that the decode left no further file behind.
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"photos.zip"}));

  dialogs.Answers = {mrYes};
  editor.UUDecode();
  EXPECT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_EQ(TTempDir::Content(target), bytes);

  // Chosen in the Save dialog, which asked itself: no question; nor for a name that is free.
  TTempDir::Put(target, "the user's own file");
  // The handler now returns a full path, which must be replaced without asking although the file
  // exists.
  chosen = target;
  editor.UUDecode();
  EXPECT_EQ(TTempDir::Content(target), bytes);
  chosen.clear();
  std::filesystem::remove(target);
  editor.UUDecode();
  EXPECT_EQ(TTempDir::Content(target), bytes);
  // The list of questions grows over the whole test. It stays at two, so neither the confirmed
  // path nor the free name led to another question.
  EXPECT_EQ(dialogs.Shown.size(), 2u);
}

}  // namespace

namespace {

TEST_F(MailEditorTest, PasteQuoteIntoAUtf8TextQuotesWithTheCharactersOfThePrefixAndTheClipboard) {
  editor.MailQuote = "\xC2\xBB ";  // "» " as the settings keep it, in UTF-8
  // The literal is split before "e" because that letter is a hex digit and would otherwise be read
  // as part of the escape.
  auto store = EditStoreOf("Gr\xC3\xBC\xC3\x9F" "e\n");
  // The encoding is set before the store is handed over, since the move leaves this pointer empty.
  // The fixture's Load has no way to set one, so the steps are written out here.
  store->SetEncoding(teUtf8);
  editor.SetTextStore(std::move(store));
  LayOutFully(editor);
  editor.MoveCaretToOffset(0, false);
  // The single byte E9 must become C3 A9 in the text, while the prefix, already UTF-8, has to go
  // in as it is; converting it too would garble it.
  Clipboard().SetAsText("caf\xE9");  // another program's Windows-1252 copy
  editor.PasteQuoted();
  EXPECT_EQ(Text(), "\xC2\xBB caf\xC3\xA9\nGr\xC3\xBC\xC3\x9F" "e\n");
}

}  // namespace
