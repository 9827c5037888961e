#pragma once
// One piece of the text: a byte range of some stream. Pieces are linked into a segment list
// (segment_list.h) through their own FPrev/FNext links; the list owns the pieces it links.
#include <memory>

#include "platform/stream.h"
#include "platform/types.h"

class TSegmentList;
class TFreeList;

class TStreamSegment {
 public:
  // A new unlinked piece of ALength bytes at AStart of AStream (not owned).
  TStreamSegment(TStream* AStream, Longint AStart, Longint ALength);
  virtual ~TStreamSegment() = default;
  TStreamSegment(const TStreamSegment&) = delete;
  TStreamSegment& operator=(const TStreamSegment&) = delete;

  // A new unlinked piece of the same class over the same range (and owner).
  virtual std::unique_ptr<TStreamSegment> Clone() const;
  // Gives the piece up on behalf of AList. Consumes the piece: it must not be used afterwards. A plain
  // piece is freed; an allocated piece goes back to its free list (see TAllocatedSegment).
  virtual void Release(TSegmentList* AList);

  // Absorbs ANext when ANext directly continues this piece in the same stream: this piece grows by
  // ANext's length, ANext is deleted and the result is True. Links are not touched; callers relink.
  bool Merge(TStreamSegment* ANext);
  // Reads Count bytes at Offset within the piece into Buffer; the result is the number of bytes read
  // (fewer only when the stream ends early).
  Longint ReadData(void* Buffer, Longint Offset, Longint Count);
  // Makes a piece start at Offset. Offset <= 0: the result is this piece. Offset >= FLength: the result
  // is the next piece (nullptr at the tail) and nothing changes. Otherwise the piece is cut in two, the
  // second part is linked right after this one and is the result.
  TStreamSegment* Split(Longint Offset);
  // Whether reading the piece reads Stream, directly or through the pieces a run of replacements
  // keeps (replacement_run.h).
  virtual bool ReadsStream(const TStream* Stream) const { return FStream == Stream; }
  // Makes the piece (and every piece it reads through) read To wherever it read From.
  virtual void MoveStream(const TStream* From, TStream* To) {
    if (FStream == From) FStream = To;
  }

  TStream* FStream;
  Longint FStart;
  Longint FLength;
  TStreamSegment* FPrev = nullptr;
  TStreamSegment* FNext = nullptr;
};

// A piece whose range was handed out by a free list (in practice the memory buffer of inserted text).
class TAllocatedSegment : public TStreamSegment {
 public:
  TAllocatedSegment(TStream* AStream, Longint AStart, Longint ALength, TFreeList* AOwner);

  std::unique_ptr<TStreamSegment> Clone() const override;
  // On behalf of its owner the piece is freed; on behalf of any other list its range returns to the
  // owner's free ranges.
  void Release(TSegmentList* AList) override;

  TFreeList* FOwner;
};
