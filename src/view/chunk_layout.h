#pragma once
// One chunk of the parallel layout: display lines laid out from a chunk's start to its end on any
// thread, counted as the background layout (text_layout.cpp) counts them, and handed back as what
// the idle layout needs to move over the chunk in one step: the line count, the form feed lines, the
// line starts to record, and checkpoints where it may also stop inside the chunk.
//
// Chunks start after a line feed or a form feed, where a display line starts in every wrap mode, so
// a chunk's lines depend on its own bytes and the metrics alone. What does depend on the lines before
// the chunk is left out (page numbers, soft page breaks: the idle layout computes them when it takes
// the chunk) or assumed (where known line starts are next recorded; the idle layout takes a checkpoint
// only where its own state agrees).
#include <cstddef>
#include <exception>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "platform/types.h"

class TLinesBuffer;
class TTextSnapshot;

// The layout's state at a display line start inside a chunk.
struct TChunkCheckpoint {
  Longint Pos = 0;         // the line start
  Longint Lines = 0;       // display lines from the chunk's start up to Pos
  Longint Prev = 0;        // start of the line before Pos (Pos itself at the chunk's start)
  Longint RecordFrom = 0;  // where the layout may next record a known line start
  std::size_t Hard = 0;     // entries of HardLines up to Pos
  std::size_t Records = 0;  // entries of Records up to Pos
  Longint MaxWidth = 0;     // the widest line between the checkpoint before and this one
  Longint WidestSoFar = 0;  // the widest line between the chunk's start and this checkpoint
};

struct TChunkResult {
  Longint Start = 0;
  Longint End = 0;    // the next chunk's start; the text's size for the last chunk
  bool Last = false;  // the chunk holds the text's last line (its last checkpoint starts it)
  // The form feed lines, as display lines from the chunk's start (the first line after the start is 1).
  std::vector<Longint> HardLines;
  // The known line starts the layout records on the way (TLineStartCache).
  std::vector<Longint> Records;
  // Ascending; the first at Start, the last at End (at the last line's start for the last chunk).
  std::vector<TChunkCheckpoint> Checkpoints;
  // Not laid out: the chunk holds edited text (the main thread lays it out), or reading failed.
  bool Edited = false;
  std::exception_ptr Error;

  // The soft page breaks the idle layout counts between the form feed lines HardLines[0] and
  // HardLines[K - 1] with PerPage lines a page (0 for K <= 1). Made on first use for a
  // PerPage and kept, so a chunk taken again after an edit costs no walk over its form feeds; the main
  // thread's only (the result is no longer a worker's).
  Longint SoftBreaksBetweenHard(std::size_t K, Longint PerPage) const;

  bool Usable() const { return !Edited && !Error && !Checkpoints.empty(); }
  // The index of the checkpoint at Pos, or -1.
  long CheckpointAt(Longint Pos) const;
  // The index of the first checkpoint after Pos, or -1.
  long CheckpointAfter(Longint Pos) const;
  // The index of the last checkpoint before Pos, or -1.
  long CheckpointBefore(Longint Pos) const;

 private:
  mutable Longint FSoftPerPage = 0;
  mutable std::vector<Longint> FSoftBefore;
};

// The chunk boundary at or after Pos in Text: the first position from Pos on that follows a line
// feed or a form feed (0 for Pos <= 0), else the text's size.
Longint ChunkBoundary(TLinesBuffer& Text, Longint Pos);

struct TChunkRequest {
  Longint NominalStart = 0;  // the chunk starts at the boundary at or after it ...
  bool ExactStart = false;   // ... or exactly there (a line start of the idle layout)
  Longint EntryRecordFrom = 0;  // with ExactStart: the idle layout's record position there
  Longint NominalEnd = 0;    // the chunk ends at the boundary at or after it
  Longint CheckpointBytes = 65536;
};

// Lays out one chunk of Snapshot, measuring as Like does (a store with copied metrics, never changed
// while chunks are laid out). Cancelled is asked every CheckpointBytes; when it answers True the result
// is nullptr. Errors are kept in the result, never raised.
std::shared_ptr<TChunkResult> LayOutChunk(const std::shared_ptr<const TTextSnapshot>& Snapshot,
                                          const TLinesBuffer& Like, const TChunkRequest& Request,
                                          const std::function<bool()>& Cancelled);
