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
#include "support/temp_dir.h"
#include "support/test_message_dialog.h"
#include "uucodec/uu_base.h"
#include "uucodec/uu_encoder.h"

namespace {

using MailEditorTest = MailEditorFixture;

// ---------------------------------------------------------------------------------------------------
// Paste Quote

TEST_F(MailEditorTest, PasteQuoteQuotesEachLineAtTheStartOfTheCaretsLine) {
  EXPECT_EQ(editor.MailQuote, ">");
  editor.MailQuote = "> ";
  Load("first\r\nsecond");
  editor.MoveCaretToOffset(10, false);  // inside "second"
  Clipboard().SetAsText("a\r\nb");
  editor.PasteQuoted();
  EXPECT_EQ(Text(), "first\r\n> a\r\n> b\r\nsecond");
  EXPECT_EQ(editor.GetCaretOffset(), 17);
  editor.Undo();
  EXPECT_EQ(Text(), "first\r\nsecond");
}

TEST_F(MailEditorTest, PasteQuoteFollowsTheTextsLineBreaks) {
  editor.MailQuote = "> ";
  Load("x\ny");
  editor.MoveCaretToOffset(2, false);
  Clipboard().SetAsText("a\r\nb\r\n");
  editor.PasteQuoted();
  EXPECT_EQ(Text(), "x\n> a\n> b\ny");
}

TEST_F(MailEditorTest, PasteQuoteOfALongLineGivesSeveralQuotedLinesEachWithThePrefix) {
  editor.MailQuote = "> ";
  Load("", 12);
  Clipboard().SetAsText("aaa bbb ccc ddd eee");
  editor.PasteQuoted();
  // Twelve characters with the prefix: ten of the text per line.
  EXPECT_EQ(Text(), "> aaa bbb \r\n> ccc ddd \r\n> eee\r\n");
}

TEST_F(MailEditorTest, PasteQuoteKeepsALineLongerThanAShortStringWhole) {
  Load("");
  editor.SetWrapMode(opNone);
  const std::string line(600, 'w');
  Clipboard().SetAsText(line);
  editor.PasteQuoted();
  EXPECT_EQ(Text(), ">" + line + "\r\n");
}

TEST_F(MailEditorTest, PasteQuoteWithNothingToPaste) {
  Load("abc");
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
  EXPECT_EQ(Text(), ">q\r\n");
}

// ---------------------------------------------------------------------------------------------------
// The quote prefix

TEST_F(MailEditorTest, TheQuotePrefixOfTheCurrentLine) {
  const struct {
    const char* Line;
    const char* Prefix;
  } cases[] = {{"> text", ">"},     {">> text", ">>"}, {"> > text", ">"}, {"ab> text", "ab>"},
               {" > text", ""},     {"\t> text", ""},  {"plain", "plain"}, {"", ""},
               {"|: x", "|:"},      {"a.b c", "a."}};
  for (const auto& c : cases) {
    Load(std::string("first\r\n") + c.Line);
    editor.MoveCaretToOffset(Store().Size(), false);
    std::string prefix = "stale";
    editor.GetQuotePrefix(prefix);
    EXPECT_EQ(prefix, c.Prefix) << c.Line;
  }
  // With a selection, the line of its start counts.
  Load("> a\r\n>> b");
  Select(1, 8);
  std::string prefix;
  editor.GetQuotePrefix(prefix);
  EXPECT_EQ(prefix, ">");
}

// ---------------------------------------------------------------------------------------------------
// Re-formatting

struct TReformatCase {
  const char* Name;
  std::string Text;
  std::string OldQuote, NewQuote;
  int WrapChars;
  std::string Expected;
};

TEST_F(MailEditorTest, ReformatQuotedJoinsAndBreaksEachParagraph) {
  const std::vector<TReformatCase> cases = {
      {"joined", "> one\r\n> two\r\n> three", "> ", ">> ", 0, ">> one two three"},
      {"the blank after a short old prefix stays", "> one\r\n> two\r\n> three", ">", ">", 0, "> one  two  three"},
      {"empty separator", "> a\r\n> b\r\n\r\n> c\r\n> d", "> ", ">> ", 0, ">> a b\r\n>> \r\n>> c d"},
      {"separator of the old prefix", "> a\r\n> \r\n> c", "> ", ">> ", 0, ">> a\r\n>> \r\n>> c"},
      {"separator of the old prefix without its blank", "> a\r\n>\r\n> c", "> ", ">> ", 0, ">> a\r\n>> \r\n>> c"},
      {"two separators", "> a\r\n\r\n\r\n> c", "> ", ">> ", 0, ">> a\r\n>> \r\n>> \r\n>> c"},
      {"page break", "> a\r\n\f\r\n> b", "> ", ">> ", 0, ">> a\r\n\f\r\n>> b"},
      {"bare LF", "> one\n> two\n\n> three\n", "> ", ">> ", 0, ">> one two\n>> \n>> three\n"},
      {"broken at the wrap width", "> aaaa bbbb cccc dddd eeee ffff", "> ", "> ", 20,
       "> aaaa bbbb cccc \r\n> dddd eeee ffff"},
      {"a soft-wrapped line is broken", "> aaaa bbbb\r\n> cccc dddd eeee ffff", "> ", "> ", 20,
       "> aaaa bbbb cccc \r\n> dddd eeee ffff"},
      {"a word wider than the line stays whole", "> " + std::string(30, 'x') + " y", "> ", "> ", 20,
       "> " + std::string(30, 'x') + " \r\n> y"},
      {"an unquoted paragraph gets no prefix", "plain\r\n> quoted", "> ", ">> ", 0, "plain quoted"},
      {"only blanks", "   ", "> ", ">> ", 0, ">> "},
  };
  for (const TReformatCase& c : cases) {
    SCOPED_TRACE(c.Name);
    Load(c.Text, c.WrapChars);
    editor.MoveCaretToOffset(0, false);
    editor.ReformatQuoted(c.OldQuote, c.NewQuote);
    EXPECT_EQ(Text(), c.Expected);
    EXPECT_EQ(editor.GetCaretOffset(), Store().Size());
    EXPECT_EQ(editor.GetState() & stBusy, 0);
    editor.Undo();
    EXPECT_EQ(Text(), c.Text);
  }
}

TEST_F(MailEditorTest, ReformatQuotedWorksOnTheSelectedParagraphsOnly) {
  const std::string text = "> a\r\n> b\r\n\r\n> c\r\n> d";
  Load(text);
  Select(0, 10);  // up to the start of the separator line
  editor.ReformatQuoted("> ", ">> ");
  EXPECT_EQ(Text(), ">> a b\r\n\r\n> c\r\n> d");
  EXPECT_EQ(editor.FSelStartOffset, 0);
  EXPECT_EQ(editor.FSelEndOffset, 8);
  EXPECT_EQ(editor.GetCaretOffset(), 8);
  // A selection ending between CR and LF takes the whole break with its line.
  Load("> a\r\n> b\r\n> c");
  Select(0, 9);
  editor.ReformatQuoted("> ", ">> ");
  EXPECT_EQ(Text(), ">> a b\r\n> c");
  EXPECT_EQ(editor.FSelEndOffset, 8);
  // From the caret's line on: the lines above stay.
  Load(text);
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
  EXPECT_EQ(Store().GetBookmark(inWord), 8);
  EXPECT_EQ(Store().GetBookmark(atWord), 11);
}

TEST_F(MailEditorTest, TheCancelKeyStopsReformattingAfterAWholeParagraph) {
  const std::string text = "> a\r\n> b\r\n\r\n> c\r\n> d";
  Load(text);
  editor.MoveCaretToOffset(0, false);
  app.PostKey(&editor, VK_ESCAPE, 27);
  editor.ReformatQuoted("> ", ">> ");
  EXPECT_EQ(Text(), ">> a b\r\n>> \r\n> c\r\n> d");
  EXPECT_EQ(editor.GetState() & stBusy, 0);
  editor.Undo();
  EXPECT_EQ(Text(), text);
}

TEST_F(MailEditorTest, ReformatQuotedRefusesBadInputBeforeAnyChange) {
  Load("> a\r\n> b");
  EXPECT_THROW(editor.ReformatQuoted("", ">> "), EUserError);
  try {
    editor.ReformatQuoted("", ">> ");
  } catch (const EUserError& e) {
    EXPECT_STREQ(e.what(), "Old Quote String cannot be empty");
  }
  EXPECT_EQ(Text(), "> a\r\n> b");
  EXPECT_EQ(Store().UndoLevels(), 0);
  int refusals = 0;
  editor.SetOnWriteProtect([&](TTextBuffer&) { ++refusals; });
  Store().ReadOnly = true;
  editor.ReformatQuoted("> ", ">> ");
  EXPECT_EQ(Text(), "> a\r\n> b");
  EXPECT_EQ(refusals, 1);
  EXPECT_EQ(editor.GetState() & stBusy, 0);
}

// Generated quoted mail: paragraphs of nested prefixes that all begin with '>', separated by empty or
// prefix-only lines, with now and then a word wider than the wrap width.
std::string GeneratedMail(std::mt19937& Random, const std::string& Break) {
  const std::vector<std::string> prefixes = {"> ", ">> ", "> > ", ">"};
  const std::vector<std::string> separators = {"", ">", "> "};
  auto pick = [&](int Low, int High) { return std::uniform_int_distribution<int>(Low, High)(Random); };
  std::string text;
  for (int p = pick(3, 12); p > 0; --p) {
    const std::string& prefix = prefixes[static_cast<std::size_t>(pick(0, 3))];
    for (int l = pick(1, 6); l > 0; --l) {
      text += prefix;
      for (int n = pick(1, 12); n > 0; --n) {
        const int length = pick(0, 19) == 0 ? pick(45, 90) : pick(1, 10);
        for (int i = 0; i < length; ++i) text += static_cast<char>('a' + pick(0, 25));
        if (n > 1) text += ' ';
      }
      text += Break;
    }
    if (p > 1) text += separators[static_cast<std::size_t>(pick(0, 2))] + Break;
  }
  text.resize(text.size() - Break.size());
  return text;
}

std::vector<std::string> Split(const std::string& Text, const std::string& Break) {
  std::vector<std::string> lines;
  std::size_t from = 0;
  for (std::size_t at; (at = Text.find(Break, from)) != std::string::npos; from = at + Break.size()) {
    lines.push_back(Text.substr(from, at - from));
  }
  lines.push_back(Text.substr(from));
  return lines;
}

std::vector<std::string> Words(const std::string& Text) {
  std::istringstream in(Text);
  std::vector<std::string> words;
  for (std::string word; in >> word;) words.push_back(word);
  return words;
}

TEST_F(MailEditorTest, ReformatQuotedKeepsEveryWordInOrderUnderTheNewPrefixWithinTheWidth) {
  constexpr int Width = 40;
  const std::string newQuote = "| ";
  std::mt19937 random(20261225);
  for (const std::string lineBreak : {"\r\n", "\n"}) {
    for (int round = 0; round < 20; ++round) {
      const std::string mail = GeneratedMail(random, lineBreak);
      SCOPED_TRACE(mail);
      Load(mail, Width);
      editor.MoveCaretToOffset(0, false);
      editor.ReformatQuoted(">", newQuote);
      const std::string result = Text();
      std::vector<std::string> before;
      for (const std::string& line : Split(mail, lineBreak)) {
        for (const std::string& word : Words(line.substr(line.empty() ? 0 : 1))) before.push_back(word);
      }
      std::vector<std::string> after;
      for (const std::string& line : Split(result, lineBreak)) {
        ASSERT_EQ(line.compare(0, newQuote.size(), newQuote), 0) << line;
        const std::vector<std::string> words = Words(line.substr(newQuote.size()));
        const std::size_t width = line.find_last_not_of(' ') + 1;
        EXPECT_TRUE(width <= Width || words.size() == 1) << line;
        after.insert(after.end(), words.begin(), words.end());
      }
      EXPECT_EQ(after, before);
      if (lineBreak == "\n") {
        EXPECT_EQ(result.find('\r'), std::string::npos);
      }
      editor.Undo();
      ASSERT_EQ(Text(), mail);
    }
  }
}

// ---------------------------------------------------------------------------------------------------
// Decoding

TEST_F(MailEditorTest, UUDecodeWritesTheFilesAndPassesTheDecodersEventsOn) {
  TTempDir dir;
  const std::string data = "Hello, quoted world!\n";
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
  EXPECT_EQ(ended[0], udEnd);
  EXPECT_EQ(TTempDir::Content(dir.Path("hello.txt")), data);
  EXPECT_EQ(editor.GetState() & stBusy, 0);
}

// A mail with a file uuencoded into it by our encoder (with both checksum lines), as it arrives.
class MailDecodeTest : public MailEditorTest {
 protected:
  MailDecodeTest() { editor.DecodeDirectory = dir.Dir(); }

  std::string MailWith(const std::string& Bytes, const std::string& Name) {
    const std::string input = dir.Path("input");
    TTempDir::Put(input, Bytes);
    auto scratch = EditStoreOf("");
    bool cancel = false;
    TUUEncoder().Encode(input, Name, *scratch, 0, cancel);
    std::filesystem::remove(input);
    return "Hi Anna,\r\n\r\nthe photos -- as promised, see also https://example.org/a-b?x=1.\r\n\r\n" +
           StoreText(*scratch) + "\r\n-- \r\nJo\r\n";
  }
  static std::string Binary(std::size_t Count) {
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
  EXPECT_EQ(dir.Names(), (std::vector<std::string>{"photos.zip"}));

  dialogs.Answers = {mrYes};
  editor.UUDecode();
  EXPECT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_EQ(TTempDir::Content(target), bytes);

  // Chosen in the Save dialog, which asked itself: no question; nor for a name that is free.
  TTempDir::Put(target, "the user's own file");
  chosen = target;
  editor.UUDecode();
  EXPECT_EQ(TTempDir::Content(target), bytes);
  chosen.clear();
  std::filesystem::remove(target);
  editor.UUDecode();
  EXPECT_EQ(TTempDir::Content(target), bytes);
  EXPECT_EQ(dialogs.Shown.size(), 2u);
}

}  // namespace
