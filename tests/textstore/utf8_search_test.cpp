// Search in UTF-8 texts: without letter case by simple case folding (an occurrence may differ from the
// pattern in byte length), with letter case byte for byte, whole words of every script; across block
// borders and in both directions. Strings in this file are UTF-8.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/utf8_search_reference.h"
#include "text_stream_fixture.h"
#include "textstore/utf8_words.h"

namespace {

struct TFound {
  bool Found;
  Longint Pos;
  Longint Length;
  bool operator==(const TFound&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TFound& F) {
  return Out << "{" << F.Found << ", " << F.Pos << ", " << F.Length << "}";
}

TFound SearchIn(TLinesBuffer& Store, Longint From, const std::string& Pattern, TFindOptions Options) {
  TFound result{false, From, 0};
  result.Found = Store.Search(result.Pos, result.Length, Pattern, Options);
  return result;
}

struct TCase {
  std::string Text;
  std::string Pattern;
  Longint From;
  TFindOptions Options;
  TFound Expected;
};

TEST(Utf8SearchTest, Cases) {
  const Longint end = 1 << 20;  // beyond any text: taken as its end
  const TCase cases[] = {
      // Without case every script folds, at the text's start and at its end.
      {"Über Grüße", "über", 0, frDown, {true, 0, 5}},
      {"Über Grüße", "GRÜSSE", 0, frDown, {false, 13, 0}},  // "ß" folds to itself, not to "ss"
      {"Über Grüße", "GRÜẞE", 0, frDown, {true, 6, 7}},    // "ẞ" has a byte more than "ß"
      {"Über Grüße", "GRÜẞE", end, 0, {true, 6, 7}},
      {"Привет, мир", "ПРИВЕТ", end, 0, {true, 0, 12}},
      {"Привет, мир", "МИР", 0, frDown, {true, 14, 6}},
      {"ΟΔΟΣ οδός", "οδος", 0, frDown, {true, 0, 8}},  // final sigma and capital sigma meet
      {"ΟΔΟΣ οδός", "ΟΔΌΣ", 1, frDown, {true, 9, 8}},
      {"ſtop", "STOP", 0, frDown, {true, 0, 5}},   // long s, two bytes, is an s
      {"6 \u212A", "6 k", 0, frDown, {true, 0, 5}},  // the Kelvin sign, three bytes, is a k
      {"Straße", "ss", 0, frDown, {false, 7, 0}},
      {"café", "CAFÉ", end, 0, {true, 0, 5}},
      // Backwards: the last occurrence ending at or before the start.
      {"ẞ ß ẞ", "ß", 5, 0, {true, 4, 2}},
      {"ẞ ß ẞ", "ß", 4, 0, {true, 0, 3}},
      // With letter case: byte for byte.
      {"Über über", "über", 0, frDown | frMatchCase, {true, 6, 5}},
      {"Grüße", "GRÜẞE", 0, frDown | frMatchCase, {false, 7, 0}},
      // Whole words: letters of every script are word characters.
      {"мирный мир", "мир", 0, frDown | frWholeWord, {true, 13, 6}},
      {"мирный мир", "МИР", end, frWholeWord, {true, 13, 6}},
      {"東京abc 東京 abc", "abc", 0, frDown | frWholeWord, {true, 17, 3}},
      {"東京abc 東京 abc", "東京", 1, frDown | frWholeWord, {true, 10, 6}},
      {"cafe\u0301 cafe", "cafe", 0, frDown | frWholeWord, {true, 7, 4}},  // a combining mark is part of its word
      {"x—mir—y", "mir", 0, frDown | frWholeWord, {true, 4, 3}},          // a dash is not
      {"ü\xC3 x", "\xC3", 0, frDown | frMatchCase, {true, 0, 1}},  // bytes with case, even inside "ü"
  };
  for (const TCase& c : cases) {
    auto store = Utf8StoreOf(c.Text);
    EXPECT_EQ(SearchIn(*store, c.From, c.Pattern, c.Options), c.Expected) << c.Text << " / " << c.Pattern;
  }
}

TEST(Utf8SearchTest, ATextInWindows1252KeepsItsSearchByBytes) {
  // The bytes of "Über" and "über" in UTF-8 differ in more than A-Z, so without case they stay apart.
  auto store = StoreOf(std::string("Über über"));
  EXPECT_EQ(SearchIn(*store, 0, "über", frDown), (TFound{true, 6, 5}));
  EXPECT_EQ(SearchIn(*store, 0, "ÜBER", frDown), (TFound{true, 0, 5}));  // only "ber" folds
}

TEST(Utf8SearchTest, AFoldedOccurrenceSplitByABlockBorderIsFoundInBothDirections) {
  // 16-byte windows: the occurrence, whose "ẞ" takes three bytes, starts at every place around the
  // border, so each of its bytes is cut from the next at one of them.
  for (Longint at = 4; at <= 20; ++at) {
    const std::string text = std::string(static_cast<size_t>(at), '.') + "Straẞe" + std::string(30, '.');
    auto store = Utf8StoreOf(text, 16);
    EXPECT_EQ(SearchIn(*store, 0, "STRASSE", frDown).Found, false);
    EXPECT_EQ(SearchIn(*store, 0, "straße", frDown), (TFound{true, at, 8})) << at;
    EXPECT_EQ(SearchIn(*store, store->Size(), "straße", frWholeWord), (TFound{true, at, 8})) << at;
  }
}

// The reference (support/utf8_search_reference.h), as this test compares results.
TFound RefSearch(const std::string& Text, Longint From, const std::string& Pattern, TFindOptions Options) {
  const TReferenceMatch match = ReferenceSearch(Text, From, Pattern, Options);
  return TFound{match.Found, match.Pos, match.Length};
}

TEST(Utf8SearchTest, WithoutCaseAgreesWithComparingCharacterByCharacterForAnyBlockSize) {
  // Mail-like pieces where the forms of one folding meet often, with invalid bytes among them.
  const std::vector<std::string> pieces = {
      "ß", "ẞ", "ss", "SS", "ſ", "s", "S", "k", "K", "\u212A", "ü", "Ü", "ue", "ж", "Ж", "σ", "ς", "Σ",
      "日", "本", " ", " ", "-", "\n", "\r\n", "> ", "a", "b", "_", "e\u0301", "Straße", "STRASSE",
      "https://example.org/ü?q=ß", "\xC3", "\x80", "\xE6\x97", "\xED\xA0\x80", "\xC1\x81"};
  const std::vector<std::string> patterns = {"ß", "STRAẞE", "ſs", "k", "Kü", "жЖ", "Σς", "日本", "ü e\u0301",
                                             "s k", "-ẞ", "a_b", "\u212As"};
  std::mt19937 random(7);
  std::uniform_int_distribution<size_t> pick(0, pieces.size() - 1);
  int found = 0;
  for (int round = 0; round < 4; ++round) {
    std::string text;
    while (text.size() < 1500) text += pieces[pick(random)];
    for (Word window : {16, 23, 4096}) {
      auto store = Utf8StoreOf(text, window);
      for (const std::string& pattern : patterns) {
        for (TFindOptions options : {TFindOptions{frDown}, TFindOptions{0}, frDown | frWholeWord, TFindOptions{frWholeWord}}) {
          for (Longint from : {Longint{0}, Longint{701}, static_cast<Longint>(text.size())}) {
            const TFound result = SearchIn(*store, from, pattern, options);
            ASSERT_EQ(result, RefSearch(text, from, pattern, options))
                << round << " " << window << " " << pattern << " " << options << " " << from;
            found += result.Found ? 1 : 0;
          }
        }
      }
    }
  }
  EXPECT_GT(found, 500);  // many searches find something: the comparison is not vacuous
}

}  // namespace
