#pragma once
// Word characters and letter case in a text's encoding. Whole-word search, word movement, deleting and
// double-clicking a word, and Capitalise Words all ask here, so they agree on what a word is.
//
// Windows-1252: the word characters are the digits, A-Z, a-z, '_' and the bytes 192 to 255 except 215
// and 247. UTF-8: a well-formed sequence is a word character when its code point's Unicode category is
// a letter (L), a mark (M), a number (N) or a connector punctuation (Pc); an invalid byte never is. A
// character that extends the one before it (a mark, or a zero-width joiner or non-joiner) takes that
// character's word test, so that no word ends inside a character as the reader sees it ("❤" and the
// variation selector after it are no word, "e" and the accent after it are); at the text's start the
// first of them keeps its own, and those after it take that.
// Search without letter case compares code points by Unicode simple case folding, so a fold may change
// the byte length ("ẞ" and "ß", "ſ" and "s", the Kelvin sign and "k") but always maps one code point to
// one. The tables are utf8proc's; ASCII and the two-byte sequences (Latin, Greek, Cyrillic, ...) are
// answered from tables of our own, built once.
#include <cstdint>
#include <string>
#include <vector>

#include "platform/text_encoding.h"
#include "platform/types.h"

class TTextBuffer;

// --- Windows-1252 ---

// True for the Windows-1252 word characters above.
bool IsWordChar(Byte Ch);

// --- Code points ---

// Unicode categories L, M, N and Pc.
bool IsWordCodePoint(char32_t CodePoint);
// The code point's simple case folding (itself when it has none).
char32_t SimpleCaseFold(char32_t CodePoint);
// Every code point whose simple case folding is Folded, ascending (Folded itself among them when it
// folds to itself, as every folding result does). Empty when Folded is no folding result.
std::vector<char32_t> CaseFoldClass(char32_t Folded);
// Letter case by category: Ll is lower case, Lu and Lt upper case; other letters have no case.
bool IsLowerCaseLetter(char32_t CodePoint);
bool IsUpperCaseLetter(char32_t CodePoint);
// Unicode simple case mappings (one code point each; itself when there is none).
char32_t UpperCaseOf(char32_t CodePoint);
char32_t LowerCaseOf(char32_t CodePoint);
char32_t TitleCaseOf(char32_t CodePoint);
// Category M: a combining mark belongs to the character before it.
bool IsMarkCodePoint(char32_t CodePoint);
// A mark, U+200C or U+200D: takes the word test of the character before it.
bool IsExtendingCodePoint(char32_t CodePoint);

// --- Characters of a text ---

// One character of a text: Length bytes at Pos. CodePoint is the Unicode code point of a well-formed
// UTF-8 sequence; for an invalid byte of a UTF-8 text and for every byte of a Windows-1252 text it is
// the byte's value, and Valid tells the two apart (true only for a well-formed UTF-8 sequence).
// Extending: IsExtendingCodePoint. Word: the word test; the readers and the tests at positions give an
// extending character that of the character before it.
struct TTextChar {
  Longint Pos = 0;
  int Length = 0;
  char32_t CodePoint = 0;
  bool Valid = false;
  bool Word = false;
  bool Extending = false;
};

// The UTF-8 character at the start of Bytes[0 .. Count - 1] (Count >= 1), Pos left 0, Word by its own
// category. A sequence cut by Count is taken as invalid bytes: callers that read in pieces keep such a
// tail for the next piece.
TTextChar Utf8CharAt(const unsigned char* Bytes, Longint Count);
// The UTF-8 character that ends at Bytes[End - 1] (End >= 1), Bytes[0 .. End - 1] being all there is
// of the text before it: a byte that no well-formed sequence ending there explains is invalid.
TTextChar Utf8CharBefore(const unsigned char* Bytes, Longint End);

// The largest cut of Bytes at or before Limit (at most its size) that ends no well-formed UTF-8
// sequence before its last byte: a text shortened to a limit keeps whole characters.
std::size_t Utf8CutAtOrBefore(const std::string& Bytes, std::size_t Limit);

// What both character readers hold: the store and its encoding, the position, and a buffer of the
// bytes from FBufStart, refilled a piece at a time.
class TCharReaderBase {
 public:
  Longint Position() const { return FPos; }

 protected:
  TCharReaderBase(TTextBuffer& Store, Longint Pos);

  TTextBuffer& FStore;
  TTextEncoding FEncoding;
  Longint FPos;
  Longint FBufStart;
  std::string FBuffer;
  Longint FChunk = 64;  // bytes the next fill reads; a word test needs only a few
};

// Reads the characters of a store forwards from a position, in the store's encoding, through a buffer.
// The position must be a character start (see CharStartAt).
class TCharReader : public TCharReaderBase {
 public:
  TCharReader(TTextBuffer& Store, Longint Pos);
  // The character at the current position, and the position moves past it; false at the text's end.
  bool Next(TTextChar& Char);
  // After the text before the position was replaced, Delta says how far the rest moved; the bytes
  // the reader holds beyond the position are still the text's.
  void Shift(Longint Delta) {
    FPos += Delta;
    FBufStart += Delta;
  }

 private:
  bool Fill();

  // The word test of the character before FPos; unknown until an extending character needs it.
  bool FPreviousWord = false;
  bool FPreviousKnown = false;
};

// Reads the characters of a store backwards from a position (a character start).
class TCharBackReader : public TCharReaderBase {
 public:
  TCharBackReader(TTextBuffer& Store, Longint Pos);
  // The character that ends at the current position, and the position moves to its start; false at 0.
  bool Previous(TTextChar& Char);

 private:
  bool Fill();
  // The character before FPos by its own category.
  bool PreviousOwn(TTextChar& Char);
  // The word test of the first character before FPos that extends nothing.
  bool BaseWord(bool Otherwise);

  // The word test of the run of extending characters being read, once known.
  bool FRunWord = false;
  bool FRunKnown = false;
};

// The start of the character that holds the byte at Pos (Pos itself in a Windows-1252 text, and for any
// Pos outside 1 .. Size - 1).
Longint CharStartAt(TTextBuffer& Store, Longint Pos);
// The end of the character that holds the byte at Pos (Pos + 1 in a Windows-1252 text); Size at or
// beyond the end.
Longint CharEndAt(TTextBuffer& Store, Longint Pos);
// Whether the character that begins at Pos is a word character (false at or beyond the text's end).
bool IsWordCharAt(TTextBuffer& Store, Longint Pos);
// Whether the character that ends at Pos is a word character (false at or before the text's start).
bool IsWordCharBefore(TTextBuffer& Store, Longint Pos);
// From a character start From: the start of the first character at or after it whose word test is not
// Word (the end of the run of word characters, or of other characters, that starts at From); the
// text's size when the run lasts to the end.
Longint WordRunEnd(TTextBuffer& Store, Longint From, bool Word);
// To a character start To: the end of the last character before it whose word test is not Word (the
// start of the run that ends at To); 0 when the run goes back to the text's start.
Longint WordRunStart(TTextBuffer& Store, Longint To, bool Word);
