/*
 * Checks the line reader against the store's own line layout, taken without wrapping. Two helpers
 * collect the lines of a store as start, length and shortened text, one through TUULineReader and
 * one through NextLine, so that whole lists can be compared. A separate test pins down the values
 * for a short text by hand.
 */
#include "uucodec/uu_line_reader.h"

#include <gtest/gtest.h>

#include "uu_store_fixture.h"
#include "uu_test_support.h"

namespace {

// Count is the full length without the line end, even where Text was cut to the character limit.
struct TLine {
  Longint Start;
  Longint Count;
  std::string Text;
  bool operator==(const TLine&) const = default;
};

std::ostream& operator<<(std::ostream& Out, const TLine& L) {
  return Out << "{" << L.Start << ", " << L.Count << ", \"" << L.Text << "\"}";
}

std::vector<TLine> ReaderLines(TTextBuffer& Store, std::size_t MaxChars) {
  std::vector<TLine> lines;
  TUULineReader reader(Store);
  Longint next = 0;
  Longint count = 0;
  std::string text;
  // The next start reported by one call is the position for the following one; the loop ends when
  // ReadLine returns false.
  for (Longint pos = 0; reader.ReadLine(pos, next, count, text, MaxChars); pos = next) {
    lines.push_back({pos, count, text});
  }
  return lines;
}

std::vector<TLine> LayoutLines(TLinesBuffer& Store, std::size_t MaxChars) {
  std::vector<TLine> lines;
  for (Longint pos = 0; pos < Store.Size();) {
    Longint next = pos;
    Longint width = 0;
    Longint count = 0;
    // NextLine advances next from the line's start to the start of the following line, so pos must
    // keep the old value for ReadString.
    Store.NextLine(next, width, count);
    std::string text;
    Store.ReadString(text, pos, static_cast<int>(std::min<Longint>(count, static_cast<Longint>(MaxChars))));
    lines.push_back({pos, count, text});
    pos = next;
  }
  return lines;
}

// The reader gives the lines that the unwrapped layout gives, also where line ends and long lines
// cross the store's window and the reader's chunks.
TEST(UULineReader, GivesTheLinesOfTheUnwrappedLayout) {
  const std::string texts[] = {
      "",
      "one line without end",
      "a\nb\r\nc\rd\r\r\n\n\r\n",
      "\fpage\f\fnext\r\f\n",
      "ends in CR\r",
      std::string(70000, 'x') + "\r\n" + std::string(65535, 'y') + "\r" + "\n" + std::string(3, 'z'),
      uutest::GeneratedBytes(200000, 12),
  };
  for (const auto& text : texts) {
    // The 16-byte window makes even moderately long lines cross its edge.
    for (const Word window : {Word{16}, Word{4096}}) {
      SCOPED_TRACE("text of " + std::to_string(text.size()) + " bytes, window " + std::to_string(window));
      uutest::TStore store(text);
      store.Text.SetBufferSize(window);
      const auto expected = LayoutLines(store.Text, 255);
      EXPECT_EQ(ReaderLines(store.Text, 255), expected);
      // A smaller character limit may shorten the texts but must not split or drop lines.
      EXPECT_EQ(ReaderLines(store.Text, 3).size(), expected.size());
    }
  }
}

TEST(UULineReader, KeepsOnlyTheFirstCharacters) {
  uutest::TStore store("abcdef\r\nxy\r\n");
  TUULineReader reader(store.Text);
  Longint next = 0;
  Longint count = 0;
  std::string line;
  ASSERT_TRUE(reader.ReadLine(0, next, count, line, 4));
  EXPECT_EQ(line, "abcd");
  // The limit of 4 cuts the text only: count stays 6, and next is 6 + 2 = 8, behind the CR LF.
  EXPECT_EQ(count, 6);
  EXPECT_EQ(next, 8);
  ASSERT_TRUE(reader.ReadLine(8, next, count, line, 2));
  EXPECT_EQ(line, "xy");
  // Position 12 is the end of the store, so the final CR LF does not open another, empty line.
  EXPECT_FALSE(reader.ReadLine(12, next, count, line, 2));
}

}  // namespace
