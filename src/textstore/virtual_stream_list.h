#pragma once
// The document as a piece list with a cursor. Use: Seek to a position, then one of Read, CopyTo,
// Extract, InsertSegment, InsertList; each leaves the cursor at a defined place (see below). Seeks walk
// from the current piece, so nearby positions are cheap. Positions are 0 .. Size().
#include <memory>

#include "platform/stream.h"
#include "textstore/segment_list.h"

class TVirtualStreamList : public TSegmentList {
 public:
  // Empties the list; the cursor goes to 0.
  void Clear() override;

  // Places the cursor at Pos (0 .. Size()). On the boundary of two pieces it lands at offset 0 of the
  // later one; at Size() at the end of the tail. An empty list accepts only 0 (else InternalError "Non-zero
  // seek on empty list"); any other position outside the text gives InternalError "Internal Seek Error".
  void Seek(Longint Pos);
  // Reads Count bytes at the cursor into Buffer and moves the cursor past them; the result is Count
  // (0 for Count <= 0). More than the bytes after the cursor raises EReadError "Read beyond End of Virtual
  // Stream" before anything is read.
  Longint Read(void* Buffer, Longint Count);
  // Copies Count bytes at the cursor to Dest's position (raw bytes, written in blocks of up to 1 MiB)
  // and moves the cursor past them; more than the bytes after the cursor raises EReadError as Read
  // does, before anything is written.
  void CopyTo(TStream& Dest, Longint Count);
  // Cuts up to Count bytes at the cursor out of the text; the result holds them in order. The cursor
  // stays at the cut; pieces that become neighbours and are contiguous in one stream are joined.
  std::unique_ptr<TSegmentList> Extract(Longint Count);
  // Makes Seg part of the text at the cursor; the cursor ends just after it. A piece of length <= 0 is
  // released instead.
  void InsertSegment(std::unique_ptr<TStreamSegment> Seg);
  // Moves all pieces of List into the text at the cursor, in order; the cursor ends just after them.
  // List is consumed in every case.
  void InsertList(std::unique_ptr<TSegmentList> List);

  // The cursor's text position.
  Longint Position() const { return FCurrentStart + FOffset; }
  TStreamSegment* Current() const { return FCurrent; }
  Longint CurrentStart() const { return FCurrentStart; }
  Longint Offset() const { return FOffset; }

 private:
  void MoveToNextSegment();
  void PlaceAtTail();
  void CheckReadable(Longint Count) const;

  TStreamSegment* FCurrent = nullptr;
  Longint FCurrentStart = 0;
  Longint FOffset = 0;
};
