// The layout of a UTF-8 text against a model that walks it character by character: line ends, word
// wrap, widths and AdvanceToWidth must come out the same whatever the read window's size and however
// the text is split into pieces, so no line and no stop ever falls inside a well-formed sequence.
#include <gtest/gtest.h>

#include <algorithm>
#include <random>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "support/test_canvas.h"
#include "text_stream_fixture.h"
#include "textstore/edit_stream.h"

namespace {

// Mail-like UTF-8: German, Cyrillic, Japanese, emoji with joiners, skin tones and VS16 (a family, the
// rainbow flag, a technologist, a red heart, joiners that join nothing), combining accents, URLs,
// quoted lines, tabs, CR LF, and now and then an invalid byte (stray continuation, overlong, surrogate,
// truncated sequence, 0xFF).
std::string MixedText(std::mt19937& Random, size_t Size) {
  static const char* const kWords[] = {
      "Grüße",  "straße", "Привет", "мир",     "日本語",  "テキスト", "e\xCC\x81t\xC3\xA9", "\xF0\x9F\x91\x8D\xF0\x9F\x8F\xBD",
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9", "https://example.org/wiki/Straße", "re-reply", "mail", "Ελλάδα",
      "a",      "--",     "»quote«",
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",  // family
      "\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88",  // rainbow flag
      "\xF0\x9F\xA7\x91\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB",  // technologist, skin tone
      "\xE2\x9D\xA4\xEF\xB8\x8F", "Liebe\xE2\x9D\xA4\xEF\xB8\x8F!",  // red heart
      "\xC2\xA9\xEF\xB8\x8F\xE2\x80\x8D\xE2\x9C\x93",  // a joined check mark is no emoji
      "x\xE2\x80\x8D\xF0\x9F\x91\xA9", "\xE2\x80\x8D\xE2\x80\x8D\xF0\x9F\x91\xA9",
  };
  // A run of joined emoji long enough to meet read windows and wrap limits inside its sequences.
  static const char* const kEmojiRun[] = {
      "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7",
      "\xE2\x9D\xA4\xEF\xB8\x8F",
      "\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88",
      "\xF0\x9F\xA7\x91\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB",
  };
  static const char* const kInvalid[] = {"\x80", "\xC0\xAF", "\xED\xA0\x80", "\xE6\x97", "\xFF", "\xF0\x9F\x91"};
  const auto chance = [&](unsigned Percent) { return Random() % 100 < Percent; };
  std::string text;
  while (text.size() < Size) {
    std::string line = chance(20) ? "> " : "";
    const size_t words = Random() % 30;
    for (size_t w = 0; w < words; ++w) {
      if (chance(3)) {
        line += kInvalid[Random() % std::size(kInvalid)];
      } else if (chance(3)) {
        line += std::string(1 + Random() % 60, 'x');
      } else if (chance(2)) {
        line += "日本語日本語日本語日本語日本語日本語";
      } else if (chance(2)) {
        for (int k = 0; k < 12; ++k) line += kEmojiRun[Random() % std::size(kEmojiRun)];
      } else {
        line += kWords[Random() % std::size(kWords)];
      }
      line += chance(5) ? "\t" : chance(3) ? "\xCC\x88 " : " ";
    }
    text += line;
    text += chance(5) ? "\r\n" : chance(1) ? "\f" : "\n";
  }
  return text;
}

struct TModelMetrics {
  TCharWidths Widths;  // ASCII
  int Cell;            // non-ASCII cell
  int Pitch;           // Cell in a fixed-pitch font, else 0
  int Invalid;
  int DefaultTab;
};

// One character of the model: its length and width at the line's width X (tabs). Overhang: it may
// stand beyond the limit (an emoji's VS16 cell).
struct TModelChar {
  int Length;
  Longint Width;
  bool Break;
  bool Overhang = false;
};

// Emoji: the emoji sequence open before the character, moved on past it.
TModelChar ModelChar(const std::string& Text, size_t At, Longint X, const TModelMetrics& M, bool Wraps,
                     TEmojiJoin& Emoji) {
  const auto* p = reinterpret_cast<const unsigned char*>(Text.data()) + At;
  const auto* end = reinterpret_cast<const unsigned char*>(Text.data()) + Text.size();
  const TEmojiJoin before = Emoji;
  Emoji = ejNone;
  if (*p == '\t') return {1, (X / M.DefaultTab + 1) * M.DefaultTab - X, false};
  if (*p < 0x80) return {1, M.Widths[*p], Wraps && (*p == ' ' || *p == '-')};
  const int n = Utf8SequenceLength(p, end);
  if (n < 2) return {1, M.Invalid, false};
  const char32_t code = DecodeUtf8(p, n);
  Emoji = before;
  const int width = JoinedWidth(code, CharacterCells(code) * M.Cell, M.Pitch, Emoji);
  return {n, width, false, code == kEmojiPresentation && width > 0};
}

std::vector<TLine> ModelLayout(const std::string& Text, Longint MaxWidth, const TModelMetrics& M) {
  std::vector<TLine> lines;
  const Longint limit = MaxWidth == 0 ? Longint{1} << 60 : MaxWidth;
  size_t pos = 0;
  while (pos < Text.size()) {
    const size_t start = pos;
    Longint width = 0;
    Longint breakAt = -1, breakWidth = 0;
    TLine line{static_cast<Longint>(start), 0, 0, false};
    size_t next = Text.size();
    TEmojiJoin emoji = ejNone;
    while (pos < Text.size()) {
      const char c = Text[pos];
      if (c == '\n') {
        next = pos + 1;
        line.Ended = true;
        break;
      }
      if (c == '\r' && pos + 1 < Text.size() && Text[pos + 1] == '\n') {
        next = pos + 2;
        line.Ended = true;
        break;
      }
      if (c == '\f') {
        next = pos == start ? pos + 1 : pos;
        line.Ended = true;
        break;
      }
      const TModelChar ch = ModelChar(Text, pos, width, M, MaxWidth != 0, emoji);
      if (ch.Width > 0 && width + ch.Width > limit && !ch.Break && !ch.Overhang) {
        line.Ended = true;
        if (breakAt >= 0) {
          next = static_cast<size_t>(breakAt);
          width = breakWidth;
        } else if (pos == start) {
          next = pos + static_cast<size_t>(ch.Length);
          width = ch.Width;
          line.Ended = next < Text.size();
        } else {
          next = pos;
        }
        break;
      }
      if (ch.Width == 0 && breakAt == static_cast<Longint>(pos)) breakAt += ch.Length;
      width += ch.Width;
      pos += static_cast<size_t>(ch.Length);
      if (ch.Break) {
        breakAt = static_cast<Longint>(pos);
        breakWidth = width;
      }
    }
    // The line's bytes without its line end: up to where it was cut, or to the line end found.
    Longint count = static_cast<Longint>(next - start);
    if (line.Ended && next > start) {
      const char last = Text[next - 1];
      if (last == '\n') count -= next >= 2 && Text[next - 2] == '\r' && next - 2 >= start ? 2 : 1;
      else if (last == '\f' && next - 1 == start) count = 0;
    }
    line.Count = count;
    line.Width = width;
    lines.push_back(line);
    pos = next;
  }
  return lines;
}

// Where AdvanceToWidth stops from Pos within MaxWidth, by the model.
Longint ModelAdvance(const std::string& Text, size_t Pos, Longint MaxWidth, const TModelMetrics& M) {
  Longint width = 0;
  TEmojiJoin emoji = ejNone;
  while (Pos < Text.size()) {
    const char c = Text[Pos];
    if (c == '\n' || c == '\f' || (c == '\r' && Pos + 1 < Text.size() && Text[Pos + 1] == '\n')) break;
    const TModelChar ch = ModelChar(Text, Pos, width, M, false, emoji);
    if (ch.Width > 0 && width + ch.Width > MaxWidth && !ch.Overhang) break;
    width += ch.Width;
    Pos += static_cast<size_t>(ch.Length);
  }
  return static_cast<Longint>(Pos);
}

// A store of Text as pieces: inserted front to back at random places of a growing text, so that
// sequences are split across piece borders.
std::unique_ptr<TEditStream> PiecedStore(const std::string& Text, std::mt19937& Random) {
  auto store = std::make_unique<TEditStream>();
  store->SetEncoding(teUtf8);
  store->AttachStream(MemoryStreamOf(""));
  // Pieces inserted back to front at position 0 never lie contiguous in the memory buffer.
  std::vector<size_t> cuts{0, Text.size()};
  for (int k = 0; k < 40; ++k) cuts.push_back(Random() % (Text.size() + 1));
  std::sort(cuts.begin(), cuts.end());
  for (size_t k = cuts.size() - 1; k > 0; --k) {
    if (cuts[k] > cuts[k - 1]) store->InsertText(Text.data() + cuts[k - 1], 0, static_cast<Longint>(cuts[k] - cuts[k - 1]));
  }
  return store;
}

class Utf8LayoutTest : public ::testing::TestWithParam<bool> {};

TEST_P(Utf8LayoutTest, AgreesWithTheModelForEveryWindowAndPieceSplit) {
  const bool fixedPitch = GetParam();
  std::mt19937 random(fixedPitch ? 23 : 42);
  TTestCanvas canvas(96);
  if (!fixedPitch) {
    // A proportional font: some ASCII letters wider, so the counting fast paths stay out.
    canvas.BaseWidths['m'] = 12;
    canvas.BaseWidths['i'] = 4;
  }
  canvas.BaseWidths[0x81] = 6;  // the invalid byte's mark
  TModelMetrics metrics{};
  for (int c = 0; c < 256; ++c) metrics.Widths[static_cast<size_t>(c)] = static_cast<Word>(canvas.WidthOf(static_cast<unsigned char>(c)));
  metrics.Cell = 8;  // the fixed pitch, else the test canvas's average width
  metrics.Pitch = fixedPitch ? 8 : 0;
  metrics.Invalid = fixedPitch ? 8 : 6;
  if (fixedPitch) canvas.BaseWidths[0x81] = 8;
  metrics.DefaultTab = 64;
  const std::string text = MixedText(random, 9000);
  ASSERT_FALSE(IsValidUtf8(text.data(), text.size()));
  for (const Longint maxWidth : {0, 5, 13, 100, 333, 600}) {
    const std::vector<TLine> expected = ModelLayout(text, maxWidth, metrics);
    const auto check = [&](TLinesBuffer& Store, const std::string& What) {
      Store.SetCanvas(&canvas);
      Store.MaxWidth = maxWidth;
      const std::vector<TLine> lines = Layout(Store);
      ASSERT_EQ(lines.size(), expected.size()) << What << " width " << maxWidth;
      for (size_t k = 0; k < lines.size(); ++k) {
        ASSERT_EQ(lines[k], expected[k]) << What << " width " << maxWidth << " line " << k;
      }
      for (size_t k = 0; k < lines.size(); k += 7) {
        for (const Longint room : {1, 9, 17, 150}) {
          Longint pos = lines[k].Start, width = 0;
          Store.AdvanceToWidth(pos, room, width);
          ASSERT_EQ(pos, ModelAdvance(text, static_cast<size_t>(lines[k].Start), room, metrics))
              << What << " line " << k << " room " << room;
        }
      }
    };
    for (const Word window : {16, 17, 61, 333, 4096}) {
      auto store = StoreOf(text, window);
      store->SetEncoding(teUtf8);
      check(*store, "window " + std::to_string(window));
    }
    auto pieced = PiecedStore(text, random);
    ASSERT_EQ(pieced->Size(), static_cast<Longint>(text.size()));
    check(*pieced, "pieces");
  }
}

INSTANTIATE_TEST_SUITE_P(Fonts, Utf8LayoutTest, ::testing::Values(false, true),
                         [](const auto& Info) { return Info.param ? "FixedPitch" : "Proportional"; });

TEST(Utf8DrawTest, CharactersAreDrawnWhereTheyWereMeasured) {
  TTestCanvas canvas(96);
  auto store = StoreOf("G\xC3\xBC\xE6\x97\xA5\x80\te\xCC\x81!", 16);
  store->SetEncoding(teUtf8);
  store->SetCanvas(&canvas);
  store->DrawText(0, 0, 0, store->Size());
  // G, ü, the wide 日 over two cells, the invalid byte's mark, the tab to 64 pixels, é as e with its
  // accent, then '!'.
  EXPECT_EQ(canvas.Row(0), "G?? ~   e!");
  EXPECT_EQ(store->TextWidth(0, store->Size()), 64 + 16);
}

}  // namespace

// Emoji sequences in a fixed-pitch font: a ZWJ sequence is as wide as its first emoji, an emoji with
// VS16 takes two cells, and a joiner that follows no emoji joins nothing. Each is drawn as one glyph
// (the test canvas shows a cluster's first character), and a line as wide as two cells holds it whole.
TEST(Utf8EmojiTest, SequencesMeasureAndDrawAsTheirOneGlyph) {
  const std::string family = "\xF0\x9F\x91\xA8\xE2\x80\x8D\xF0\x9F\x91\xA9\xE2\x80\x8D\xF0\x9F\x91\xA7";
  const std::string rainbow = "\xF0\x9F\x8F\xB3\xEF\xB8\x8F\xE2\x80\x8D\xF0\x9F\x8C\x88";
  const std::string technologist = "\xF0\x9F\xA7\x91\xF0\x9F\x8F\xBD\xE2\x80\x8D\xF0\x9F\x92\xBB";
  const std::string heart = "\xE2\x9D\xA4\xEF\xB8\x8F";
  const std::string woman = "\xF0\x9F\x91\xA9";
  const std::string zwj = "\xE2\x80\x8D";
  const struct {
    std::string Text;
    Longint Width;  // in 8-pixel cells
    std::string Drawn;  // the glyphs drawn, one '?' at the start of each
  } cases[] = {
      {family, 2, "?"},
      {rainbow, 2, "?"},
      {technologist, 2, "?"},
      {heart, 2, "?"},
      {"\xE2\x9D\xA4", 1, "?"},  // the heart without VS16 keeps its text presentation
      {"x" + zwj + woman, 3, "x?"},
      {woman + zwj + "x", 3, "? x"},
      {woman + " " + zwj + woman, 5, "?  ?"},
      {heart + zwj + heart, 2, "?"},
  };
  for (const auto& c : cases) {
    TTestCanvas canvas(96);
    auto store = StoreOf(c.Text, 16);
    store->SetEncoding(teUtf8);
    store->SetCanvas(&canvas);
    EXPECT_EQ(store->TextWidth(0, store->Size()), c.Width * 8) << c.Text;
    store->MaxWidth = 16;
    const std::vector<TLine> lines = Layout(*store);
    if (c.Width == 2) {
      ASSERT_EQ(lines.size(), 1u) << c.Text;
      EXPECT_EQ(lines[0].Width, 16) << c.Text;
    }
    store->MaxWidth = 0;
    store->DrawText(0, 0, 0, store->Size());
    EXPECT_EQ(canvas.Row(0), c.Drawn) << c.Text;
    ASSERT_EQ(canvas.Calls.size(), 1u);
  }
}
