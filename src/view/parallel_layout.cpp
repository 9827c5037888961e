/*
 * Has workers lay out stretches of the text ahead and offers the results as chunks whose
 * checkpoints are looked up by position. Plan takes a snapshot, keeps the old chunks whose bytes
 * still match and submits jobs for the gaps. Workers store results in FShared under its mutex, and
 * Collect moves them into FChunks, sorted by start. Raising Generation voids the jobs submitted
 * before. Lookups find something only between a Plan and the next Invalidate or Cancel. FChunks
 * and the plan's other fields are used without a lock, so calls must not overlap.
 */
#include "view/parallel_layout.h"

#include <algorithm>
#include <limits>

#include "textstore/text_snapshot.h"

namespace {

// Pos of the text as it is now in the chunk's own positions. The ends of the range stay where they
// are: a position beyond every text (no anchor ahead) must not wrap around.
Longint Unshifted(Longint Pos, Longint Shift) {
  constexpr Longint Max = std::numeric_limits<Longint>::max();
  constexpr Longint Min = std::numeric_limits<Longint>::min();
  if (Shift < 0 && Pos > Max + Shift) return Max;
  if (Shift > 0 && Pos < Min + Shift) return Min;
  return Pos - Shift;
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// A chunk in the text as it is now

long TParallelLayout::TChunk::CheckpointAt(Longint Pos) const {
  // The last checkpoint leads nowhere within this chunk.
  const long index = Result->CheckpointAt(Unshifted(Pos, Shift));
  // Checkpoints before First lie outside the part of the chunk that was kept, so they count as not
  // found.
  return index >= static_cast<long>(First) && index + 1 < static_cast<long>(Result->Checkpoints.size()) ? index : -1;
}

long TParallelLayout::TChunk::CheckpointAfter(Longint Pos) const {
  // A Pos far ahead of the chunk is raised to just before its start, so the search does not begin
  // among checkpoints that were cut off.
  const long index = Result->CheckpointAfter(Unshifted(std::max(Pos, Start() - 1), Shift));
  return index;
}

long TParallelLayout::TChunk::CheckpointBefore(Longint Pos) const {
  // Never below First, so for a Pos ahead of the kept part the answer is a checkpoint behind Pos.
  return std::max(static_cast<long>(First), Result->CheckpointBefore(Unshifted(Pos, Shift)));
}

// ---------------------------------------------------------------------------------------------------
// Plans

TParallelLayout::TParallelLayout() = default;

TParallelLayout::~TParallelLayout() { Join(); }

// Join comes first because it needs the old scheduler or pool. It also cancels the plan, so the
// chunks are gone until the next Plan; a new pool is made on demand with the new thread count.
void TParallelLayout::SetOptions(TOptions Options) {
  Join();
  FPool.reset();
  FOptions = std::move(Options);
}

TLayoutScheduler& TParallelLayout::Scheduler() {
  if (FOptions.Scheduler) return *FOptions.Scheduler;
  if (!FPool) FPool = std::make_unique<TThreadPoolScheduler>(FOptions.Threads);
  return *FPool;
}

Longint TParallelLayout::ChunkSizeFor(Longint Remaining) const {
  if (FOptions.ChunkSize > 0) return FOptions.ChunkSize;
  // About four chunks per thread: 64,000,000 left and 8 threads give 2,000,000, before the limits
  // apply.
  return std::clamp(Remaining / (4 * std::max(1, FOptions.Threads)), MinChunkSize, MaxChunkSize);
}

// Compares the old plan's chunks with the new snapshot, so it must run while FSnapshot, FLike,
// FPlanSize and FChangedFrom still describe the old plan. Other metrics void every chunk.
std::vector<TParallelLayout::TChunk> TParallelLayout::KeptChunks(const TTextSnapshot& Snapshot,
                                                                 const TSnapshotText& Like) const {
  std::vector<TChunk> kept;
  if (!FSnapshot || !FLike || !Like.MeasuresAs(*FLike)) return kept;
  const Longint delta = Snapshot.Size() - FPlanSize;
  const bool changed = FChangedFrom >= 0;
  for (const TChunk& chunk : FChunks) {
    // The shift to try first: none before the change, the change in size after it.
    const bool after = changed && chunk.Start() >= FChangedFrom;
    // After 3 bytes are inserted at 100, a chunk at 5000 is compared with the new text at 5003
    // first, then at 5000.
    for (const Longint shift : {after ? delta : Longint{0}, after ? Longint{0} : delta}) {
      const auto holds = [&](std::size_t First) {
        const Longint from = chunk.PosOf(First);
        const Longint count = chunk.End() - from;
        // The last line runs to the text's end, which must have moved with it.
        if (chunk.Result->Last && chunk.End() + shift != Snapshot.Size()) return false;
        return Snapshot.SameBytes(from + shift, *FSnapshot, from, count);
      };
      // Kept from the first checkpoint after which the bytes are the same (if one is).
      std::size_t low = chunk.First;
      std::size_t high = chunk.Result->Checkpoints.size() - 1;
      // If not even the stretch from the last checkpoint matches, no earlier one can, as it would
      // include that stretch. The same nesting is what lets the binary search below find the first
      // checkpoint that holds.
      if (!holds(high)) continue;
      while (low < high) {
        const std::size_t middle = low + (high - low) / 2;
        if (holds(middle)) {
          high = middle;
        } else {
          low = middle + 1;
        }
      }
      // A lone last checkpoint leads nowhere, so it is worth keeping only in the chunk that
      // reaches the text's end. Shifts add up over several plans, because the result keeps its
      // original positions.
      if (low + 1 < chunk.Result->Checkpoints.size() || chunk.Result->Last) {
        kept.push_back({chunk.Result, chunk.Shift + shift, low});
      }
      break;
    }
  }
  std::sort(kept.begin(), kept.end(), [](const TChunk& A, const TChunk& B) { return A.Start() < B.Start(); });
  return kept;
}

void TParallelLayout::Plan(TLinesBuffer& Text, Longint From, Longint RecordFrom) {
  // Once the jobs are void no more results can arrive, so Collect gets all that the old plan
  // finished, in time for KeptChunks to check them against the old snapshot.
  StopJobs();
  Collect();
  FPlanned = true;
  // Workers never touch a canvas: a text whose layout may still ask one for widths stays with the
  // idle layout.
  if (!Enabled() || !Text.UpdateFontInfo(TLinesBuffer::fiAll) || Text.LayoutAsksCanvas()) {
    FChunks.clear();
    return;
  }
  const Longint size = Text.Size();
  std::shared_ptr<const TTextSnapshot> snapshot = Text.Snapshot();
  if (!snapshot) {
    FChunks.clear();
    return;
  }
  // The metrics as they are now, copied once: the jobs read only this copy.
  auto like = std::make_shared<const TSnapshotText>(snapshot, Text);
  FChunks = KeptChunks(*snapshot, *like);
  FSnapshot = snapshot;
  FLike = like;
  FPlanSize = size;
  FChangedFrom = -1;
  const Longint chunkSize = ChunkSizeFor(size - From);
  // With nothing kept and no more than one chunk left, no jobs are submitted.
  if (FChunks.empty() && size - From <= chunkSize) return;
  {
    std::lock_guard<std::mutex> lock(FShared->Mutex);
    FShared->Results.clear();
    FShared->Errors = 0;
  }
  // Jobs for the gaps between the kept chunks, from From on.
  Longint at = From;
  // Only a job starting at From itself has an exact start. With From 0, a kept chunk 3000 to 8000
  // and size 10000, the jobs cover 0 to 3000 (exact) and 8000 to 10000 (not exact).
  bool exact = true;
  for (const TChunk& chunk : FChunks) {
    if (chunk.End() <= at) continue;
    if (chunk.Start() > at) SubmitRange(at, exact, RecordFrom, chunk.Start(), chunkSize);
    at = std::max(at, chunk.End());
    exact = false;
  }
  if (at < size || (at == size && exact)) SubmitRange(at, exact, RecordFrom, size, chunkSize);
}

void TParallelLayout::SubmitRange(Longint From, bool ExactStart, Longint RecordFrom, Longint To,
                                  Longint ChunkSize) {
  std::shared_ptr<TShared> shared = FShared;
  const unsigned generation = shared->Generation.load();
  const std::shared_ptr<const TTextSnapshot> snapshot = FSnapshot;
  const std::shared_ptr<const TSnapshotText> like = FLike;
  // From 0 to 2500 in steps of 1000 gives 0-1000, 1000-2000 and 2000-2500. The second condition
  // lets an empty range still get one job.
  for (Longint start = From; start < To || start == From; start += ChunkSize) {
    TChunkRequest request;
    request.NominalStart = start;
    request.ExactStart = ExactStart && start == From;
    request.EntryRecordFrom = RecordFrom;
    request.NominalEnd = std::min(To, start + ChunkSize);
    request.CheckpointBytes = FOptions.CheckpointBytes;
    std::size_t slot;
    {
      std::lock_guard<std::mutex> lock(shared->Mutex);
      slot = shared->Results.size();
      shared->Results.emplace_back();
    }
    // The job holds all it needs by value or shared pointer and never touches this object. The
    // slot was reserved beforehand and the mutex released, since the job locks it too.
    Scheduler().Submit([shared, snapshot, like, request, generation, slot] {
      const auto cancelled = [&] { return shared->Generation.load(std::memory_order_relaxed) != generation; };
      if (cancelled()) return;
      std::shared_ptr<TChunkResult> result = LayOutChunk(snapshot, *like, request, cancelled);
      std::lock_guard<std::mutex> lock(shared->Mutex);
      // The polling above only saves work; this check decides. StopJobs raises Generation under
      // the same mutex, so once it has returned no outdated result can be stored.
      if (result && shared->Generation.load() == generation && slot < shared->Results.size()) {
        if (result->Error) ++shared->Errors;
        shared->Results[slot] = std::move(result);
        ++shared->Arrived;
      }
    });
    if (start >= To) break;
  }
}

void TParallelLayout::StopJobs() {
  {
    std::lock_guard<std::mutex> lock(FShared->Mutex);
    ++FShared->Generation;
  }
  // Without this test Scheduler() would create a pool merely to empty it.
  if (FOptions.Scheduler || FPool) Scheduler().DropPending();
}

void TParallelLayout::Invalidate(Longint Offset) {
  if (!FPlanned) {
    // Several edits may come before the next Plan; the lowest offset counts, so edits at 500 and
    // then 200 leave 200.
    if (FChangedFrom >= 0) FChangedFrom = std::min(FChangedFrom, std::max<Longint>(0, Offset));
    return;
  }
  // The chunks and their snapshot are kept here, unlike in Cancel, so that the next Plan can reuse
  // what the edit left unchanged.
  Collect();
  StopJobs();
  FPlanned = false;
  FChangedFrom = std::max<Longint>(0, Offset);
}

void TParallelLayout::Cancel() {
  StopJobs();
  FPlanned = false;
  FChunks.clear();
  FSnapshot = nullptr;
  FLike = nullptr;
  FChangedFrom = -1;
  std::lock_guard<std::mutex> lock(FShared->Mutex);
  FShared->Results.clear();
  FShared->Errors = 0;
}

void TParallelLayout::Join() {
  Cancel();
  if (FOptions.Scheduler || FPool) Scheduler().Join();
}

// ---------------------------------------------------------------------------------------------------
// Finished chunks

void TParallelLayout::Collect() {
  if (FShared->Arrived.load() == 0) return;
  std::vector<std::shared_ptr<TChunkResult>> arrived;
  {
    std::lock_guard<std::mutex> lock(FShared->Mutex);
    FShared->Arrived = 0;
    for (auto& result : FShared->Results) {
      // Moving leaves a null slot, so a result is taken once. The slots themselves stay, because
      // running jobs still address theirs by number; unusable results remain for TakeError.
      if (result && result->Usable()) arrived.push_back(std::move(result));
    }
  }
  for (auto& result : arrived) {
    TChunk chunk{std::move(result), 0, 0};
    const auto at = std::lower_bound(FChunks.begin(), FChunks.end(), chunk.Start(),
                                     [](const TChunk& C, Longint S) { return C.Start() < S; });
    FChunks.insert(at, std::move(chunk));
  }
}

// The pointer leads into FChunks, so it holds only until a later call collects or replaces chunks.
const TParallelLayout::TChunk* TParallelLayout::ChunkAt(Longint Pos) {
  if (!FPlanned) return nullptr;
  Collect();
  // Chunks hardly overlap: the one with a checkpoint at Pos starts at or before it, a few back at most.
  auto after = std::upper_bound(FChunks.begin(), FChunks.end(), Pos,
                                [](Longint P, const TChunk& C) { return P < C.Start(); });
  for (int looked = 0; after != FChunks.begin() && looked < 4; ++looked) {
    --after;
    if (after->CheckpointAt(Pos) >= 0) return &*after;
  }
  return nullptr;
}

Longint TParallelLayout::NextCheckpointAfter(Longint Pos) {
  if (!FPlanned) return -1;
  Collect();
  Longint nearest = -1;
  auto after = std::upper_bound(FChunks.begin(), FChunks.end(), Pos,
                                [](Longint P, const TChunk& C) { return P < C.Start(); });
  // The chunk holding Pos, a few before it, and the first one after.
  auto from = after;
  for (int looked = 0; from != FChunks.begin() && looked < 4; ++looked) --from;
  // Chunks may overlap, so the first hit need not be the nearest: up to five chunks are asked and
  // the smallest position wins, or -1 if none has one.
  for (auto it = from; it != FChunks.end() && it <= after; ++it) {
    const long index = it->CheckpointAfter(Pos);
    if (index < 0) continue;
    const Longint at = it->PosOf(static_cast<std::size_t>(index));
    if (nearest < 0 || at < nearest) nearest = at;
  }
  return nearest;
}

std::exception_ptr TParallelLayout::TakeError() {
  if (FShared->Errors.load() == 0) return nullptr;
  std::lock_guard<std::mutex> lock(FShared->Mutex);
  for (auto& result : FShared->Results) {
    if (result && result->Error) {
      std::exception_ptr error = result->Error;
      // Clearing the slot makes each error be reported once; further ones wait for the next calls.
      result = nullptr;
      --FShared->Errors;
      return error;
    }
  }
  return nullptr;
}
