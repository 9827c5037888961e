// Word characters, case folding and reading characters of a store, in both encodings. Strings in this
// file are UTF-8.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdint>
#include <random>
#include <string>
#include <vector>

#include "text_stream_fixture.h"
#include "textstore/utf8_words.h"

namespace {

char32_t CodePointOf(const std::string& Utf8) {
  const auto* bytes = reinterpret_cast<const unsigned char*>(Utf8.data());
  return DecodeUtf8(bytes, Utf8SequenceLength(bytes, bytes + Utf8.size()));
}

// Code points as numbers, which the test output can show.
std::vector<uint32_t> Numbers(const std::vector<char32_t>& CodePoints) {
  return std::vector<uint32_t>(CodePoints.begin(), CodePoints.end());
}

TEST(Utf8WordsTest, WordCharactersAreLettersMarksNumbersAndConnectorsOfEveryScript) {
  for (const char* word : {"a", "Z", "7", "_", "ü", "ß", "Ж", "λ", "日", "ア", "한", "\u0301", "٣", "½", "‿", "ª"}) {
    EXPECT_TRUE(IsWordCodePoint(CodePointOf(word))) << word;
  }
  for (const char* other : {" ", "-", "'", "×", "÷", "—", "«", "“", "€", "😀", "\u200D", "\u00A0", "。"}) {
    EXPECT_FALSE(IsWordCodePoint(CodePointOf(other))) << other;
  }
}

TEST(Utf8WordsTest, SimpleCaseFoldingMeetsEveryCaseFormIncludingThoseOfAnotherLength) {
  struct TFold {
    const char* From;
    const char* To;
  };
  const TFold folds[] = {
      {"A", "a"}, {"Ü", "ü"}, {"É", "é"}, {"Ж", "ж"}, {"Σ", "σ"}, {"ς", "σ"}, {"ẞ", "ß"}, {"ſ", "s"},
      {"\u212A", "k"},  // the Kelvin sign
      {"\u2126", "ω"},  // the ohm sign
      {"ǅ", "ǆ"},       // title case
      {"ß", "ß"},       // simple folding keeps it one code point: "ss" is the full folding
      {"İ", "İ"},       // dotted capital I has no simple folding
      {"ı", "ı"},
      {"日", "日"},
  };
  for (const TFold& fold : folds) {
    EXPECT_EQ(uint32_t{SimpleCaseFold(CodePointOf(fold.From))}, uint32_t{CodePointOf(fold.To)}) << fold.From;
  }
  EXPECT_EQ(Numbers(CaseFoldClass(U's')), Numbers({U'S', U's', U'ſ'}));
  EXPECT_EQ(Numbers(CaseFoldClass(U'ß')), Numbers({U'ß', U'ẞ'}));
}

TEST(Utf8WordsTest, EveryFoldingIsItsOwnFoldingAndItsClassHoldsWhatFoldsToIt) {
  // The search compares foldings and probes the bytes of a folding's class: both rest on this.
  for (char32_t c = 0; c <= 0x10FFFF; ++c) {
    if (c >= 0xD800 && c <= 0xDFFF) continue;
    const char32_t folded = SimpleCaseFold(c);
    if (folded == c) continue;
    ASSERT_EQ(uint32_t{SimpleCaseFold(folded)}, uint32_t{folded}) << std::hex << uint32_t{c};
    const std::vector<char32_t> members = CaseFoldClass(folded);
    ASSERT_NE(std::find(members.begin(), members.end(), c), members.end()) << std::hex << uint32_t{c};
  }
}

// Pieces of mail text in several scripts, with every kind of invalid byte.
const std::vector<std::string> kPieces = {
    "Grüße", " ", "мир", "-", "日本語", "\r\n", "> ", "café", "e\u0301", "😀", "ẞ", "https://example.org/ü?a=1",
    "\xC3",          // a lead byte without its continuation
    "\x80",          // a stray continuation byte
    "\xE6\x97",      // a cut three-byte sequence
    "\xED\xA0\x80",  // a surrogate
    "\xC1\x81",      // an overlong form
    "\xF4\x90\x80\x80",  // beyond U+10FFFF
};

std::string MixedText(std::mt19937& Random, size_t Pieces) {
  std::uniform_int_distribution<size_t> pick(0, kPieces.size() - 1);
  std::string text;
  for (size_t i = 0; i < Pieces; ++i) text += kPieces[pick(Random)];
  return text;
}

TEST(Utf8WordsTest, ReadersForwardsAndBackwardsCutTheSameCharactersAsTheSharedRules) {
  std::mt19937 random(23);
  const std::string text = MixedText(random, 1500);  // beyond the readers' 4 KiB chunks
  ASSERT_GT(text.size(), 5000u);
  // The characters by the shared rules: a well-formed sequence, or one invalid byte.
  std::vector<Longint> starts;
  const auto* bytes = reinterpret_cast<const unsigned char*>(text.data());
  for (size_t i = 0; i < text.size();) {
    starts.push_back(static_cast<Longint>(i));
    const int length = Utf8SequenceLength(bytes + i, bytes + text.size());
    i += length > 0 ? static_cast<size_t>(length) : 1;
  }
  for (Word window : {16, 4096}) {
    auto store = Utf8StoreOf(text, window);
    std::vector<Longint> forwards;
    TCharReader reader(*store, 0);
    for (TTextChar ch; reader.Next(ch);) forwards.push_back(ch.Pos);
    EXPECT_EQ(forwards, starts);
    std::vector<Longint> backwards;
    TCharBackReader back(*store, store->Size());
    for (TTextChar ch; back.Previous(ch);) backwards.insert(backwards.begin(), ch.Pos);
    EXPECT_EQ(backwards, starts);
    // Every byte belongs to the character the readers cut around it.
    for (size_t k = 0; k + 1 < starts.size(); k += 7) {
      for (Longint pos = starts[k]; pos < starts[k + 1]; ++pos) {
        ASSERT_EQ(CharStartAt(*store, pos), starts[k]) << pos;
        ASSERT_EQ(CharEndAt(*store, pos), starts[k + 1]) << pos;
      }
    }
  }
}

TEST(Utf8WordsTest, WordRunsAndTestsAtPositionsFollowTheTextsEncoding) {
  // "Grüße, мир_1 日本" in UTF-8: the words are "Grüße", "мир_1" and "日本".
  const std::string text = "Grüße, мир_1 日本";
  auto store = Utf8StoreOf(text);
  const Longint comma = static_cast<Longint>(text.find(','));
  const Longint mir = static_cast<Longint>(text.find("мир"));
  const Longint nihon = static_cast<Longint>(text.find("日本"));
  EXPECT_EQ(WordRunEnd(*store, 0, true), comma);
  EXPECT_EQ(WordRunEnd(*store, comma, false), mir);
  EXPECT_EQ(WordRunStart(*store, nihon - 1, true), mir);
  EXPECT_EQ(WordRunStart(*store, store->Size(), true), nihon);
  EXPECT_EQ(WordRunStart(*store, comma, true), 0);
  EXPECT_TRUE(IsWordCharBefore(*store, comma));  // "e"
  EXPECT_TRUE(IsWordCharAt(*store, static_cast<Longint>(text.find("ü"))));
  EXPECT_FALSE(IsWordCharAt(*store, comma));
  EXPECT_TRUE(IsWordCharBefore(*store, store->Size()));  // "本"
  EXPECT_FALSE(IsWordCharAt(*store, store->Size()));
  EXPECT_FALSE(IsWordCharBefore(*store, 0));

  // A mark or a joiner takes the test of the character it extends: the variation selector after "❤"
  // is no word, the accent after "e" is part of one.
  const std::string marks = "I ❤\uFE0F e\u0301t \u0301";
  auto marked = Utf8StoreOf(marks);
  const Longint selector = static_cast<Longint>(marks.find("\uFE0F"));
  const Longint e = static_cast<Longint>(marks.find("e"));
  EXPECT_FALSE(IsWordCharAt(*marked, selector));
  EXPECT_FALSE(IsWordCharBefore(*marked, selector + 3));
  EXPECT_EQ(WordRunStart(*marked, selector + 3, false), 1);  // back over the blank, the heart and its selector
  EXPECT_TRUE(IsWordCharAt(*marked, e + 1));
  EXPECT_EQ(WordRunEnd(*marked, e, true), e + 4);
  EXPECT_EQ(WordRunStart(*marked, e + 4, true), e);
  EXPECT_FALSE(IsWordCharBefore(*marked, marked->Size()));  // an accent on a blank
  EXPECT_FALSE(IsWordCharAt(*marked, marked->Size() - 2));

  // The same bytes in a Windows-1252 text are bytes: 0xC3 is a word character, 0xBC ("¼") is not.
  auto ansi = StoreOf(text);
  EXPECT_EQ(WordRunEnd(*ansi, 0, true), 3);
  EXPECT_EQ(CharStartAt(*ansi, 3), 3);
}

}  // namespace
