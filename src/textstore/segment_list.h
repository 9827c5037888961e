#pragma once
// A doubly linked list of pieces (stream_segment.h). The list owns its pieces: they leave it only by
// Unlink, by being deleted in a merge, or by Release in Clear. Size() is always the sum of the lengths.
// Inserting a piece that continues its neighbour in the same stream merges the two, so contiguous
// typing or a cut that re-joins two parts of one stream keeps the list short.
#include <memory>

#include "platform/types.h"
#include "textstore/stream_segment.h"

class TSegmentList {
 public:
  TSegmentList() = default;
  // Releases every piece (Clear).
  virtual ~TSegmentList();
  TSegmentList(const TSegmentList&) = delete;
  TSegmentList& operator=(const TSegmentList&) = delete;

  // Releases every piece on behalf of this list; the list becomes empty.
  virtual void Clear();

  // Adds Seg at the end (merging it into the tail when contiguous).
  void Append(std::unique_ptr<TStreamSegment> Seg);
  // Adds Seg at the front (Seg absorbs the old head when contiguous).
  void InsertFirst(std::unique_ptr<TStreamSegment> Seg);
  // Adds Seg right after After (a member; nullptr = at the front), merging it with the following piece
  // and into After when contiguous. A null Seg is ignored.
  void InsertAfter(TStreamSegment* After, std::unique_ptr<TStreamSegment> Seg);
  // Moves all pieces of Source, in order, to right after After (nullptr = at the front); Source is freed.
  void InsertListAfter(TStreamSegment* After, std::unique_ptr<TSegmentList> Source);
  // Takes Seg (a member) out of the list; the result owns it, its links cleared.
  std::unique_ptr<TStreamSegment> Unlink(TStreamSegment* Seg);
  // Seg->Split(Offset), keeping the tail up to date; the result is the piece that starts at Offset of
  // Seg (nullptr when Offset is Seg's end and Seg is the tail). Size() does not change.
  TStreamSegment* SplitAt(TStreamSegment* Seg, Longint Offset);

  TStreamSegment* Head() const { return FHead; }
  TStreamSegment* Tail() const { return FTail; }
  Longint Size() const { return FSize; }
  bool IsEmpty() const { return FHead == nullptr; }
  // Number of pieces (walks the list).
  Longint Count() const;

 protected:
  // InsertAfter; with MergeIntoAfter False, After may not absorb Seg (Seg may still absorb its next).
  void InsertAfterMerging(TStreamSegment* After, std::unique_ptr<TStreamSegment> Seg, bool MergeIntoAfter);

  TStreamSegment* FHead = nullptr;
  TStreamSegment* FTail = nullptr;
  Longint FSize = 0;
};
