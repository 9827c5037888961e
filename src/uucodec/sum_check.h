#pragma once
// The rotating checksum of the BSD "sum" algorithm (what "sum -r" prints first), counted over bytes.
// Checksum lines of uuencoded text carry it as "sum/size" in decimal.
#include <bit>
#include <string>
#include <string_view>

#include "platform/types.h"

class TSumCheck {
 public:
  // Sum and size back to 0.
  void Reset();
  // Adds the bytes of S and then one LF, as if the line were stored with a Unix line end, whatever
  // line end the text has. "abc" adds 4 bytes.
  void AddLine(std::string_view S);
  // Adds Count raw bytes (Count <= 0 adds nothing).
  void AddData(const void* Buffer, Longint Count);
  // One step of the sum, for loops that interleave it with other work: the sum is one long chain of
  // dependent steps, and a processor runs independent work (or a second sum) beside it for free.
  static constexpr Word Step(Word Sum, Byte C) { return static_cast<Word>(std::rotr(Sum, 1) + C); }
  // Takes over NewSum, computed with Step from Sum() over Count further bytes.
  void Advance(Word NewSum, Longint Count) {
    FSum = NewSum;
    FSize += Count;
  }
  // The decimal sum, "/", the decimal byte count, without leading zeros or blanks: "1234/56".
  void AsText(std::string& S) const;
  std::string AsText() const;

  // For each byte c: sum := (sum rotated right by one bit within 16 bits) + c, modulo 65536.
  Word Sum() const { return FSum; }
  // Bytes counted since the last Reset.
  Longint Size() const { return FSize; }

 private:
  Word FSum = 0;
  Longint FSize = 0;
};
