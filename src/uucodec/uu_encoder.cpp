#include "uucodec/uu_encoder.h"

#include <algorithm>
#include <memory>

#include "platform/file_stream.h"
#include "textstore/text_store_errors.h"

TUUEncoder::TUUEncoder() = default;
TUUEncoder::~TUUEncoder() = default;

namespace {

// Name as it may stand in the "Section" and "begin" lines: a line break or another control byte
// there would break the encoded text for every decoder, so each becomes '_'.
std::string HeaderLineName(std::string Name) {
  for (char& c : Name) {
    const auto byte = static_cast<unsigned char>(c);
    if (byte < 0x20 || byte == 0x7F) c = '_';
  }
  return Name;
}

}  // namespace

Longint TUUEncoder::Encode(const std::string& FileName, const std::string& Name, TTextBuffer& Target,
                           Longint Pos, bool& Cancel) {
  struct TargetReset {
    TTextBuffer*& Target;
    ~TargetReset() { Target = nullptr; }
  } reset{FTarget};
  FTarget = &Target;
  FPos = Pos;
  FSection = 1;
  if (!Target.CanEdit()) throw TUUException("TextBuffer is not editable");
  // Every line takes the text's own break, so that an LF text stays an LF text.
  FLineBreak = Target.LineBreak();
  TFileStream input(FileName, fmOpenRead | fmShareDenyWrite);
  const std::string name = HeaderLineName(PlainFileName(Name));

  Longint inserted = 0;
  FFileSum.Reset();
  inserted += WriteLine("Section " + std::to_string(FSection) + " of " + name);
  FSectionSum.Reset();  // the section line is not part of the section
  inserted += WriteLine("begin 644 " + name);

  Longint remaining = input.GetSize();
  Longint done = 0;
  const auto block = std::make_unique<Byte[]>(BlockSize);
  while (!Cancel && remaining > 0) {
    const Longint n = std::min(BlockSize, remaining);
    input.ReadBuffer(block.get(), n);
    done += n;
    remaining -= n;
    inserted += WriteBlock(block.get(), n);
    Flush();
    if (OnBlockEncode) OnBlockEncode(*this, done, Cancel);
  }

  inserted += WriteLine(std::string(1, ZeroChar));
  inserted += WriteLine("end");
  inserted += WriteLine("sum -r/size " + FSectionSum.AsText() + " section (from \"begin\" to \"end\")");
  inserted += WriteLine("sum -r/size " + FFileSum.AsText() + " entire input file");
  return inserted;
}

Longint TUUEncoder::WriteBlock(const Byte* Data, Longint Count) {
  Longint inserted = 0;
  char line[MaxDataLineLength];
  // A block holds a whole number of full lines (4500 / 45 = 100), so a short line can only come
  // from the last block. A BlockSize that is no multiple of MaxLineBytes would put short lines in
  // the middle of the body.
  for (Longint at = 0; at < Count; at += MaxLineBytes) {
    const int n = static_cast<int>(std::min<Longint>(MaxLineBytes, Count - at));
    const std::string_view encoded(
        line, static_cast<std::size_t>(EncodeLine(Data + at, n, line, FFileSum, FSectionSum)));
    FPending.append(encoded);
    FPending.append(FLineBreak);
    inserted += static_cast<Longint>(encoded.size() + FLineBreak.size());
  }
  return inserted;
}

Longint TUUEncoder::WriteLine(std::string_view S) {
  FPending.append(S);
  FPending.append(FLineBreak);
  FSectionSum.AddLine(S);
  Flush();
  return static_cast<Longint>(S.size() + FLineBreak.size());
}

void TUUEncoder::Flush() {
  const auto length = static_cast<Longint>(FPending.size());
  if (length == 0) return;
  // The store would silently cut an insertion at its size limit; a cut encoding is worthless.
  if (FTarget->MaxTextSize > 0 && FTarget->Size() + length > FTarget->MaxTextSize) {
    FPending.clear();
    throw EMaxText("The encoded file does not fit within the maximum permitted text size");
  }
  const Longint before = FTarget->Size();
  FTarget->InsertText(FPending.data(), FPos, length);
  FPending.clear();
  // A write-protect handler may skip the insertion silently; going on would report text never written.
  if (FTarget->Size() - before != length) throw TUUException("TextBuffer is not editable");
  FPos += length;
}
