#pragma once
// The chunks the workers lay out ahead of the idle layout, from one snapshot of the text: planned
// from a line start to the text's end, submitted in text order to a scheduler, their results kept
// for the idle layout to take (text_layout.cpp). Cancel drops them all: every job started before
// stops at its next check (every checkpoint, 64 KiB by default) and its result is never seen.
//
// Threads: Plan, Cancel, Join and the lookups are the main thread's; jobs only read the snapshot and
// a copy of the metrics made at Plan, and hand their result over under the mutex.
#include <atomic>
#include <memory>
#include <mutex>
#include <vector>

#include "view/chunk_layout.h"
#include "view/layout_scheduler.h"

class TTextSnapshot;

class TParallelLayout {
 public:
  // Chunk size when none is set: about 16 MiB, smaller for a text that would give a thread fewer
  // than four chunks (never under 1 MiB).
  static constexpr Longint MaxChunkSize = Longint{16} << 20;
  static constexpr Longint MinChunkSize = Longint{1} << 20;

  struct TOptions {
    int Threads = 1;              // 1: no parallel layout
    Longint ChunkSize = 0;        // 0: automatic
    Longint CheckpointBytes = 65536;
    // Replaces the thread pool (tests run chunks in an order of their own).
    std::shared_ptr<TLayoutScheduler> Scheduler;
  };

  TParallelLayout() = default;
  ~TParallelLayout();
  TParallelLayout(const TParallelLayout&) = delete;
  TParallelLayout& operator=(const TParallelLayout&) = delete;

  // Cancels what runs and takes the new options for the next plan.
  void SetOptions(TOptions Options);
  const TOptions& Options() const { return FOptions; }
  bool Enabled() const { return FOptions.Threads > 1 || FOptions.Scheduler != nullptr; }

  // Plans the chunks from From (a display line start, where the idle layout records known line starts
  // from RecordFrom on) to the end of Text's text. Nothing when parallel layout is off, the text gives
  // fewer than two chunks, Text cannot give a snapshot or has no font information.
  void Plan(TLinesBuffer& Text, Longint From, Longint RecordFrom);
  bool Planned() const { return FPlanned; }
  // Drops every chunk; results that come in later are thrown away. Never waits.
  void Cancel();
  // Cancel, then waits until no job runs (before the text or its file goes away).
  void Join();

  // The finished, usable chunk whose lines hold Pos (Start <= Pos < End; the last one up to its last
  // line's start), or nullptr.
  std::shared_ptr<const TChunkResult> FinishedAt(Longint Pos);
  // The first finished chunk's start after Pos, or -1.
  Longint FinishedStartAfter(Longint Pos);
  // A read error a chunk met and nobody heard of yet ("" when none); it is handed out once.
  std::string TakeError();

 private:
  struct TShared {
    std::mutex Mutex;
    std::atomic<unsigned> Generation{0};
    std::vector<std::shared_ptr<const TChunkResult>> Results;  // by chunk index
  };
  TLayoutScheduler& Scheduler();
  Longint ChunkSizeFor(Longint Remaining) const;

  TOptions FOptions;
  std::unique_ptr<TThreadPoolScheduler> FPool;
  std::shared_ptr<TShared> FShared = std::make_shared<TShared>();
  bool FPlanned = false;
  Longint FFrom = 0;
  Longint FChunkSize = 0;
};
