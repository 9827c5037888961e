#pragma once
// Inserts the uuencoded form of a file into a text store, framed for mail:
//   Section 1 of <name>
//   begin 644 <name>
//   <data lines of 45 bytes, the last one shorter>
//   `
//   end
//   sum -r/size <sum>/<size> section (from "begin" to "end")
//   sum -r/size <sum>/<size> entire input file
// Every line ends with the store's own line break (LineBreak: LF in an LF text, otherwise CR LF). The
// section sum covers the lines from the begin line to the end line, each counted with a single LF (what
// "sum -r" gives for them as a Unix file); the file sum covers the file's bytes.
#include <string>
#include <string_view>

#include "textstore/text_buffer.h"
#include "uucodec/uu_base.h"
#include "uucodec/uu_errors.h"

class TUUEncoder : public TUUBase {
 public:
  // Input bytes read and encoded between two progress events (100 full lines).
  static constexpr Longint BlockSize = 4500;

  TUUEncoder();
  ~TUUEncoder() override;

  // After each block; Done counts the input bytes encoded so far. Cancelling stops after the current
  // block; the trailer is still written.
  TProgressEvent OnBlockEncode;

  // Encodes the file FileName into Target at Pos, with Name (reduced to its plain file name, each
  // control byte as '_') in the section and begin lines. The file is read while others are denied writing to it. Cancel (in-out)
  // is checked before each block. The result is the number of characters inserted, line ends
  // included. Raises TUUException "TextBuffer is not editable" for a store that cannot be edited
  // (nothing inserted) or that skips an insertion (a write-protect handler), EMaxText when the text
  // would pass the store's MaxTextSize, and lets file and store errors pass; what was inserted
  // before an error stays.
  Longint Encode(const std::string& FileName, const std::string& Name, TTextBuffer& Target, Longint Pos,
                 bool& Cancel);

  // Section number written in the section line; Encode sets it to 1.
  int Section() const { return FSection; }

 private:
  // Inserts S and the line break at FPos and adds S to the section sum; the result is the characters
  // inserted.
  Longint WriteLine(std::string_view S);
  // Encodes Count bytes into data lines for the pending text (both sums follow); the result is the
  // characters they take. Flush inserts them.
  Longint WriteBlock(const Byte* Data, Longint Count);
  // Inserts the pending text at FPos, all or nothing.
  void Flush();

  int FSection = 0;
  TTextBuffer* FTarget = nullptr;
  Longint FPos = 0;
  // Encoded lines not yet inserted: the lines of one block go into the store in one insertion.
  std::string FPending;
  // The target's line break, taken once per Encode: the encoding's own lines must not change it.
  std::string FLineBreak;
};
