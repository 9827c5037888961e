#include "textstore/replacement_run.h"

#include <algorithm>
#include <cstring>

#include "platform/exceptions.h"
#include "textstore/text_store_errors.h"

TReplacementRun::TReplacementRun(std::unique_ptr<TVirtualStreamList> Source, std::unique_ptr<TMemoryStream> Copies)
    : FCopies(std::move(Copies)),
      FSource(std::move(Source)), FSize(FSource->Size()), FSourceSize(FSource->Size()) {
  if (FSourceSize > MaxStretch) InternalError("Internal Error - Replacement out of order");
  const auto addBase = [this](const TStream* Stream) {
    if (std::find(FBaseStreams.begin(), FBaseStreams.end(), Stream) == FBaseStreams.end()) FBaseStreams.push_back(Stream);
  };
  for (const TStreamSegment* piece = FSource->Head(); piece != nullptr; piece = piece->FNext) {
    if (const auto* run = dynamic_cast<const TRunSegment*>(piece)) {
      for (const TStream* stream : run->Run().FBaseStreams) addBase(stream);
    } else {
      addBase(piece->FStream);
    }
  }
}

void TReplacementRun::Replace(Longint Pos, Longint Count, std::string_view Text) {
  const auto length = static_cast<Longint>(Text.size());
  if (Pos < FOldEnd || Count < 0 || Pos + Count > FSourceSize || FSize - Count + length > MaxStretch)
    InternalError("Internal Error - Replacement out of order");
  TCut cut{};
  // The kept bytes before it stand in the run as they stood in the stretch.
  cut.NewPos = static_cast<std::uint32_t>(FSize - (FSourceSize - Pos));
  cut.OldEnd = static_cast<std::uint32_t>(Pos + Count);
  cut.TextLength = static_cast<std::uint32_t>(length);
  const bool sameAsLast =
      !FCuts.empty() && FCuts.back().TextLength == length &&
      std::string_view(FText).substr(FCuts.back().TextPos, FCuts.back().TextLength) == Text;
  cut.TextPos = sameAsLast ? FCuts.back().TextPos : static_cast<std::uint32_t>(FText.size());
  if (!sameAsLast) FText.append(Text);
  FCuts.push_back(cut);
  FSize += length - Count;
  FOldEnd = Pos + Count;
}

void TReplacementRun::Seal() {
  FCuts.shrink_to_fit();
  FText.shrink_to_fit();
}

Longint TReplacementRun::Read(void* Buffer, Longint Count) {
  char* dest = static_cast<char*>(Buffer);
  Longint done = 0;
  Count = std::min(Count, FSize - FPosition);
  while (done < Count) {
    const Longint n = ReadAt(FPosition, dest + done, Count - done);
    done += n;
    FPosition += n;
  }
  return done;
}

Longint TReplacementRun::ReadAt(Longint Pos, char* Buffer, Longint Count) {
  // The last replacement that begins at or before Pos; when several begin there, the ones before it
  // are empty and hold nothing to read.
  const auto after = std::upper_bound(FCuts.begin(), FCuts.end(), Pos,
                                      [](Longint P, const TCut& Cut) { return P < static_cast<Longint>(Cut.NewPos); });
  const Longint nextStart = after == FCuts.end() ? FSize : static_cast<Longint>(after->NewPos);
  if (after == FCuts.begin()) {
    const Longint n = std::min(Count, nextStart - Pos);
    ReadSource(Pos, Buffer, n);
    return n;
  }
  const TCut& cut = *(after - 1);
  const Longint intoCut = Pos - static_cast<Longint>(cut.NewPos);
  if (intoCut < static_cast<Longint>(cut.TextLength)) {
    const Longint n = std::min(Count, static_cast<Longint>(cut.TextLength) - intoCut);
    std::memcpy(Buffer, FText.data() + cut.TextPos + intoCut, static_cast<std::size_t>(n));
    return n;
  }
  const Longint n = std::min(Count, nextStart - Pos);
  ReadSource(static_cast<Longint>(cut.OldEnd) + intoCut - static_cast<Longint>(cut.TextLength), Buffer, n);
  return n;
}

void TReplacementRun::ReadSource(Longint OldPos, char* Buffer, Longint Count) {
  FSource->Seek(OldPos);
  FSource->Read(Buffer, Count);
}

Longint TReplacementRun::Write(const void* /*Buffer*/, Longint /*Count*/) { throw EWriteError("Stream write error"); }

void TReplacementRun::SetSize(Longint /*NewSize*/) { throw EStreamError("Stream write error"); }

bool TReplacementRun::ReadsStream(const TStream* Stream) const {
  return std::find(FBaseStreams.begin(), FBaseStreams.end(), Stream) != FBaseStreams.end();
}

void TReplacementRun::MoveStream(const TStream* From, TStream* To) {
  const auto moved = std::find(FBaseStreams.begin(), FBaseStreams.end(), From);
  if (moved == FBaseStreams.end()) return;
  *moved = To;
  for (TStreamSegment* piece = FSource->Head(); piece != nullptr; piece = piece->FNext) piece->MoveStream(From, To);
}

TRunSegment::TRunSegment(std::shared_ptr<TReplacementRun> Run, Longint AStart, Longint ALength)
    : TStreamSegment(Run.get(), AStart, ALength), FRun(std::move(Run)) {}

std::unique_ptr<TStreamSegment> TRunSegment::Clone() const {
  return std::make_unique<TRunSegment>(FRun, FStart, FLength);
}

bool TRunSegment::ReadsStream(const TStream* Stream) const { return FStream == Stream || FRun->ReadsStream(Stream); }

void TRunSegment::MoveStream(const TStream* From, TStream* To) { FRun->MoveStream(From, To); }
