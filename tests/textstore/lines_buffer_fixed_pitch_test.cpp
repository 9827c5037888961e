// Layout with a fixed-pitch font counts printable bytes instead of measuring them; it must lay out
// every text exactly as measuring byte by byte does. The measuring store gets a font that differs in
// one byte the texts never hold (0xFE), which makes it measure, and otherwise the same widths.
#include <gtest/gtest.h>

#include <random>
#include <string>
#include <vector>

#include "support/test_canvas.h"
#include "text_stream_fixture.h"

namespace {


// Mail-like text lines of 0 to 300 bytes: words, spaces and hyphens, tabs alone and in rows (more than
// a line may hold before it breaks), long words and runs of spaces that pass any limit, and now and
// then a byte of every other kind: CR LF, a lone CR, form feeds, NUL, 0x81 and 0xFF.
std::string MailText(std::mt19937& Random, size_t Size) {
  static const char* const kWords[] = {"a", "of", "mail", "text", "quoted", "message", "re-reply", "Korvel"};
  const auto chance = [&](unsigned Percent) { return Random() % 100 < Percent; };
  std::string text;
  while (text.size() < Size) {
    const size_t length = Random() % 301;
    std::string line;
    if (chance(10)) line += '\t';
    while (line.size() < length) {
      if (chance(3)) {
        line += std::string(Random() % 150, 'x');
      } else if (chance(3)) {
        line += std::string(Random() % 40, ' ');
      } else if (chance(2)) {
        line += std::string(1 + Random() % 20, '\t');
      } else if (chance(2)) {
        static const char kOthers[] = {'\r', '\f', '\0', static_cast<char>(0x81), static_cast<char>(0xFF)};
        line += kOthers[Random() % sizeof(kOthers)];
      } else {
        line += kWords[Random() % (sizeof(kWords) / sizeof(kWords[0]))];
      }
      line += chance(5) ? '\t' : ' ';
    }
    line.resize(length);
    text += line;
    text += chance(5) ? "\r\n" : chance(2) ? "\f" : "\n";
  }
  return text;
}

struct TFont {
  int Pitch;
  int NulWidth;  // a fixed-pitch font may give controls and 127..159 other widths
  int UpperWidth;
};

TEST(FixedPitchLayoutTest, AgreesWithMeasuringEachByte) {
  std::mt19937 random(20250114);
  for (const TFont font : {TFont{8, 8, 8}, TFont{5, 3, 11}}) {
    TTestCanvas counting(96), measuring(96);
    counting.BaseWidths.fill(static_cast<Word>(font.Pitch));
    counting.BaseWidths[0] = static_cast<Word>(font.NulWidth);
    counting.BaseWidths[0x81] = static_cast<Word>(font.UpperWidth);
    measuring.BaseWidths = counting.BaseWidths;
    measuring.BaseWidths[0xFE] = static_cast<Word>(font.Pitch + 1);
    for (int round = 0; round < 3; ++round) {
      const std::string text = MailText(random, 12000);
      for (const bool customTabs : {false, true}) {
        for (const Longint maxWidth : {0, 1, 37, 333, 600, 100000}) {
          const auto layOut = [&](TTestCanvas& Canvas, Word BufferSize) {
            auto store = StoreOf(text, BufferSize);
            store->SetCanvas(&Canvas);
            if (customTabs) {
              store->SetTabStop(0, 0.25);
              store->SetTabStop(1, 0.5);
              store->SetTabStop(2, 3.0);
              store->TabCount = 3;
            }
            store->MaxWidth = maxWidth;
            return Layout(*store);
          };
          const std::vector<TLine> expected = layOut(measuring, 4096);
          // Windows that put line ends anywhere near a block's end, and lines across blocks.
          for (const Word bufferSize : {4096, 300, 130}) {
            ASSERT_EQ(layOut(counting, bufferSize), expected)
                << "pitch " << font.Pitch << " round " << round << " tabs " << customTabs << " width " << maxWidth
                << " buffer " << bufferSize;
          }
        }
      }
    }
  }
}

}  // namespace
