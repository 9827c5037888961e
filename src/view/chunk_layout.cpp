/*
 * Cuts a stretch of a text snapshot at line breaks and measures its display lines one by one, so
 * that the layout can later step over them. LayOutChunk fixes Start and End, then TChunkWalk
 * appends to the result's vectors in text order. A checkpoint stores the lengths of HardLines and
 * Records at its position, so entries must be added before the checkpoint that counts them. The
 * lookups are binary searches that rely on checkpoints ascending by Pos.
 */
#include "view/chunk_layout.h"

#include <algorithm>

#include "textstore/text_snapshot.h"
#include "view/line_start_cache.h"

namespace {

constexpr Byte kLF = 10;
constexpr Byte kFormFeed = 12;

// The lines of a chunk, counted as TTextViewer::LayoutStep counts them.
class TChunkWalk {
 public:
  TChunkWalk(TLinesBuffer& Text, TChunkResult& Result, Longint CheckpointBytes, const std::function<bool()>& Cancelled)
      : FText(Text), FResult(Result), FCheckpointBytes(std::max<Longint>(1, CheckpointBytes)), FCancelled(Cancelled) {}

  // False when cancelled.
  bool Run(Longint RecordFrom) {
    Longint pos = FResult.Start;
    FResult.Checkpoints.push_back({pos, 0, pos, RecordFrom, 0, 0, 0, 0});
    Longint lines = 0;
    Longint prev = pos;
    Longint maxWidth = 0;
    // A form feed line at the chunk's start is not entered in HardLines; the chunk that ends at
    // this position lists it as its last entry.
    bool hard = FText.IsPageBreak(pos);
    for (;;) {
      Longint next = pos;
      Longint width = 0;
      Longint count = 0;
      const bool ended = FText.NextLine(next, width, count);
      maxWidth = std::max(maxWidth, width);
      if (!ended) {
        // The text's last line: the idle layout lays it out and ends there.
        FResult.Last = true;
        FResult.End = FText.Size();
        // The last line's width goes into MaxWidth, but Lines does not count the line, because pos
        // stays at its start.
        Checkpoint(pos, lines, prev, RecordFrom, maxWidth);
        return true;
      }
      // A gap between pos + count and next is taken as the line break; a line that starts at a
      // form feed never ends a paragraph here.
      const bool paragraphEnds = !hard && pos + count < next;
      prev = pos;
      pos = next;
      ++lines;
      hard = FText.IsPageBreak(pos);
      if (hard) FResult.HardLines.push_back(lines);
      if (paragraphEnds) {
        // A paragraph's start can be found again from its line feed, so the distance restarts here
        // and only long paragraphs get records.
        RecordFrom = pos;
      } else if (pos - RecordFrom >= TLineStartCache::Spacing) {
        FResult.Records.push_back(pos);
        RecordFrom = pos;
      }
      // A chunk that ends with the text goes on to its last line.
      if (pos >= FResult.End && FResult.End < FText.Size()) {
        // A boundary is always a line start; anything else would be a fault of the cut.
        if (pos > FResult.End) FResult.Edited = true;
        Checkpoint(pos, lines, prev, RecordFrom, maxWidth);
        return true;
      }
      if (pos - FResult.Checkpoints.back().Pos >= FCheckpointBytes) {
        if (FCancelled()) return false;
        Checkpoint(pos, lines, prev, RecordFrom, maxWidth);
        maxWidth = 0;
      }
    }
  }

 private:
  void Checkpoint(Longint Pos, Longint Lines, Longint Prev, Longint RecordFrom, Longint MaxWidth) {
    // Reading back() needs the entry that Run pushes before its loop.
    const Longint widest = std::max(MaxWidth, FResult.Checkpoints.back().WidestSoFar);
    FResult.Checkpoints.push_back(
        {Pos, Lines, Prev, RecordFrom, FResult.HardLines.size(), FResult.Records.size(), MaxWidth, widest});
  }

  TLinesBuffer& FText;
  TChunkResult& FResult;
  Longint FCheckpointBytes;
  const std::function<bool()>& FCancelled;
};

}  // namespace

// The sums are rebuilt only when PerPage or the number of form feed lines changes. PerPage must
// not be 0, and K must not exceed HardLines.size().
Longint TChunkResult::SoftBreaksBetweenHard(std::size_t K, Longint PerPage) const {
  if (FSoftPerPage != PerPage || FSoftBefore.size() != HardLines.size()) {
    FSoftPerPage = PerPage;
    FSoftBefore.assign(HardLines.size(), 0);
    for (std::size_t k = 1; k < HardLines.size(); ++k) {
      FSoftBefore[k] = FSoftBefore[k - 1] + (HardLines[k] - 1 - HardLines[k - 1]) / PerPage;
    }
  }
  return K == 0 ? 0 : FSoftBefore[K - 1];
}

long TChunkResult::CheckpointAt(Longint Pos) const {
  // Searching before Pos + 1 finds the last entry at or before Pos. If the last line starts at a
  // checkpoint, two entries share Pos and the later one, which includes that line's width, wins.
  const long index = CheckpointBefore(Pos + 1);
  return index >= 0 && Checkpoints[static_cast<std::size_t>(index)].Pos == Pos ? index : -1;
}

long TChunkResult::CheckpointAfter(Longint Pos) const {
  const auto after = std::upper_bound(Checkpoints.begin(), Checkpoints.end(), Pos,
                                      [](Longint P, const TChunkCheckpoint& C) { return P < C.Pos; });
  return after == Checkpoints.end() ? -1 : static_cast<long>(after - Checkpoints.begin());
}

long TChunkResult::CheckpointBefore(Longint Pos) const {
  const auto atOrAfter = std::lower_bound(Checkpoints.begin(), Checkpoints.end(), Pos,
                                          [](const TChunkCheckpoint& C, Longint P) { return C.Pos < P; });
  return static_cast<long>(atOrAfter - Checkpoints.begin()) - 1;
}

Longint ChunkBoundary(TLinesBuffer& Text, Longint Pos) {
  if (Pos <= 0) return 0;
  const Longint size = Text.Size();
  // Starting one byte back lets a Pos that already follows a break return itself: with a line feed
  // at 9, Pos 10 gives 10.
  for (Longint p = Pos - 1; p < size; ++p) {
    const Byte c = static_cast<Byte>(*Text.GetCharPtr(p));
    if (c == kLF || c == kFormFeed) return p + 1;
  }
  return size;
}

std::shared_ptr<TChunkResult> LayOutChunk(const std::shared_ptr<const TTextSnapshot>& Snapshot,
                                          const TLinesBuffer& Like, const TChunkRequest& Request,
                                          const std::function<bool()>& Cancelled) {
  auto result = std::make_shared<TChunkResult>();
  try {
    // The range is a byte wider on each side because ChunkBoundary also reads the byte before its
    // position.
    if (Snapshot->HoldsEditsIn(Request.NominalStart - 1, Request.NominalEnd + 1)) {
      result->Edited = true;
      return result;
    }
    TSnapshotText text(Snapshot, Like);
    result->Start = Request.ExactStart ? Request.NominalStart : ChunkBoundary(text, Request.NominalStart);
    result->End = ChunkBoundary(text, Request.NominalEnd);
    if (result->Start >= result->End && result->End < text.Size()) {
      // A paragraph longer than the chunk: the chunk before covers it.
      result->Edited = true;
      return result;
    }
    TChunkWalk walk(text, *result, Request.CheckpointBytes, Cancelled);
    if (!walk.Run(Request.ExactStart ? Request.EntryRecordFrom : result->Start)) return nullptr;
  } catch (const EEditedText&) {
    // The vectors may be partly filled by now; Usable() is false through Edited.
    result->Edited = true;
  } catch (const std::exception&) {
    result->Error = std::current_exception();
  }
  return result;
}
