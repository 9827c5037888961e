#pragma once
// The encodings a text can be shown in, and the UTF-8 decoding rules every layer shares. The text
// itself stays bytes: an encoding only says how bytes become characters when they are measured, drawn,
// stepped over, compared without case or handed to other programs.
#include <cstddef>
#include <string>

enum TTextEncoding { teWindows1252, teUtf8 };

// The encoding's name as the status bar and messages show it: "UTF-8" or "Windows-1252".
const char* EncodingName(TTextEncoding Encoding);

// Length of the well-formed UTF-8 sequence starting at P (the Unicode standard's table of well-formed
// byte sequences: no overlong forms, no surrogates, nothing above U+10FFFF), reading at most up to End:
//   1 .. 4  a well-formed sequence of that many bytes (1 for ASCII);
//   0       P's byte is invalid on its own (a stray continuation byte, C0, C1, F5..FF, or a lead byte
//           whose following bytes cannot complete it): it is a one-byte character of its own;
//   -1      the bytes up to End are a proper prefix of a well-formed sequence: more bytes are needed to
//           decide (a block cut inside a sequence holds it back; at the text's end it is invalid).
// P < End is required.
int Utf8SequenceLength(const unsigned char* P, const unsigned char* End);

// The code point of the well-formed sequence of Length bytes (from Utf8SequenceLength) at P.
char32_t DecodeUtf8(const unsigned char* P, int Length);

// Appends the UTF-8 form of CodePoint (at most U+10FFFF, no surrogate; others append U+FFFD).
void AppendUtf8(std::string& Dest, char32_t CodePoint);

// How many cells a code point takes in a fixed-pitch font: 0 for combining marks, format characters
// (the zero-width joiner, variation selectors), emoji skin tones and other zero-width code points, which
// stay with the character before them; 2 for East Asian wide and full-width characters; 1 for each
// regional indicator (a flag's two share its two cells) and otherwise, controls and unassigned code
// points included (they are drawn as a one-cell mark). From utf8proc's tables.
int CharacterCells(char32_t CodePoint);

// Emoji sequences are measured as the one glyph they are drawn as. The rule, applied character by
// character from a line's (or a grapheme cluster's) start, with the state carried from one code point
// to the next (the bytes in between must be none; anything else, ASCII included, starts again from
// ejNone):
//  - an Extended_Pictographic character directly after a zero-width joiner that follows such a character
//    (with skin tones, variation selectors or marks between) takes width 0, so a ZWJ sequence is as wide
//    as its first emoji;
//  - in a fixed-pitch font (Cell > 0) a variation selector 16 after a one-cell emoji takes one cell, so
//    the emoji presentation it asks for has its two. It is part of the emoji's cluster, so a line may
//    end after it but never before: like a space, it may stand beyond the limit of a wrapping line.
// Everything else keeps OwnWidth (its width alone: CharacterCells times the pitch, or the font's).
enum TEmojiJoin : unsigned char { ejNone, ejEmoji, ejNarrowEmoji, ejJoined };

inline constexpr char32_t kZeroWidthJoiner = 0x200D;
inline constexpr char32_t kEmojiPresentation = 0xFE0F;

// Slow part of JoinedWidth (Code may start or continue a sequence, or State is not ejNone).
int JoinedWidthSlow(char32_t Code, int OwnWidth, int Cell, TEmojiJoin& State);

// The width of Code after the rule above; State moves on.
inline int JoinedWidth(char32_t Code, int OwnWidth, int Cell, TEmojiJoin& State) {
  // Only A9, AE and code points from U+2000 on can be pictographic, a joiner or a selector: Latin,
  // Greek, Cyrillic and CJK text passes with a comparison.
  if (State == ejNone && (Code < 0x2000 ? (Code != 0xA9 && Code != 0xAE) : (Code >= 0x3300 && Code < 0xFE00) ||
                                                                                 (Code > 0xFE0F && Code < 0x1F000))) {
    return OwnWidth;
  }
  return JoinedWidthSlow(Code, OwnWidth, Cell, State);
}

// True for the regional indicators, two of which make a flag.
inline bool IsRegionalIndicator(char32_t C) { return C >= 0x1F1E6 && C <= 0x1F1FF; }

// True for a code point drawn as a visible mark instead of a glyph: C0 and C1 controls, DEL,
// noncharacters and unassigned code points.
bool IsMarkedCodePoint(char32_t CodePoint);

// Length of the character at P (P < End): the well-formed sequence there, else 1 (an invalid byte, or
// a sequence cut by End).
inline int Utf8CharLength(const unsigned char* P, const unsigned char* End) {
  if (*P < 0x80) return 1;
  const int n = Utf8SequenceLength(P, End);
  return n > 0 ? n : 1;
}

// How many of the last bytes of Begin .. End - 1 are a proper prefix of a well-formed sequence (0 to 3):
// the bytes a block boundary has cut from the rest of their character.
int Utf8CutTail(const unsigned char* Begin, const unsigned char* End);

// Windows-1252 bytes as UTF-8 (every byte has a character: see AnsiToUnicode).
std::string Windows1252ToUtf8(const std::string& Text);
// UTF-8 as Windows-1252: a character it lacks becomes '?', counted in Unconvertible (when given); an
// invalid byte is kept as it is.
std::string Utf8ToWindows1252(const std::string& Text, long long* Unconvertible = nullptr);

// True when Bytes are well-formed UTF-8 throughout.
bool IsValidUtf8(const char* Bytes, std::size_t Count);

// What the first bytes of a file say about its encoding.
struct TEncodingGuess {
  TTextEncoding Encoding = teUtf8;
  // A UTF-8 byte-order mark (EF BB BF) opens the bytes.
  bool Utf8Bom = false;
  // A UTF-16 byte-order mark (FF FE or FE FF) opens the bytes: Korvel cannot show that encoding and
  // opens the bytes as Windows-1252; the caller warns with the name below.
  const char* Utf16Name = nullptr;
};

// Decides the encoding from the first bytes of a file (callers pass at most the first MiB): a UTF-8 BOM
// or valid multi-byte UTF-8 with at most 1 % of the non-ASCII bytes invalid is UTF-8; other non-ASCII is
// Windows-1252; pure ASCII (and an empty file) is UTF-8. A sequence cut by the end of Bytes counts as
// neither valid nor invalid.
TEncodingGuess GuessEncoding(const char* Bytes, std::size_t Count);
