/*
 * Converts bytes between Windows-1252, code page 437 and Unicode, and maps letter case. Unicode is
 * the link between the two byte sets: the constant arrays give the code points of their high
 * bytes, and the Tables constructor combines these into four byte tables on first use. The OEM,
 * ANSI and case functions are then one lookup per byte. A byte always becomes exactly one byte, so
 * the Buff functions can work in place.
 */
#include "platform/code_page.h"

#include <array>

namespace {

// Indexed by byte - 0x80 and covers 0x80 to 0x9F only; from 0xA0 up a byte equals its code point.
constexpr char32_t kAnsiHigh[32] = {
    0x20AC, 0x0081, 0x201A, 0x0192, 0x201E, 0x2026, 0x2020, 0x2021, 0x02C6, 0x2030, 0x0160,
    0x2039, 0x0152, 0x008D, 0x017D, 0x008F, 0x0090, 0x2018, 0x2019, 0x201C, 0x201D, 0x2022,
    0x2013, 0x2014, 0x02DC, 0x2122, 0x0161, 0x203A, 0x0153, 0x009D, 0x017E, 0x0178};

// Indexed by byte - 0x80: OEM 0x81 is entry 1, 0x00FC. The Tables constructor also searches it
// backwards to find OEM bytes.
constexpr char32_t kOemHigh[128] = {
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7, 0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE,
    0x00EC, 0x00C4, 0x00C5, 0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9, 0x00FF, 0x00D6,
    0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192, 0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA,
    0x00BA, 0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB, 0x2591, 0x2592, 0x2593, 0x2502,
    0x2524, 0x2561, 0x2562, 0x2556, 0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510, 0x2514,
    0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F, 0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550,
    0x256C, 0x2567, 0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B, 0x256A, 0x2518, 0x250C,
    0x2588, 0x2584, 0x258C, 0x2590, 0x2580, 0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229, 0x2261, 0x00B1, 0x2265, 0x2264, 0x2320,
    0x2321, 0x00F7, 0x2248, 0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0};

// Look-alikes for the OEM characters that Windows-1252 lacks: box drawing, shades, Greek, maths.
char LookAlike(char32_t Code) {
  // Single characters are matched first, and what is left of the box-drawing range becomes '+':
  // 0x2502 gives '|', but 0x250C gives '+'.
  switch (Code) {
    case 0x2502: case 0x2551: case 0x2320: case 0x2321: return '|';
    case 0x2500: return '-';
    case 0x2550: case 0x2261: return '=';
    case 0x2591: case 0x2592: case 0x2593: case 0x2588: case 0x2584: case 0x258C: case 0x2590:
    case 0x2580: case 0x25A0: return '#';
    case 0x20A7: return 'P';
    case 0x2310: return '-';
    case 0x03B1: return 'a';
    case 0x0393: return 'G';
    case 0x03C0: return 'p';
    case 0x03A3: return 'S';
    case 0x03C3: return 's';
    case 0x03C4: return 't';
    case 0x03A6: return 'F';
    case 0x0398: return 'T';
    case 0x03A9: return 'O';
    case 0x03B4: return 'd';
    case 0x221E: return '8';
    case 0x03C6: return 'f';
    case 0x03B5: return 'e';
    case 0x2229: return 'n';
    case 0x2265: return '>';
    case 0x2264: return '<';
    case 0x2248: return '~';
    case 0x2219: return '.';
    case 0x221A: return 'v';
    case 0x207F: return 'n';
    default:
      if (Code >= 0x2500 && Code <= 0x257F) return '+';  // corners and junctions
      return '?';
  }
}

// Plain letters for accented ANSI letters that code page 437 lacks.
char PlainLetter(Byte Ch) {
  // Four rows of 16 letters, indexed by Ch - 0xC0. The rows must keep their length: 0xD5 is index
  // 21, the sixth letter of the second row, 'O'.
  static const char* const kPlain =
      "AAAAAAACEEEEIIII"   // 0xC0
      "DNOOOOOxOUUUUYTs"   // 0xD0
      "aaaaaaaceeeeiiii"   // 0xE0
      "dnooooo/ouuuuyty";  // 0xF0
  return Ch >= 0xC0 ? kPlain[Ch - 0xC0] : '?';
}

struct Tables {
  std::array<Byte, 256> oemToAnsi{};
  std::array<Byte, 256> ansiToOem{};
  std::array<Byte, 256> upper{};
  std::array<Byte, 256> lower{};
  Tables() {
    for (int c = 0; c < 256; ++c) {
      // Goes through Unicode: OEM 0x81 is 0x00FC and becomes ANSI 0xFC, while OEM 0xB3 is 0x2502,
      // has no ANSI byte and falls back to '|'.
      const int ansi = UnicodeToAnsi(OemToUnicode(static_cast<Byte>(c)));
      oemToAnsi[c] = static_cast<Byte>(ansi >= 0 ? ansi : LookAlike(OemToUnicode(static_cast<Byte>(c))));
      // In the upper half 0 means "not found yet". The search below stores only values from 0x80
      // up, so the mark cannot be mistaken for a result.
      ansiToOem[c] = c < 0x80 ? static_cast<Byte>(c) : 0;
      upper[c] = lower[c] = static_cast<Byte>(c);
    }
    for (int c = 0x80; c < 256; ++c) {
      const char32_t u = AnsiToUnicode(static_cast<Byte>(c));
      for (int o = 0x80; o < 256; ++o) {
        if (kOemHigh[o - 0x80] == u) ansiToOem[c] = static_cast<Byte>(o);
      }
      if (ansiToOem[c] == 0) ansiToOem[c] = static_cast<Byte>(PlainLetter(static_cast<Byte>(c)));
    }
    for (int c = 'a'; c <= 'z'; ++c) SetPair(c - 32, c);
    // Accented capitals lie 32 below their small letters. 0xF7 and 0xD7 are the division and
    // multiplication signs and must stay unpaired; 0xDF is not reached and keeps its own value in
    // both case tables.
    for (int c = 0xE0; c <= 0xFE; ++c) {
      if (c != 0xF7) SetPair(c - 32, c);
    }
    // These four pairs do not follow the distance of 32, so they are set one by one.
    SetPair(0x8A, 0x9A);
    SetPair(0x8C, 0x9C);
    SetPair(0x8E, 0x9E);
    SetPair(0x9F, 0xFF);
  }
  void SetPair(int up, int low) {
    upper[low] = static_cast<Byte>(up);
    lower[up] = static_cast<Byte>(low);
  }
};

const Tables& GetTables() {
  static const Tables tables;
  return tables;
}

}  // namespace

char32_t AnsiToUnicode(Byte Ch) { return Ch >= 0x80 && Ch < 0xA0 ? kAnsiHigh[Ch - 0x80] : Ch; }

bool IsUndefinedAnsi(Byte Ch) { return Ch == 0x81 || Ch == 0x8D || Ch == 0x8F || Ch == 0x90 || Ch == 0x9D; }

int UnicodeToAnsi(char32_t Code) {
  // Codes 0x80 to 0x9F are not passed through, since those bytes mostly stand for other
  // characters. The search below finds just the five controls listed in kAnsiHigh, so code 0x81
  // gives 0x81 but code 0x80 gives -1.
  if (Code < 0x80 || (Code >= 0xA0 && Code <= 0xFF)) return static_cast<int>(Code);
  for (int i = 0; i < 32; ++i) {
    if (kAnsiHigh[i] == Code) return 0x80 + i;
  }
  return -1;
}

char32_t OemToUnicode(Byte Ch) { return Ch < 0x80 ? Ch : kOemHigh[Ch - 0x80]; }

Byte OemToAnsiChar(Byte Ch) { return GetTables().oemToAnsi[Ch]; }

void OemToAnsiBuff(char* Buffer, std::size_t Count) {
  const auto& table = GetTables().oemToAnsi;
  // The cast to Byte is needed where char is signed: a high byte would otherwise be a negative
  // index.
  for (std::size_t i = 0; i < Count; ++i) Buffer[i] = static_cast<char>(table[static_cast<Byte>(Buffer[i])]);
}

Byte AnsiToOemChar(Byte Ch) { return GetTables().ansiToOem[Ch]; }

void AnsiToOemBuff(char* Buffer, std::size_t Count) {
  const auto& table = GetTables().ansiToOem;
  for (std::size_t i = 0; i < Count; ++i) Buffer[i] = static_cast<char>(table[static_cast<Byte>(Buffer[i])]);
}

Byte AnsiUpperChar(Byte Ch) { return GetTables().upper[Ch]; }
Byte AnsiLowerChar(Byte Ch) { return GetTables().lower[Ch]; }
