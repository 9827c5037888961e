// TTextViewer: the background layout. Idle time lays the text out slice by slice from FLayoutPos:
// counting display lines and pages, listing the hard page break lines, and correcting the numbers of
// the anchors (caret, top line, cursor, selection ends) as it passes them. It is what turns the
// estimates of far jumps into exact line and page numbers.
#include <algorithm>
#include <cmath>
#include <limits>

#include "platform/exceptions.h"

#include "view/busy_scope.h"
#include "view/text_viewer.h"

namespace {

constexpr Byte kLF = 10;

// Holds the re-entrancy guard of LayoutStep for a scope.
class TLayoutLock {
 public:
  explicit TLayoutLock(int& Lock) : FLock(Lock) { ++FLock; }
  ~TLayoutLock() { --FLock; }
  TLayoutLock(const TLayoutLock&) = delete;
  TLayoutLock& operator=(const TLayoutLock&) = delete;

 private:
  int& FLock;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// One slice

void TTextViewer::LayoutStep() {
  if (FLayoutLock > 0 || !CanMeasure()) return;
  TLayoutLock lock(FLayoutLock);
  TLinesBuffer& store = *FTextStore;
  if (FLayoutPos == 0 && FPageList.Empty() && store.IsPageBreak(0)) {
    FPageList.Add(0);
    PageFound();
    FLayoutBreak = bkHard;
  }
  if (FParallel->Enabled() && !FLayoutDone) {
    if (!FParallel->Planned()) FParallel->Plan(store, FLayoutPos, FLayoutRecordFrom);
    if (TakeFinishedChunks()) {
      EstimateLastLine();
      return;
    }
  }
  Longint next = FLayoutPos;
  Longint width = 0;
  Longint count = 0;
  bool ended;
  if (FLayoutAhead) {
    // The slice before measured this line already.
    next = FLayoutNext;
    width = FLayoutWidth;
    count = FLayoutCount;
    ended = FLayoutNextEnded;
  } else {
    ended = store.NextLine(next, width, count);
    if (width > FWrapWidth) UpdateMaxLineWidth(width);
  }
  const auto keepAhead = [&] {
    FLayoutAhead = true;
    FLayoutNext = next;
    FLayoutWidth = width;
    FLayoutCount = count;
    FLayoutNextEnded = ended;
  };
  // No slice while the user drags: the drag's own repainting comes first.
  if ((FState & (stMouseSelect | stDragging)) != 0) {
    keepAhead();
    return;
  }
  const Longint perPage = LinesPerPage();
  // Lines since the last page start, for the soft breaks.
  const Longint base = FPageList.Empty() ? 0 : FPageList.Last();
  Longint sincePageStart = (FLayoutLine - base) % perPage;
  Longint budget = LayoutSliceLines;
  while (budget > 0) {
    // Passing the top line: the caret is usually a window's height below, let this slice reach it.
    if (LayoutAnchorsAt(next, !ended, width, count)) budget -= FVisibleRows;
    if (FRenumberPending && RenumberComplete(next, !ended)) {
      FinishRenumbering();
      if (FLayoutDone) break;
    }
    if (!ended) {
      LayoutReachedEnd();
      break;
    }
    // The line left behind ended in a line feed: a paragraph starts, where walks back begin anyway.
    const bool paragraphEnds = FLayoutBreak != bkHard && FLayoutPos + count < next;
    FLayoutPrev = FLayoutPos;
    FLayoutPos = next;
    ++FLayoutLine;
    if (store.IsPageBreak(FLayoutPos)) {
      FPageList.Add(FLayoutLine);
      PageFound();
      FLayoutBreak = bkHard;
      sincePageStart = 0;
    } else if (++sincePageStart == perPage) {
      PageFound();
      FLayoutBreak = bkSoft;
      sincePageStart = 0;
    } else {
      FLayoutBreak = bkNone;
    }
    if (paragraphEnds) {
      FLayoutRecordFrom = FLayoutPos;
    } else if (FLayoutPos - FLayoutRecordFrom >= TLineStartCache::Spacing) {
      FLineStarts.Add(FLayoutPos);
      FLayoutRecordFrom = FLayoutPos;
    }
    next = FLayoutPos;
    ended = store.NextLine(next, width, count);
    if (width > FWrapWidth) UpdateMaxLineWidth(width);
    --budget;
    // A chunk the workers laid out may be taken from here.
    if (FLayoutPos == FJoinPos) break;
  }
  keepAhead();
  if (!FLayoutDone) EstimateLastLine();
}

// ---------------------------------------------------------------------------------------------------
// Chunks from the workers

Longint TTextViewer::NextAnchorAtOrAfter(Longint Pos) const {
  Longint nearest = std::numeric_limits<Longint>::max();
  for (const Longint anchor : {FCaretLineStart, FTopLineStart, FCurStart, FSelStartOffset, FSelEndOffset}) {
    if (anchor >= Pos) nearest = std::min(nearest, anchor);
  }
  return nearest;
}

bool TTextViewer::TakeFinishedChunks() {
  FJoinPos = -1;
  // A worker's read error is the store's read error, raised where the store's own would be.
  if (const std::exception_ptr error = FParallel->TakeError()) std::rethrow_exception(error);
  bool taken = false;
  for (;;) {
    const TParallelLayout::TChunk* found = FParallel->ChunkAt(FLayoutPos);
    const long from = found != nullptr ? found->CheckpointAt(FLayoutPos) : -1;
    if (from < 0 || found->Result->Checkpoints[static_cast<std::size_t>(from)].RecordFrom + found->Shift !=
                        FLayoutRecordFrom) {
      // Not a state a chunk knows: exact stepping up to the next checkpoint.
      FJoinPos = FParallel->NextCheckpointAfter(FLayoutPos);
      break;
    }
    const TParallelLayout::TChunk chunk = *found;
    // The lines holding an anchor are stepped through exactly, from the checkpoint before it.
    const Longint anchor = NextAnchorAtOrAfter(FLayoutPos);
    const long to = std::max(from, chunk.CheckpointBefore(anchor));
    if (to > from) {
      TakeChunk(chunk, static_cast<std::size_t>(from), static_cast<std::size_t>(to));
      taken = true;
    }
    if (to == from || static_cast<std::size_t>(to) + 1 < chunk.Result->Checkpoints.size()) {
      FJoinPos = FParallel->NextCheckpointAfter(std::max(FLayoutPos, anchor));
      break;
    }
    if (chunk.Result->Last) break;
  }
  return taken;
}

void TTextViewer::TakeChunk(const TParallelLayout::TChunk& Chunk, std::size_t From, std::size_t To) {
  const TChunkResult& result = *Chunk.Result;
  const TChunkCheckpoint& from = result.Checkpoints[From];
  const TChunkCheckpoint& to = result.Checkpoints[To];
  const Longint chunkLine = FLayoutLine - from.Lines;
  const Longint endLine = chunkLine + to.Lines;
  const Longint perPage = LinesPerPage();
  // Pages as the slices would count them: a hard break at every form feed line, a soft one every
  // perPage lines after the last hard one.
  Longint lastHard = FPageList.Empty() ? 0 : FPageList.Last();
  Longint line = FLayoutLine;
  Longint pages = FLayoutPages;
  Longint lastFound = -1;
  const auto softBreaksUpTo = [&](Longint Last) {
    const Longint count = (Last - lastHard) / perPage - (line - lastHard) / perPage;
    if (count > 0) {
      pages += count;
      lastFound = lastHard + (Last - lastHard) / perPage * perPage;
    }
  };
  if (to.Hard > from.Hard) {
    // Up to the first form feed line the count goes on from the layout's state; from there on it is
    // the chunk's own, counted once per chunk.
    softBreaksUpTo(chunkLine + result.HardLines[from.Hard] - 1);
    pages += static_cast<Longint>(to.Hard - from.Hard) + result.SoftBreaksBetweenHard(to.Hard, perPage) -
             result.SoftBreaksBetweenHard(from.Hard + 1, perPage);
    FPageList.AddLines(std::shared_ptr<const std::vector<Longint>>(Chunk.Result, &result.HardLines), from.Hard,
                       to.Hard, chunkLine);
    lastHard = line = lastFound = chunkLine + result.HardLines[to.Hard - 1];
  }
  softBreaksUpTo(endLine);
  if (lastFound >= 0) {
    if (const Longint average = lastFound / pages; average > 0) FAvgLinesPerPage = average;
    // Breaks near the window are drawn at once.
    if (FLayoutLine < FTopLine + FLinesPerPage && endLine >= FTopLine) InvalidateAll();
  }
  if (lastHard == endLine && to.Hard > from.Hard) {
    FLayoutBreak = bkHard;
  } else if (endLine > lastHard && (endLine - lastHard) % perPage == 0) {
    FLayoutBreak = bkSoft;
  } else {
    FLayoutBreak = bkNone;
  }
  for (std::size_t r = from.Records; r < to.Records; ++r) FLineStarts.Add(result.Records[r] + Chunk.Shift);
  Longint widest = From == 0 ? to.WidestSoFar : 0;
  for (std::size_t c = From + 1; c <= To && From > 0; ++c) widest = std::max(widest, result.Checkpoints[c].MaxWidth);
  if (widest > FWrapWidth) UpdateMaxLineWidth(widest);
  FLayoutLine = endLine;
  FLayoutPages = pages;
  FLayoutPos = to.Pos + Chunk.Shift;
  FLayoutPrev = to.Prev + Chunk.Shift;
  FLayoutRecordFrom = to.RecordFrom + Chunk.Shift;
  FLayoutAhead = false;
}

bool TTextViewer::LayoutAnchorsAt(Longint Next, bool IsLast, Longint Width, Longint Count) {
  bool topPassed = false;
  // Whether an offset lies within the line at FLayoutPos (the last line takes everything after it).
  const auto within = [&](Longint Offset) { return Offset >= FLayoutPos && (Offset < Next || IsLast); };
  if (within(FCaretLineStart)) {
    FCaretLineStart = FLayoutPos;
    FCaretLine = FLayoutLine;
    FPageOfCaret = FLayoutPages;
    FCaretLinePage = FLayoutPages;
    // The line numbers the status shows count the hard breaks the layout has listed by now.
    FHardBreaksBefore = FPageList.Count();
    FSectionStartLine = FPageList.Empty() ? 0 : FPageList.Last() + 1;
  }
  if (within(FTopLineStart)) {
    // The window shows the same text; only its numbers were estimates.
    FTopLine += FLayoutLine - FTopAnchorLine;
    FTopLineStart = FLayoutPos;
    FTopAnchorLine = FLayoutLine;
    FTopAnchorPage = FLayoutPages;
    FVertScrollBar->SetPosition(FTopLine);
    topPassed = true;
  }
  if (within(FCurStart)) {
    if (FCurStart != FLayoutPos) {
      // The cursor stood on a line start of other metrics: it takes the layout's line.
      FCurStart = FLayoutPos;
      FCurNext = Next;
      FCurLength = Count;
      FCurWidth = Width;
      FCurPrev = FLayoutPrev;
    }
    FCurLine = FLayoutLine;
    FCurPage = FLayoutPages;
    FCurBreak = FLayoutBreak;
    FCurPageIdx = FPageList.Count() - 1;
  }
  // The selection ends are character positions, not line starts: one on a form feed that ends a line
  // without a line break belongs to that line's end, as the line cursor maps offsets, not to the form
  // feed line that starts there.
  const bool endsAtFormFeed = !IsLast && FLayoutPos + Count == Next && IsFormFeedAt(Next);
  const auto lineBeforeEndsHere = [&] {
    // FLayoutPrev is the line before, unless the layout restarted on this very line.
    const Longint start = FLayoutPrev < FLayoutPos ? FLayoutPrev : PrevLineStart(FLayoutPos);
    Longint next = start;
    Longint width = 0;
    Longint count = 0;
    MeasureLine(next, width, count);
    return next == FLayoutPos && start + count == FLayoutPos;
  };
  const auto holdsPosition = [&](Longint Offset) {
    if (Offset == Next && endsAtFormFeed) return true;
    if (Offset == FLayoutPos && FLayoutPos > 0 && IsFormFeedAt(FLayoutPos) && lineBeforeEndsHere()) {
      return false;
    }
    return within(Offset);
  };
  if (holdsPosition(FSelStartOffset)) {
    FSelStart.Line = FLayoutLine;
    FSelStartPage = FLayoutPages;
  }
  if (holdsPosition(FSelEndOffset)) {
    FSelEnd.Line = FLayoutLine;
    FSelEndPage = FLayoutPages;
  }
  return topPassed;
}

bool TTextViewer::RenumberComplete(Longint Next, bool IsLast) const {
  if (IsLast) return true;
  return FCurStart <= FLayoutPos && FCaretLineStart <= FLayoutPos && FSelEndOffset < Next;
}

void TTextViewer::LayoutReachedEnd() {
  SetLastLine(FLayoutLine);
  FLayoutDone = true;
  FPageCount = FLayoutPages;
  FVertScrollBar->SetPosition(FTopLine);
  if (FRenumberPending) FinishRenumbering();
}

void TTextViewer::FinishRenumbering() {
  FRenumberPending = false;
  FNotifiedLine = -1;
  InvalidateAll();
  UpdateCaretPos();
}

void TTextViewer::PageFound() {
  ++FLayoutPages;
  if (const Longint average = FLayoutLine / FLayoutPages; average > 0) FAvgLinesPerPage = average;
  // A break near the window is drawn at once.
  if (FTopLine <= FLayoutLine && FLayoutLine < FTopLine + FLinesPerPage) InvalidateAll();
}

void TTextViewer::EstimateLastLine() {
  if (FLayoutDone || FLayoutPos <= 0) return;
  const Longint size = GetTextSize();
  const Longint estimate = std::max(
      FLayoutLine, static_cast<Longint>(std::llround(static_cast<long double>(size) / FLayoutPos * FLayoutLine)));
  // The estimate only grows: the scroll range should not shrink under the user while it is refined.
  if (estimate > FLastLine) SetLastLine(estimate);
  FPageCount = std::max(FLayoutPages, FLastLine / LinesPerPage() + 1);
}

void TTextViewer::UpdateMaxLineWidth(Longint Width) {
  if (Width <= FWrapWidth) return;
  FWrapWidth = Width;
  if (FWrapMode != opWrapScreenWidth) HorzScrollBar().SetLimit(Width + FLeftMargin + FCharWidth);
}

// ---------------------------------------------------------------------------------------------------
// Starting and truncating

void TTextViewer::StartLayout() {
  if (FLayoutDone) return;
  if (GetTextSize() == 0) {
    SetLastLine(0);
    FLayoutDone = true;
    FRenumberPending = false;
    FPageCount = 1;
    return;
  }
  LayoutStep();
  EstimateLastLine();
}

void TTextViewer::ResetLayoutToStart() {
  FParallel->Invalidate(0);
  FLayoutPos = 0;
  FLayoutPrev = 0;
  FLayoutLine = 0;
  FLayoutBreak = bkNone;
  FLayoutPages = 1;
  FPageList.Clear();
  FCurPageIdx = -1;
  FLayoutAhead = false;
  FLayoutRecordFrom = 0;
}

void TTextViewer::TruncateLayout(Longint Offset) {
  // Known line starts after a change may have moved with the text.
  FLineStarts.DropFrom(std::max<Longint>(0, Offset));
  LayoutBackTo(Offset);
}

void TTextViewer::LayoutBackTo(Longint Offset) {
  // The line measured ahead may have changed with the text, whatever else holds; so may every chunk.
  FLayoutAhead = false;
  FParallel->Invalidate(Offset);
  if (FLayoutLock > 0) return;
  const Longint size = GetTextSize();
  if (Offset <= 0) {
    ResetLayoutToStart();
  } else {
    if (Offset >= FLayoutPos) {
      // A finished layout stands at the start of the last line: a change on that line (which may now
      // hold line breaks) lays it out again from there.
      if (FLayoutDone && size > 0) FLayoutDone = false;
      return;
    }
    if (!FRenumberPending && FCaretLineStart <= Offset && FCaretLineStart > 0) {
      FLayoutPos = FCaretLineStart;
      FLayoutLine = FCaretLine;
      FLayoutPages = FCaretLinePage;
    } else if (FRenumberPending || Offset < FCurPrev) {
      ResetLayoutToStart();
    } else {
      FLayoutPos = FCurPrev;
      FLayoutLine = std::max<Longint>(0, FCurLine - 1);
      FLayoutPages = FCurBreak != bkNone ? FCurPage - 1 : FCurPage;
    }
    if (FLayoutPos > 0) {
      FPageList.DeleteAfter(FLayoutLine);
      FCurPageIdx = std::min(FCurPageIdx, FPageList.Count() - 1);
      const Longint index = FPageList.Count() - 1;
      FLayoutBreak = BreakKindOf(FLayoutLine, index);
      FLayoutPrev = FLayoutPos;
      FLayoutRecordFrom = FLayoutPos;
    }
  }
  FLayoutDone = size == 0;
  FRenumberPending = size != 0;
}

void TTextViewer::RestartLayout() {
  FLayoutDone = false;
  ResetLineCursor();
  StartLayout();
}

// ---------------------------------------------------------------------------------------------------
// Idle time and pages

void TTextViewer::IdleHandler(TApplication& Sender, bool& Done) {
  // Nothing can be laid out without font information, and nothing is while the user drags.
  const bool canRun = CanMeasure() && (FState & (stMouseSelect | stDragging | stBusy)) == 0;
  if ((FRenumberPending || !FLayoutDone) && canRun) {
    LayoutStep();
    if (FLayoutDone && !FRenumberPending) CaretMoved();
    Done = false;
  } else {
    Done = true;
  }
  if (FCaretCol != FNotifiedCol || FCaretLine != FNotifiedLine) {
    FNotifiedCol = FCaretCol;
    FNotifiedLine = FCaretLine;
    CaretMoved();
  }
  if (FSavedIdle) {
    bool otherDone = true;
    FSavedIdle(Sender, otherDone);
    Done = Done && otherDone;
  }
}

Longint TTextViewer::PageStartLine(Longint Page) {
  {
    TBusyScope busy(*this, FPageCount);
    while (!FLayoutDone && FLayoutPages <= Page) {
      const Longint before = FLayoutPos;
      LayoutStep();
      if (!ContinueWork(FLayoutPages)) break;
      if (FLayoutPos == before && !FLayoutDone) break;  // no progress possible
    }
    Longint steps = 0;
    const auto keepGoing = [&] {
      return ++steps % WalkProgressLines != 0 || ContinueWorkKeepingCursor(FLayoutPages);
    };
    while (FCurPage >= Page && keepGoing() && LineCursorPrev()) {
    }
    while (FCurPage < Page && keepGoing() && LineCursorNext()) {
    }
  }
  return FCurLine;
}
