#pragma once
// The chunks the workers lay out ahead of the idle layout, from one snapshot of the text: planned
// from a line start to the text's end, submitted in text order to a scheduler, their results kept
// for the idle layout to take (text_layout.cpp).
//
// A change of the text or of its metrics makes the plan stale (Invalidate): the jobs that run stop at
// their next check (every checkpoint, 64 KiB by default) and their results are never seen. The next
// Plan keeps what it can of the chunks laid out before: a chunk, or the part of one from a checkpoint
// on, whose bytes the new snapshot still holds as the same ranges of the same file (before the change
// at the same place, after it shifted by the change in size), when the metrics are the same. Only the
// rest is laid out again. The idle layout takes a kept chunk only where its own state agrees with
// the chunk's, so a kept chunk never changes a number.
//
// Threads: everything here is the main thread's; jobs only read the snapshot and a copy of the
// metrics made at Plan, and hand their result over under the mutex.
#include <atomic>
#include <exception>
#include <memory>
#include <mutex>
#include <string>
#include <vector>

#include "view/chunk_layout.h"
#include "view/layout_scheduler.h"

class TTextSnapshot;
class TSnapshotText;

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

  // A finished chunk in the text as it is now: its positions plus Shift, from checkpoint First on.
  struct TChunk {
    std::shared_ptr<const TChunkResult> Result;
    Longint Shift = 0;
    std::size_t First = 0;
    Longint Start() const { return Result->Checkpoints[First].Pos + Shift; }
    Longint End() const { return Result->End + Shift; }
    Longint LastCheckpoint() const { return Result->Checkpoints.back().Pos + Shift; }
    // The index of the checkpoint at Pos (from First on, before the last), or -1.
    long CheckpointAt(Longint Pos) const;
    // The index of the first checkpoint after Pos, or -1; of the last one before Pos (at least First).
    long CheckpointAfter(Longint Pos) const;
    long CheckpointBefore(Longint Pos) const;
    Longint PosOf(std::size_t Index) const { return Result->Checkpoints[Index].Pos + Shift; }
  };

  TParallelLayout();
  ~TParallelLayout();
  TParallelLayout(const TParallelLayout&) = delete;
  TParallelLayout& operator=(const TParallelLayout&) = delete;

  // Drops everything and takes the new options for the next plan.
  void SetOptions(TOptions Options);
  const TOptions& Options() const { return FOptions; }
  bool Enabled() const { return FOptions.Threads > 1 || FOptions.Scheduler != nullptr; }

  // Plans the chunks from From (a display line start, where the idle layout records known line starts
  // from RecordFrom on) to the end of Text's text, keeping what the last plan's chunks still hold.
  // Nothing when parallel layout is off, Text cannot give a snapshot or has no font information, or a
  // text without kept chunks gives fewer than two.
  void Plan(TLinesBuffer& Text, Longint From, Longint RecordFrom);
  bool Planned() const { return FPlanned; }
  // The text changed from Offset on (0 also for a change of its metrics): the plan is stale. Never
  // waits.
  void Invalidate(Longint Offset);
  // Drops every chunk, kept ones too. Never waits.
  void Cancel();
  // Cancel, then waits until no job runs (before the text or its file goes away).
  void Join();

  // A finished chunk with a checkpoint at Pos, or nullptr.
  const TChunk* ChunkAt(Longint Pos);
  // The first checkpoint of a finished chunk after Pos, or -1.
  Longint NextCheckpointAfter(Longint Pos);
  // A read error a chunk met and nobody heard of yet (nullptr when none); it is handed out once.
  std::exception_ptr TakeError();

 private:
  struct TShared {
    std::mutex Mutex;
    std::atomic<unsigned> Generation{0};
    std::vector<std::shared_ptr<TChunkResult>> Results;  // by job; taken by Collect
    std::atomic<std::size_t> Arrived{0};                  // results not taken yet
    std::atomic<std::size_t> Errors{0};                   // read errors not handed out yet
  };
  TLayoutScheduler& Scheduler();
  Longint ChunkSizeFor(Longint Remaining) const;
  // The chunks of the last plan that the new snapshot still holds, shifted.
  std::vector<TChunk> KeptChunks(const TTextSnapshot& Snapshot, const TSnapshotText& Like) const;
  // Submits jobs for From .. To (To: a kept chunk's start, or the text's size).
  void SubmitRange(Longint From, bool ExactStart, Longint RecordFrom, Longint To, Longint ChunkSize);
  // Moves finished job results into FChunks.
  void Collect();
  void StopJobs();

  TOptions FOptions;
  std::unique_ptr<TThreadPoolScheduler> FPool;
  std::shared_ptr<TShared> FShared = std::make_shared<TShared>();
  bool FPlanned = false;
  // Finished chunks in the order of their starts (current positions).
  std::vector<TChunk> FChunks;
  // What the current plan was made from, and the change since: the lowest position changed and the
  // text's size at the plan.
  std::shared_ptr<const TTextSnapshot> FSnapshot;
  std::shared_ptr<const TSnapshotText> FLike;
  Longint FPlanSize = 0;
  Longint FChangedFrom = -1;
};
