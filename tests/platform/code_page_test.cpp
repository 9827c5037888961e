/*
 * Compares the code page tables with the system's iconv, then checks conversions between OEM, ANSI
 * and Unicode and the ANSI case mapping. The comparison walks all 256 byte values and skips those
 * that iconv cannot convert, so a missing converter weakens that test without failing it.
 */
#include <gtest/gtest.h>
#include <iconv.h>

#include "platform/code_page.h"

namespace {

// The character glibc's converter gives for one byte of a code page, or 0 when it has none.
char32_t IconvChar(const char* codePage, unsigned char byte) {
  // The explicit byte order keeps iconv from writing a byte order mark, which would fill the four
  // bytes of out before the character.
  iconv_t cd = iconv_open("UTF-32LE", codePage);
  if (cd == reinterpret_cast<iconv_t>(-1)) return 0;
  char in[1] = {static_cast<char>(byte)};
  char32_t out = 0;
  char* inp = in;
  char* outp = reinterpret_cast<char*>(&out);
  size_t inLeft = 1, outLeft = sizeof(out);
  const size_t r = iconv(cd, &inp, &inLeft, &outp, &outLeft);
  iconv_close(cd);
  return r == static_cast<size_t>(-1) ? 0 : out;
}

}  // namespace

TEST(CodePage, TablesAgreeWithTheSystemConverter) {
  for (int c = 0; c < 256; ++c) {
    const char32_t oem = IconvChar("CP437", static_cast<unsigned char>(c));
    if (oem != 0 && c >= 0x80) {
      EXPECT_EQ(OemToUnicode(static_cast<Byte>(c)), oem) << c;
    }
    const char32_t ansi = IconvChar("CP1252", static_cast<unsigned char>(c));
    if (ansi != 0 && !IsUndefinedAnsi(static_cast<Byte>(c))) {
      EXPECT_EQ(AnsiToUnicode(static_cast<Byte>(c)), ansi) << c;
    }
  }
}

TEST(CodePage, AnsiRoundTripsThroughUnicode) {
  for (int c = 0; c < 256; ++c) EXPECT_EQ(UnicodeToAnsi(AnsiToUnicode(static_cast<Byte>(c))), c);
  EXPECT_EQ(UnicodeToAnsi(0x20AC), 0x80);
  // A box-drawing line has no ANSI byte, so the strict conversion gives -1, whereas OemToAnsiChar
  // below replaces the same line, OEM 0xC4, with '-'.
  EXPECT_EQ(UnicodeToAnsi(0x2500), -1);
}

TEST(CodePage, OemToAnsi) {
  struct Case {
    Byte oem, ansi;
  } cases[] = {{0x81, 0xFC /* u umlaut */}, {0x41, 'A'}, {0x0A, 0x0A}, {0xE1, 0xDF /* sharp s */},
               {0xC4, '-'}, {0xB3, '|'}, {0xDA, '+'}, {0xFF, 0xA0}};
  for (const auto& c : cases) EXPECT_EQ(OemToAnsiChar(c.oem), c.ansi) << int(c.oem);
  char buf[] = "\x81\x84\x94";
  OemToAnsiBuff(buf, 3);
  EXPECT_EQ(std::string(buf), "\xFC\xE4\xF6");
  AnsiToOemBuff(buf, 3);
  EXPECT_EQ(std::string(buf), "\x81\x84\x94");
}

TEST(CodePage, CaseMapping) {
  EXPECT_EQ(AnsiUpperChar('a'), 'A');
  EXPECT_EQ(AnsiUpperChar(0xE9), 0xC9);
  EXPECT_EQ(AnsiUpperChar(0xF7), 0xF7);  // division sign has no case
  // Case is not a fixed offset here: 0xE9 goes to 0xC9, 0x20 lower, but the same step from 0xFF
  // would give 0xDF, the sharp s.
  EXPECT_EQ(AnsiUpperChar(0xFF), 0x9F);
  EXPECT_EQ(AnsiLowerChar(0x8A), 0x9A);
  EXPECT_EQ(AnsiLowerChar('1'), '1');
}
