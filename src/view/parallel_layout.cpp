#include "view/parallel_layout.h"

#include <algorithm>

#include "textstore/text_snapshot.h"

TParallelLayout::~TParallelLayout() { Join(); }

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
  return std::clamp(Remaining / (4 * std::max(1, FOptions.Threads)), MinChunkSize, MaxChunkSize);
}

void TParallelLayout::Plan(TLinesBuffer& Text, Longint From, Longint RecordFrom) {
  Cancel();
  FPlanned = true;
  if (!Enabled()) return;
  const Longint size = Text.Size();
  const Longint chunk = ChunkSizeFor(size - From);
  if (size - From <= chunk || !Text.UpdateFontInfo(TLinesBuffer::fiAll)) return;
  std::shared_ptr<const TTextSnapshot> snapshot = Text.Snapshot();
  if (!snapshot) return;
  // The metrics as they are now, copied once: the jobs read only this copy.
  auto like = std::make_shared<const TSnapshotText>(snapshot, Text);
  FFrom = From;
  FChunkSize = chunk;
  const auto count = static_cast<std::size_t>((size - From + chunk - 1) / chunk);
  std::shared_ptr<TShared> shared = FShared;
  const unsigned generation = shared->Generation.load();
  {
    std::lock_guard<std::mutex> lock(shared->Mutex);
    shared->Results.assign(count, nullptr);
  }
  for (std::size_t i = 0; i < count; ++i) {
    TChunkRequest request;
    request.NominalStart = From + static_cast<Longint>(i) * chunk;
    request.ExactStart = i == 0;
    request.EntryRecordFrom = RecordFrom;
    request.NominalEnd = std::min(size, request.NominalStart + chunk);
    request.CheckpointBytes = FOptions.CheckpointBytes;
    Scheduler().Submit([shared, snapshot, like, request, generation, i] {
      const auto cancelled = [&] { return shared->Generation.load(std::memory_order_relaxed) != generation; };
      if (cancelled()) return;
      std::shared_ptr<TChunkResult> result = LayOutChunk(snapshot, *like, request, cancelled);
      std::lock_guard<std::mutex> lock(shared->Mutex);
      if (result && shared->Generation.load() == generation && i < shared->Results.size()) {
        shared->Results[i] = std::move(result);
      }
    });
  }
}

void TParallelLayout::Cancel() {
  FPlanned = false;
  {
    std::lock_guard<std::mutex> lock(FShared->Mutex);
    ++FShared->Generation;
    FShared->Results.clear();
  }
  if (FOptions.Scheduler || FPool) Scheduler().DropPending();
}

void TParallelLayout::Join() {
  Cancel();
  if (FOptions.Scheduler || FPool) Scheduler().Join();
}

std::shared_ptr<const TChunkResult> TParallelLayout::FinishedAt(Longint Pos) {
  if (!FPlanned || Pos < FFrom || FChunkSize <= 0) return nullptr;
  std::lock_guard<std::mutex> lock(FShared->Mutex);
  const auto& results = FShared->Results;
  if (results.empty()) return nullptr;
  // A chunk starts at or after its nominal start: the one holding Pos is this one or one before.
  auto index = static_cast<std::size_t>(std::min<Longint>((Pos - FFrom) / FChunkSize,
                                                          static_cast<Longint>(results.size()) - 1));
  for (;; --index) {
    const std::shared_ptr<const TChunkResult>& result = results[index];
    if (result && result->Usable() && result->Start <= Pos) {
      const bool holds = Pos < result->End || (result->Last && Pos <= result->Checkpoints.back().Pos);
      return holds ? result : nullptr;
    }
    if (index == 0) return nullptr;
  }
}

Longint TParallelLayout::FinishedStartAfter(Longint Pos) {
  if (!FPlanned || FChunkSize <= 0) return -1;
  std::lock_guard<std::mutex> lock(FShared->Mutex);
  const auto& results = FShared->Results;
  const auto first = static_cast<std::size_t>(std::max<Longint>(0, (Pos - FFrom) / FChunkSize));
  for (std::size_t i = first; i < results.size(); ++i) {
    if (results[i] && results[i]->Usable() && results[i]->Start > Pos) return results[i]->Start;
  }
  return -1;
}

std::string TParallelLayout::TakeError() {
  std::lock_guard<std::mutex> lock(FShared->Mutex);
  for (auto& result : FShared->Results) {
    if (result && !result->Error.empty()) {
      std::string error = result->Error;
      result = nullptr;
      return error;
    }
  }
  return {};
}
