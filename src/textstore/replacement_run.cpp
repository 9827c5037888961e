#include "textstore/replacement_run.h"

#include <algorithm>
#include <cstring>
#include <deque>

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

namespace {

// A buffer for the old bytes of one read, kept for the next: a run's sources may be runs, whose reads
// run inside this one and take the buffer of the next depth.
class TScratch {
 public:
  TScratch() : FDepth(Depth()++) {
    if (Buffers().size() <= FDepth) Buffers().resize(FDepth + 1);
  }
  ~TScratch() { --Depth(); }
  TScratch(const TScratch&) = delete;
  TScratch& operator=(const TScratch&) = delete;
  std::vector<char>& Bytes() { return Buffers()[FDepth]; }

 private:
  static std::size_t& Depth() {
    thread_local std::size_t depth = 0;
    return depth;
  }
  static std::deque<std::vector<char>>& Buffers() {
    thread_local std::deque<std::vector<char>> buffers;
    return buffers;
  }
  std::size_t FDepth;
};

}  // namespace

std::ptrdiff_t TReplacementRun::CutAt(Longint Pos) const {
  // The last replacement that begins at or before Pos; when several begin there, the ones before it
  // are empty and hold nothing to read.
  const auto after = std::upper_bound(FCuts.begin(), FCuts.end(), Pos,
                                      [](Longint P, const TCut& Cut) { return P < static_cast<Longint>(Cut.NewPos); });
  return (after - FCuts.begin()) - 1;
}

TReplacementRun::TPart TReplacementRun::PartAt(std::ptrdiff_t Cut, Longint Pos) const {
  const auto next = static_cast<std::size_t>(Cut + 1);
  const Longint nextStart = next < FCuts.size() ? static_cast<Longint>(FCuts[next].NewPos) : FSize;
  if (Cut < 0) return {false, Pos, nextStart - Pos};
  const TCut& cut = FCuts[static_cast<std::size_t>(Cut)];
  const Longint intoCut = Pos - static_cast<Longint>(cut.NewPos);
  const auto textLength = static_cast<Longint>(cut.TextLength);
  if (intoCut < textLength) return {true, static_cast<Longint>(cut.TextPos) + intoCut, textLength - intoCut};
  return {false, static_cast<Longint>(cut.OldEnd) + intoCut - textLength, nextStart - Pos};
}

Longint TReplacementRun::Read(void* Buffer, Longint Count) {
  Count = std::min(Count, FSize - FPosition);
  if (Count <= 0) return 0;
  char* dest = static_cast<char*>(Buffer);
  std::ptrdiff_t cut = CutAt(FPosition);
  // The old bytes the read needs, in one read of the sources when they are not much more than the read
  // (a window of text between short replacements), since each read of a source costs a seek.
  const std::ptrdiff_t lastCut = CutAt(FPosition + Count - 1);
  const TPart first = PartAt(cut, FPosition);
  const TPart last = PartAt(lastCut, FPosition + Count - 1);
  // A read that starts in a replacement's bytes needs the old ones from after that replacement.
  const Longint oldFrom = first.Text ? static_cast<Longint>(FCuts[static_cast<std::size_t>(cut)].OldEnd) : first.From;
  const Longint oldTo = last.Text ? static_cast<Longint>(FCuts[static_cast<std::size_t>(lastCut)].OldEnd) : last.From + 1;
  const bool gathered = oldTo > oldFrom && oldTo - oldFrom <= 2 * Count + 4096;
  TScratch scratch;
  std::vector<char>& old = scratch.Bytes();
  if (gathered) {
    old.resize(static_cast<std::size_t>(oldTo - oldFrom));
    ReadSource(oldFrom, old.data(), oldTo - oldFrom);
  }
  for (Longint done = 0; done < Count;) {
    while (static_cast<std::size_t>(cut + 1) < FCuts.size() && FCuts[static_cast<std::size_t>(cut + 1)].NewPos <= FPosition) ++cut;
    const TPart part = PartAt(cut, FPosition);
    const Longint n = std::min(Count - done, part.Length);
    if (part.Text) {
      std::memcpy(dest + done, FText.data() + part.From, static_cast<std::size_t>(n));
    } else if (gathered) {
      std::memcpy(dest + done, old.data() + (part.From - oldFrom), static_cast<std::size_t>(n));
    } else {
      ReadSource(part.From, dest + done, n);
    }
    done += n;
    FPosition += n;
  }
  return Count;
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
