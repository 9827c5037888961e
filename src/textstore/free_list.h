#pragma once
// Hands out byte ranges of one stream and takes them back. The list's own pieces are the free ranges,
// sorted by start and coalesced when neighbouring; FEnd is the end of the part ever handed out (it
// shrinks when the last range comes back). TMemoryBuffer is the free list over a memory stream that
// holds every inserted byte of a text: freed ranges are overwritten by later insertions first-fit, so
// the stream does not grow on repeated insert, delete and undo cycles.
#include <memory>

#include "platform/memory_stream.h"
#include "textstore/segment_list.h"

class TFreeList : public TSegmentList {
 public:
  // Takes ownership of AStream (may be null: nothing can be allocated).
  explicit TFreeList(std::unique_ptr<TStream> AStream);
  // Frees the stream and the free ranges.
  ~TFreeList() override;

  // A range of Size bytes: the first free range that is big enough (its rest stays free), else a new
  // range at FEnd. nullptr without a stream or for Size <= 0.
  std::unique_ptr<TAllocatedSegment> Allocate(Longint Size);
  // Takes a range back: it joins the free ranges in order and coalesces with its neighbours, or, when
  // it ends at FEnd and no free range follows it, lowers FEnd.
  void ReleaseSegment(std::unique_ptr<TAllocatedSegment> Seg);

  TStream* Stream() const { return FStream.get(); }
  Longint End() const { return FEnd; }

 protected:
  std::unique_ptr<TStream> FStream;
  Longint FEnd = 0;
};

class TMemoryBuffer : public TFreeList {
 public:
  // Over a new, empty memory stream.
  TMemoryBuffer();

  // Allocates Count bytes and writes Buffer there; the result is the piece over them (nullptr for
  // Count <= 0).
  std::unique_ptr<TAllocatedSegment> Store(const void* Buffer, Longint Count);
};
