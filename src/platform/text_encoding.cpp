/*
 * Converts between UTF-8, code points and Windows-1252, guesses a text's encoding and measures
 * characters in cells. Utf8SequenceLength is the one judge of well-formed bytes: the scanning,
 * converting and cutting functions act on its positive, 0 or -1 answer, and DecodeUtf8 relies on a
 * length it found positive. Character widths come from utf8proc's tables, while the emoji join
 * state belongs to the caller, who passes it on from one code point to the next.
 */
#include "platform/text_encoding.h"

#include <utf8proc.h>

#include "platform/code_page.h"

const char* EncodingName(TTextEncoding Encoding) { return Encoding == teUtf8 ? "UTF-8" : "Windows-1252"; }

int Utf8SequenceLength(const unsigned char* P, const unsigned char* End) {
  const unsigned char b0 = P[0];
  if (b0 < 0x80) return 1;
  int length;
  // The first continuation byte's range depends on the lead byte (overlongs, surrogates, > U+10FFFF).
  unsigned char low = 0x80, high = 0xBF;
  if (b0 >= 0xC2 && b0 <= 0xDF) {
    length = 2;
  } else if (b0 >= 0xE0 && b0 <= 0xEF) {
    length = 3;
    if (b0 == 0xE0) low = 0xA0;
    if (b0 == 0xED) high = 0x9F;
  } else if (b0 >= 0xF0 && b0 <= 0xF4) {
    length = 4;
    if (b0 == 0xF0) low = 0x90;
    if (b0 == 0xF4) high = 0x8F;
  } else {
    return 0;
  }
  for (int i = 1; i < length; ++i) {
    // The end is tested before each byte is read: E2 82 cut there gives -1, while E2 41 gives 0
    // because 41 cannot continue the sequence.
    if (P + i >= End) return -1;
    const unsigned char b = P[i];
    if (i == 1 ? (b < low || b > high) : (b < 0x80 || b > 0xBF)) return 0;
  }
  return length;
}

// Strips the marker bits and joins six payload bits per continuation byte: E2 82 AC gives 2000 +
// 80 + 2C = U+20AC in hex. The caller must filter out lengths 0 and -1, which would fall into the
// four-byte case.
char32_t DecodeUtf8(const unsigned char* P, int Length) {
  switch (Length) {
    case 1: return P[0];
    case 2: return (char32_t(P[0] & 0x1F) << 6) | (P[1] & 0x3F);
    case 3: return (char32_t(P[0] & 0x0F) << 12) | (char32_t(P[1] & 0x3F) << 6) | (P[2] & 0x3F);
    default:
      return (char32_t(P[0] & 0x07) << 18) | (char32_t(P[1] & 0x3F) << 12) | (char32_t(P[2] & 0x3F) << 6) |
             (P[3] & 0x3F);
  }
}

void AppendUtf8(std::string& Dest, char32_t C) {
  // Replaced before the length is chosen, so a surrogate comes out as the three bytes EF BF BD.
  if (C > 0x10FFFF || (C >= 0xD800 && C <= 0xDFFF)) C = 0xFFFD;
  if (C < 0x80) {
    Dest += char(C);
  } else if (C < 0x800) {
    Dest += char(0xC0 | (C >> 6));
    Dest += char(0x80 | (C & 0x3F));
  } else if (C < 0x10000) {
    Dest += char(0xE0 | (C >> 12));
    Dest += char(0x80 | ((C >> 6) & 0x3F));
    Dest += char(0x80 | (C & 0x3F));
  } else {
    Dest += char(0xF0 | (C >> 18));
    Dest += char(0x80 | ((C >> 12) & 0x3F));
    Dest += char(0x80 | ((C >> 6) & 0x3F));
    Dest += char(0x80 | (C & 0x3F));
  }
}

bool IsValidUtf8(const char* Bytes, std::size_t Count) {
  auto p = reinterpret_cast<const unsigned char*>(Bytes);
  const auto end = p + Count;
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const int n = Utf8SequenceLength(p, end);
    // A sequence cut by the end (-1) also fails here, whereas GuessEncoding tolerates it.
    if (n <= 0) return false;
    p += n;
  }
  return true;
}

TEncodingGuess GuessEncoding(const char* Bytes, std::size_t Count) {
  TEncodingGuess guess;
  auto p = reinterpret_cast<const unsigned char*>(Bytes);
  const auto end = p + Count;
  if (Count >= 2 && ((p[0] == 0xFF && p[1] == 0xFE) || (p[0] == 0xFE && p[1] == 0xFF))) {
    guess.Encoding = teWindows1252;
    guess.Utf16Name = p[0] == 0xFF ? "UTF-16LE" : "UTF-16BE";
    return guess;
  }
  if (Count >= 3 && p[0] == 0xEF && p[1] == 0xBB && p[2] == 0xBF) {
    guess.Utf8Bom = true;
    return guess;
  }
  std::size_t nonAscii = 0, invalid = 0, multiByte = 0;
  while (p < end) {
    if (*p < 0x80) {
      ++p;
      continue;
    }
    const int n = Utf8SequenceLength(p, end);
    if (n < 0) break;  // cut by the end of the sample
    if (n == 0) {
      ++nonAscii;
      ++invalid;
      ++p;
    } else {
      nonAscii += n;
      ++multiByte;
      p += n;
    }
  }
  if (nonAscii == 0) return guess;
  // nonAscii counts bytes, not characters: 100 two-byte characters with 2 stray bytes give 200 <=
  // 202 and stay UTF-8; a third stray byte gives 300 > 203 and so Windows-1252.
  guess.Encoding = (multiByte > 0 && invalid * 100 <= nonAscii) ? teUtf8 : teWindows1252;
  return guess;
}

int CharacterCells(char32_t C) {
  if (C < 0x20 || (C >= 0x7F && C < 0xA0)) return 1;
  // An emoji's skin tone stays with the emoji before it, and a flag's two regional indicators share
  // its two cells, so that these sequences take the width of the one glyph they are drawn as.
  if (C >= 0x1F3FB && C <= 0x1F3FF) return 0;
  if (C >= 0x1F1E6 && C <= 0x1F1FF) return 1;
  const auto code = static_cast<utf8proc_int32_t>(C);
  switch (utf8proc_category(code)) {
    case UTF8PROC_CATEGORY_MN:
    case UTF8PROC_CATEGORY_ME:
      return 0;
    case UTF8PROC_CATEGORY_CF:
      // The soft hyphen shows as a hyphen.
      return C == 0xAD ? 1 : 0;
    default:
      break;
  }
  const int cells = utf8proc_charwidth(code);
  return cells >= 2 ? 2 : 1;
}

int JoinedWidthSlow(char32_t Code, int OwnWidth, int Cell, TEmojiJoin& State) {
  const TEmojiJoin was = State;
  const bool pictographic = Code <= 0x10FFFF && utf8proc_get_property(static_cast<utf8proc_int32_t>(Code))->boundclass ==
                                                    UTF8PROC_BOUNDCLASS_EXTENDED_PICTOGRAPHIC;
  const bool inEmoji = was == ejEmoji || was == ejNarrowEmoji;
  // Tested before the width, since the joined emoji has a width of its own that must not be added.
  // Going back to ejEmoji lets a further joiner extend the sequence.
  if (was == ejJoined && pictographic) {
    State = ejEmoji;
    return 0;
  }
  if (Code == kZeroWidthJoiner) {
    State = inEmoji ? ejJoined : ejNone;
    return OwnWidth;
  }
  // With Cell 10, a 10-wide emoji followed by this selector totals 20. This must precede the
  // zero-width case, which would return the selector's own width; ejEmoji then keeps a second
  // selector from adding another cell.
  if (Code == kEmojiPresentation && was == ejNarrowEmoji && Cell > 0) {
    State = ejEmoji;
    return Cell;
  }
  if (OwnWidth == 0) {
    // Skin tones, selectors and marks keep the emoji open for a joiner.
    State = inEmoji ? was : ejNone;
    return OwnWidth;
  }
  State = !pictographic ? ejNone : Cell > 0 && OwnWidth < 2 * Cell ? ejNarrowEmoji : ejEmoji;
  return OwnWidth;
}

bool IsMarkedCodePoint(char32_t C) {
  if (C < 0x20 || (C >= 0x7F && C < 0xA0)) return true;
  const utf8proc_category_t category = utf8proc_category(static_cast<utf8proc_int32_t>(C));
  return category == UTF8PROC_CATEGORY_CN || category == UTF8PROC_CATEGORY_CS;
}

int Utf8CutTail(const unsigned char* Begin, const unsigned char* End) {
  // A cut sequence has at most three bytes, so the walk back to its lead byte stops there: a tail
  // of F0 9F 98 gives 3, a complete E2 82 AC gives 0.
  for (int back = 1; back <= 3 && End - back >= Begin; ++back) {
    const unsigned char b = End[-back];
    if (b < 0x80) return 0;
    if (b >= 0xC0) return Utf8SequenceLength(End - back, End) < 0 ? back : 0;
  }
  return 0;
}

std::string Windows1252ToUtf8(const std::string& Text) {
  std::string out;
  out.reserve(Text.size());
  for (const char c : Text) AppendUtf8(out, AnsiToUnicode(static_cast<unsigned char>(c)));
  return out;
}

std::string Utf8ToWindows1252(const std::string& Text, long long* Unconvertible) {
  std::string out;
  // Each sequence or invalid byte yields one output byte, so the input's size is enough.
  out.reserve(Text.size());
  long long lost = 0;
  const auto* p = reinterpret_cast<const unsigned char*>(Text.data());
  const auto* end = p + Text.size();
  while (p < end) {
    const int n = Utf8SequenceLength(p, end);
    if (n <= 0) {
      out += static_cast<char>(*p++);
      continue;
    }
    const int ansi = UnicodeToAnsi(DecodeUtf8(p, n));
    if (ansi < 0) ++lost;
    out += ansi < 0 ? '?' : static_cast<char>(ansi);
    p += n;
  }
  if (Unconvertible != nullptr) *Unconvertible = lost;
  return out;
}
