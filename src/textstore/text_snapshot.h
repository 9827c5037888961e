#pragma once
// An immutable copy of where a text's bytes lie, for layout on other threads: the pieces that come
// from the opened file (read with pread through a descriptor of its own, so closing or saving the
// text never pulls the file away from a reader), and the ranges that edits put in memory, which only
// the main thread may read. TSnapshotText is a store over it: the same scanner (NextLine and all
// under it) runs on it, with width and tab tables copied from the text's store (TakeMetricsOf), so
// that it never touches a canvas.
//
// Thread safety: a snapshot is never changed after it is made; any number of TSnapshotText objects on
// any threads may read one snapshot. A TSnapshotText itself belongs to one thread.
#include <memory>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file_identity.h"
#include "textstore/lines_buffer.h"

class TFileStream;

// A range of the snapshot that edits put in memory was asked for: only the main thread may lay it out.
KORVEL_DECLARE_EXCEPTION(EEditedText, Exception);

class TTextSnapshot {
 public:
  // Text positions From .. From + Length - 1 are the file's bytes at FileOffset, or (InFile False)
  // edited bytes held in memory.
  struct TPiece {
    Longint From;
    Longint Length;
    Longint FileOffset;
    bool InFile;
  };

  // A snapshot of Pieces (in text order, without gaps) over File, whose descriptor is duplicated and
  // whose guarded identity (else its identity now) reads are checked against; without a usable
  // descriptor every file piece reads as an error. OEMConvert as the store's: file bytes are converted
  // from OEM to ANSI as they are read.
  TTextSnapshot(const TFileStream& File, std::vector<TPiece> Pieces, bool OEMConvert);
  ~TTextSnapshot();
  TTextSnapshot(const TTextSnapshot&) = delete;
  TTextSnapshot& operator=(const TTextSnapshot&) = delete;

  Longint Size() const { return FSize; }
  // Whether From .. To - 1 holds edited bytes.
  bool HoldsEditsIn(Longint From, Longint To) const;
  // Whether Count bytes at Pos of this snapshot are the same bytes of the same file as Count bytes at
  // OldPos of Old (an earlier snapshot of the same store): the same file, opened the same way, read
  // through pieces that name the same file ranges. Edited bytes never compare the same.
  bool SameBytes(Longint Pos, const TTextSnapshot& Old, Longint OldPos, Longint Count) const;
  // Reads Count bytes at Pos (inside the text) into Buffer. EEditedText for edited bytes;
  // EFileChangedError ("NAME was changed by another program") when the file is no longer what the
  // text was read from, EReadError when it cannot be read or ends early, with the file stream's
  // messages.
  void Read(Longint Pos, char* Buffer, Longint Count) const;

 private:
  // The index of the piece holding Pos.
  std::size_t PieceAt(Longint Pos) const;
  void CheckFileUnchanged() const;

  int FHandle = -1;
  std::string FFileName;
  std::vector<TPiece> FPieces;
  Longint FSize = 0;
  bool FOEMConvert = false;
  // The file's identity the reads are checked against.
  TFileIdentity FIdentity;
};

// A read-only store over a snapshot, measuring with copied tables (see TakeMetricsOf). Reads in
// blocks of BlockSize bytes.
class TSnapshotText : public TLinesBuffer {
 public:
  static constexpr Longint BlockSize = 65536;

  // Measures as Like does (its font information must be valid); Snapshot must not be null.
  TSnapshotText(std::shared_ptr<const TTextSnapshot> Snapshot, const TLinesBuffer& Like);

  char* GetCharPtr(Longint Pos) override;

 private:
  std::shared_ptr<const TTextSnapshot> FSnapshot;
  std::vector<char> FBlock;
  Longint FBlockPos = -1;
  Longint FBlockCount = 0;
};
