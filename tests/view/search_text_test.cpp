#include "view/search_text.h"

#include <gtest/gtest.h>

#include <string>

#include "view/view_errors.h"

namespace {

// ---------------------------------------------------------------------------------------------------
// Caret codes

TEST(DecodeSearchTextTest, EveryCodeStandsForItsCharacters) {
  struct TCase {
    std::string Text;
    // A std::string, because a decoded NUL would end a plain C string and the comparison would
    // miss it.
    std::string Decoded;
  };
  // A number takes up to three digits, so "^065BC" is code 65, A, followed by BC. The literal
  // "\xFF" "5" is split because the compiler would otherwise read the 5 as part of the hex escape.
  const TCase cases[] = {
      {"plain text", "plain text"},
      {"a^Tb", "a\tb"},
      {"a^tb", "a\tb"},
      {"x^Py", "x\r\ny"},
      {"x^py", "x\r\ny"},
      {"^L", "\f"},
      {"^l", "\f"},
      {"^^", "^"},
      {"^^T", "^T"},  // the second caret is taken by the first, not a tab code
      {"x^", "x^"},   // a caret at the very end stands for itself
      {"^", "^"},
      {"^013^010", "\r\n"},
      {"^065BC", "ABC"},
      {"^000", std::string(1, '\0')},
      {"^255", "\xFF"},
      {"^2555", "\xFF" "5"},  // three digits are consumed, the fourth is text
      {"a^7", "a\x07"},      // fewer than three digits only at the end
      {"a^42", "a*"},
      {"a^12", "a\f"},
      {"", ""},
  };
  for (const TCase& c : cases) EXPECT_EQ(DecodeSearchText(c.Text, "\r\n"), c.Decoded) << c.Text;
}

TEST(DecodeSearchTextTest, TheLineBreakCodeIsTheTextsOwnBreak) {
  EXPECT_EQ(DecodeSearchText("x^Py^p", "\n"), "x\ny\n");
  EXPECT_EQ(DecodeSearchText("x^Py", "\r\n"), "x\r\ny");
  EXPECT_EQ(DecodeSearchText("^013^010", "\n"), "\r\n") << "numeric codes stay what they say";
}

TEST(DecodeSearchTextTest, BadCodesRaiseTheirMessages) {
  const std::string unknown = "Unknown Character in search/replace text";
  const std::string numeric = "Code after the ^ must be between 0 and 255 and be three digits long";
  struct TCase {
    std::string Text;
    std::string Message;
  };
  // The character after the caret picks the message: a minus sign is no digit, so "^-1" is
  // unknown, while "^1x2" starts a number and breaks off too early.
  const TCase cases[] = {
      {"^Q", unknown},   {"ab^ ", unknown}, {"^-1", unknown},  {"^256", numeric}, {"^999", numeric},
      {"^1x2", numeric}, {"^1 2", numeric}, {"x^7a", numeric},
  };
  for (const TCase& c : cases) {
    try {
      DecodeSearchText(c.Text, "\r\n");
      ADD_FAILURE() << c.Text << " decoded";
    } catch (const EUserError& e) {
      EXPECT_EQ(e.what(), c.Message) << c.Text;
    }
  }
}

TEST(DecodeSearchTextTest, TheDecodedTextKeepsAtMost255Characters) {
  EXPECT_EQ(DecodeSearchText(std::string(300, 'a'), "\r\n"), std::string(255, 'a'));
  // 128 two-byte letters (U+0436): a UTF-8 text keeps 127 of them whole, a Windows-1252 text 255 bytes.
  std::string letters;
  for (int i = 0; i < 128; ++i) letters += "\xD0\xB6";
  EXPECT_EQ(DecodeSearchText(letters, "\r\n", teUtf8), letters.substr(0, 254));
  EXPECT_EQ(DecodeSearchText(letters, "\r\n", teWindows1252), letters.substr(0, 255));
}

}  // namespace
