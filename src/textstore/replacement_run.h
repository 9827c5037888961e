#pragma once
// A stretch of the text with replacements in it, held without copying the bytes it keeps, so that a
// Replace All over a big file costs the places of its matches and the replacement bytes, not a copy of
// the text between them. The stretch as it was is read through its source pieces; they read only
// streams that never change while the text lives (the opened file, older runs, or the run's own copies
// of typed bytes), as the store hands them out (TEditStream::LastingPieces).
//
// Positions: a replacement's Pos and Count are in the stretch as it was (0 .. the sources' size); the
// run's own positions (Read, GetSize) are those of the stretch with its replacements made. A stretch
// is at most MaxStretch bytes before and after the replacements.
//
// Thread safety: a run is read through a cursor of its own, so only one thread (the main one) may read
// it; text snapshots count its pieces as edited text.
#include <cstddef>
#include <cstdint>
#include <memory>
#include <string>
#include <string_view>
#include <vector>

#include "platform/memory_stream.h"
#include "platform/stream.h"
#include "textstore/stream_segment.h"
#include "textstore/virtual_stream_list.h"

class TReplacementRun : public TStream {
  friend class TRunSegment;

 public:
  static constexpr Longint MaxStretch = Longint{1} << 30;

  // The stretch Source holds (in order, Source->Size() bytes, at most MaxStretch), no replacement yet;
  // Copies holds bytes that pieces of Source read (may be null).
  TReplacementRun(std::unique_ptr<TVirtualStreamList> Source, std::unique_ptr<TMemoryStream> Copies);

  // Count bytes at Pos of the stretch as it was become Text. Pos lies at or after the end of the last
  // replacement and Pos + Count within the stretch, else InternalError "Internal Error - Replacement
  // out of order"; the run may not grow beyond MaxStretch (the same error). A text equal to the last
  // one is stored once.
  void Replace(Longint Pos, Longint Count, std::string_view Text);
  // Gives back what Replace reserved ahead; call once the last replacement is in.
  void Seal();

  // Reads the stretch with its replacements; a source that cannot be read raises its own error.
  Longint Read(void* Buffer, Longint Count) override;
  // A run never changes: EWriteError "Stream write error".
  Longint Write(const void* Buffer, Longint Count) override;
  Longint GetSize() const override { return FSize; }
  // A run never changes: EStreamError.
  void SetSize(Longint NewSize) override;

  // Whether the stretch as it was reads Stream (also through older runs).
  bool ReadsStream(const TStream* Stream) const;
  // The sources read To wherever they read From (also in older runs). A run that no longer reads From
  // returns at once, so runs shared by many pieces are visited once however deep they nest.
  void MoveStream(const TStream* From, TStream* To);

 private:
  // One replacement: where its bytes begin in the run, where the kept bytes after it begin in the
  // stretch as it was, and its bytes in FText. 16 bytes, since a Replace All may hold millions.
  struct TCut {
    std::uint32_t NewPos;
    std::uint32_t OldEnd;
    std::uint32_t TextPos;
    std::uint32_t TextLength;
  };
  // A stretch of the run that comes from one place: Length bytes of FText (Text) or of the stretch as
  // it was, from From.
  struct TPart {
    bool Text;
    Longint From;
    Longint Length;
  };
  // The index of the replacement that holds or precedes run position Pos (-1: none does).
  std::ptrdiff_t CutAt(Longint Pos) const;
  // Where the bytes from run position Pos (0 .. size - 1) on come from, up to the next replacement's
  // start or the end; Cut is CutAt(Pos).
  TPart PartAt(std::ptrdiff_t Cut, Longint Pos) const;
  void ReadSource(Longint OldPos, char* Buffer, Longint Count);

  // Before the sources, which read it.
  std::unique_ptr<TMemoryStream> FCopies;
  std::unique_ptr<TVirtualStreamList> FSource;
  std::vector<TCut> FCuts;
  std::string FText;
  // The streams that are no runs under the sources, each once (also those of older runs).
  std::vector<const TStream*> FBaseStreams;
  Longint FSize = 0;
  // The stretch's size as it was, and the end of the last replacement in it.
  Longint FSourceSize = 0;
  Longint FOldEnd = 0;
};

// A piece of the text over a run; its copies share the run, which lives as long as the last of them.
class TRunSegment : public TStreamSegment {
 public:
  TRunSegment(std::shared_ptr<TReplacementRun> Run, Longint AStart, Longint ALength);

  std::unique_ptr<TStreamSegment> Clone() const override;
  bool ReadsStream(const TStream* Stream) const override;
  void MoveStream(const TStream* From, TStream* To) override;
  const TReplacementRun& Run() const { return *FRun; }

 private:
  std::shared_ptr<TReplacementRun> FRun;
};
