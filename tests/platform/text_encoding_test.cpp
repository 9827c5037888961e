/*
 * Checks the UTF-8 helpers and the encoding guess on short byte strings. AppendUtf8 produces
 * bytes, Utf8SequenceLength measures them and DecodeUtf8 turns them back using that length, while
 * GuessEncoding judges a whole buffer. Some literals are split after an escape, because a
 * following letter such as a would be read as another hex digit.
 */
#include "platform/text_encoding.h"

#include <gtest/gtest.h>

#include <string>

namespace {

// A positive result is the length of a well-formed sequence, 0 means malformed, and -1 means valid
// so far but cut off by the end pointer.
int SeqLen(const std::string& s) {
  auto p = reinterpret_cast<const unsigned char*>(s.data());
  return Utf8SequenceLength(p, p + s.size());
}

TEST(TextEncodingTest, SequenceLengthFollowsTheWellFormedTable) {
  struct Case {
    std::string bytes;
    int length;
  } cases[] = {
      {"a", 1},
      {"\xC3\xBC", 2},           // ü
      {"\xE2\x82\xAC", 3},       // €
      {"\xF0\x9F\x98\x80", 4},   // 😀
      {"\x80", 0},               // stray continuation byte
      {"\xC0\xAF", 0},           // overlong '/'
      {"\xC1\xBF", 0},
      {"\xE0\x80\xAF", 0},       // overlong three-byte form
      {"\xED\xA0\x80", 0},       // surrogate U+D800
      {"\xF4\x90\x80\x80", 0},   // above U+10FFFF
      {"\xF5\x80\x80\x80", 0},
      {"\xFF", 0},
      {"\xC3" "a", 0},           // lead byte followed by ASCII
      {"\xE2\x82", -1},          // cut by the end: undecided
      {"\xF0\x9F", -1},
      {"\xC3", -1},
  };
  for (const auto& c : cases) EXPECT_EQ(SeqLen(c.bytes), c.length) << testing::PrintToString(c.bytes);
}

TEST(TextEncodingTest, DecodeAndAppendRoundTrip) {
  for (char32_t cp : {U'a', U'\u00FC', U'\u20AC', U'\u65E5', U'\U0001F600', U'\U0010FFFF'}) {
    std::string s;
    AppendUtf8(s, cp);
    auto p = reinterpret_cast<const unsigned char*>(s.data());
    const int n = Utf8SequenceLength(p, p + s.size());
    ASSERT_EQ(n, int(s.size()));
    EXPECT_EQ(DecodeUtf8(p, n), cp);
  }
  std::string bad;
  // A surrogate has no UTF-8 form, so U+FFFD is appended in its place.
  AppendUtf8(bad, 0xD800);
  EXPECT_EQ(bad, "\xEF\xBF\xBD");
}

TEST(TextEncodingTest, GuessTakesUtf8OnlyWhenMultiByteSequencesAreValid) {
  struct Case {
    std::string bytes;
    TTextEncoding encoding;
    bool bom;
  } cases[] = {
      {"", teUtf8, false},
      {"plain ASCII mail\r\n", teUtf8, false},
      {"Gr\xC3\xBC\xC3\x9F" "e \xE2\x80\x94 \xE6\x97\xA5\xE6\x9C\xAC", teUtf8, false},
      {"Gr\xFC\xDF" "e", teWindows1252, false},
      {"\xEF\xBB\xBFhello", teUtf8, true},
      {"caf\xC3\xA9 ends cut \xE2\x82", teUtf8, false},
  };
  for (const auto& c : cases) {
    const auto g = GuessEncoding(c.bytes.data(), c.bytes.size());
    EXPECT_EQ(g.Encoding, c.encoding) << testing::PrintToString(c.bytes);
    EXPECT_EQ(g.Utf8Bom, c.bom);
  }
  // A few stray Windows-1252 bytes among much valid UTF-8 are tolerated; many are not.
  std::string mostly;
  for (int i = 0; i < 200; ++i) mostly += "\xC3\xA4";
  EXPECT_EQ(GuessEncoding((mostly + "\xE9").data(), mostly.size() + 1).Encoding, teUtf8);
  // One E9 byte after 200 valid sequences leaves the guess at UTF-8, 20 of them turn it; the exact
  // limit between is not fixed here.
  EXPECT_EQ(GuessEncoding((mostly + std::string(20, '\xE9')).data(), mostly.size() + 20).Encoding, teWindows1252);
}

TEST(TextEncodingTest, Utf16ByteOrderMarksAreNamed) {
  EXPECT_STREQ(GuessEncoding("\xFF\xFEh\0", 4).Utf16Name, "UTF-16LE");
  EXPECT_STREQ(GuessEncoding("\xFE\xFF\0h", 4).Utf16Name, "UTF-16BE");
  // UTF-16 is named but has no encoding value here: Encoding stays Windows-1252, so a caller has
  // to look at Utf16Name, which is null without a mark.
  EXPECT_EQ(GuessEncoding("\xFF\xFEh\0", 4).Encoding, teWindows1252);
  EXPECT_EQ(GuessEncoding("ab", 2).Utf16Name, nullptr);
}

}  // namespace
