/*
 * Keeps a doubly linked chain of text segments together with the sum of their lengths. Each
 * insertion first lets the new segment absorb its successor and then, where allowed, lets the
 * predecessor absorb the result, so a segment passed in may not survive as a node of its own. The
 * list owns its nodes: insertion takes ownership, Unlink hands it back, and Clear releases what is
 * left.
 */
#include "textstore/segment_list.h"

TSegmentList::~TSegmentList() { TSegmentList::Clear(); }

void TSegmentList::Clear() {
  while (FHead != nullptr) {
    TStreamSegment* seg = FHead;
    FHead = seg->FNext;
    if (FHead != nullptr) FHead->FPrev = nullptr;
    // The segment is fully detached, and FHead already moved on, before Release, after which it is
    // not touched again.
    seg->FPrev = seg->FNext = nullptr;
    seg->Release(this);
  }
  FTail = nullptr;
  FSize = 0;
}

Longint TSegmentList::Count() const {
  Longint n = 0;
  for (TStreamSegment* s = FHead; s != nullptr; s = s->FNext) ++n;
  return n;
}

void TSegmentList::Append(std::unique_ptr<TStreamSegment> Seg) {
  if (Seg == nullptr) return;
  if (FHead == nullptr) {
    Seg->FPrev = Seg->FNext = nullptr;
    FSize = Seg->FLength;
    FHead = FTail = Seg.release();
    return;
  }
  InsertAfter(FTail, std::move(Seg));
}

void TSegmentList::InsertFirst(std::unique_ptr<TStreamSegment> Seg) {
  if (Seg == nullptr) return;
  TStreamSegment* seg = Seg.release();
  FSize += seg->FLength;
  if (FHead == nullptr) {
    FTail = seg;
    seg->FNext = nullptr;
  } else {
    TStreamSegment* oldHead = FHead;
    // Read before Merge, because oldHead is not used once it has been absorbed.
    TStreamSegment* afterHead = oldHead->FNext;
    if (seg->Merge(oldHead)) {
      seg->FNext = afterHead;
      if (afterHead != nullptr)
        afterHead->FPrev = seg;
      else
        FTail = seg;
    } else {
      seg->FNext = oldHead;
      oldHead->FPrev = seg;
    }
  }
  seg->FPrev = nullptr;
  FHead = seg;
}

void TSegmentList::InsertAfter(TStreamSegment* After, std::unique_ptr<TStreamSegment> Seg) {
  InsertAfterMerging(After, std::move(Seg), true);
}

void TSegmentList::InsertAfterMerging(TStreamSegment* After, std::unique_ptr<TStreamSegment> Seg,
                                           bool MergeIntoAfter) {
  if (Seg == nullptr) return;
  if (After == nullptr) {
    InsertFirst(std::move(Seg));
    return;
  }
  TStreamSegment* seg = Seg.release();
  // Counted once, before any merging: a merge only moves length between segments, so the total
  // holds whichever way they join.
  FSize += seg->FLength;
  if (TStreamSegment* next = After->FNext; next != nullptr) {
    TStreamSegment* afterNext = next->FNext;
    if (seg->Merge(next)) {
      After->FNext = afterNext;
      if (afterNext != nullptr)
        afterNext->FPrev = After;
      else
        FTail = After;
    }
  }
  // If After absorbs seg, the links are already right: After points at whatever follows seg, and
  // FTail was corrected above.
  if (MergeIntoAfter && After->Merge(seg)) return;
  seg->FPrev = After;
  seg->FNext = After->FNext;
  if (seg->FNext != nullptr)
    seg->FNext->FPrev = seg;
  else
    FTail = seg;
  After->FNext = seg;
}

void TSegmentList::InsertListAfter(TStreamSegment* After, std::unique_ptr<TSegmentList> Source) {
  if (Source == nullptr) return;
  // Taking the pieces from the tail and inserting each right after After keeps their order. Only the
  // last one moved (Source's head) may be absorbed by After: an earlier one would end up in front of
  // pieces that belong before it.
  while (Source->FTail != nullptr) {
    std::unique_ptr<TStreamSegment> seg = Source->Unlink(Source->FTail);
    // With A, B, C going after X, the chain grows X C, X B C, X A B C. FTail is null here only
    // once A has been unlinked.
    InsertAfterMerging(After, std::move(seg), Source->FTail == nullptr);
  }
}

std::unique_ptr<TStreamSegment> TSegmentList::Unlink(TStreamSegment* Seg) {
  if (Seg->FPrev != nullptr) Seg->FPrev->FNext = Seg->FNext;
  if (Seg->FNext != nullptr) Seg->FNext->FPrev = Seg->FPrev;
  if (Seg == FHead) FHead = Seg->FNext;
  // Relies on FHead being updated first: removing the only segment leaves both ends null.
  if (Seg == FTail) FTail = Seg->FPrev != nullptr ? Seg->FPrev : FHead;
  Seg->FPrev = Seg->FNext = nullptr;
  FSize -= Seg->FLength;
  return std::unique_ptr<TStreamSegment>(Seg);
}

// Only FTail is adjusted here, when the tail was split and a different segment came back; FSize
// stays as it is.
TStreamSegment* TSegmentList::SplitAt(TStreamSegment* Seg, Longint Offset) {
  TStreamSegment* result = Seg->Split(Offset);
  if (Seg == FTail && result != nullptr && result != Seg) FTail = result;
  return result;
}
