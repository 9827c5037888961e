/*
 * Serves reads and comparisons of a text by mapping positions to pieces and pieces to file
 * offsets. The constructor keeps a descriptor and the file's identity; Read checks that identity
 * and then copies piece by piece, while SameBytes compares offsets and reads no file data.
 * TSnapshotText::GetCharPtr loads one aligned block at a time through Read, so Read's exceptions
 * surface from it.
 */
#include "textstore/text_snapshot.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "platform/code_page.h"
#include "platform/file_stream.h"

TTextSnapshot::TTextSnapshot(const TFileStream& File, std::vector<TPiece> Pieces, bool OEMConvert)
    : FFileName(File.FileName()), FPieces(std::move(Pieces)), FOEMConvert(OEMConvert) {
  if (!FPieces.empty()) FSize = FPieces.back().From + FPieces.back().Length;
  if (File.Handle() >= 0) FHandle = fcntl(File.Handle(), F_DUPFD_CLOEXEC, 0);
  if (FHandle >= 0) FIdentity = File.Guarded() ? File.GuardedIdentity() : IdentityOfHandle(FHandle);
}

TTextSnapshot::~TTextSnapshot() {
  if (FHandle >= 0) close(FHandle);
}

std::size_t TTextSnapshot::PieceAt(Longint Pos) const {
  // Finds the first piece starting after Pos and steps back one: with starts 0, 100 and 250, Pos
  // 100 gives index 1. Callers rule out an empty range first, because with no pieces the
  // subtraction would wrap.
  const auto after = std::upper_bound(FPieces.begin(), FPieces.end(), Pos,
                                      [](Longint P, const TPiece& Piece) { return P < Piece.From; });
  return static_cast<std::size_t>(after - FPieces.begin()) - 1;
}

bool TTextSnapshot::HoldsEditsIn(Longint From, Longint To) const {
  From = std::max<Longint>(From, 0);
  To = std::min(To, FSize);
  if (From >= To) return false;
  for (std::size_t i = PieceAt(From); i < FPieces.size() && FPieces[i].From < To; ++i) {
    if (!FPieces[i].InFile) return true;
  }
  return false;
}

bool TTextSnapshot::SameBytes(Longint Pos, const TTextSnapshot& Old, Longint OldPos, Longint Count) const {
  if (FHandle < 0 || Old.FHandle < 0 || !FIdentity.Unchanged(Old.FIdentity) || FOEMConvert != Old.FOEMConvert) {
    return false;
  }
  if (Pos < 0 || OldPos < 0 || Count < 0 || Pos > FSize - Count || OldPos > Old.FSize - Count) return false;
  if (Count == 0) return true;
  std::size_t i = PieceAt(Pos);
  std::size_t j = Old.PieceAt(OldPos);
  while (Count > 0) {
    const TPiece& mine = FPieces[i];
    const TPiece& theirs = Old.FPieces[j];
    if (!mine.InFile || !theirs.InFile) return false;
    const Longint inMine = Pos - mine.From;
    const Longint inTheirs = OldPos - theirs.From;
    // Text positions may differ while file offsets agree: after 10 bytes are inserted at the
    // front, new position 110 and old position 100 both name offset 100.
    if (mine.FileOffset + inMine != theirs.FileOffset + inTheirs) return false;
    // Runs to the nearer piece end, so differently cut pieces still compare: with 50 to go, 30
    // left here and 80 there, it steps 30 and only i moves on.
    const Longint step = std::min({Count, mine.Length - inMine, theirs.Length - inTheirs});
    Pos += step;
    OldPos += step;
    Count -= step;
    if (Pos == mine.From + mine.Length) ++i;
    if (OldPos == theirs.From + theirs.Length) ++j;
  }
  return true;
}

void TTextSnapshot::CheckFileUnchanged() const {
  if (FHandle < 0) throw EReadError(FileErrorMessage("read", FFileName, EBADF));
  if (const TFileChange change = CompareHandle(FIdentity, IdentityOfHandle(FHandle)); change != TFileChange::None) {
    throw EFileChangedError(FileChangeMessage(FFileName, change));
  }
}

void TTextSnapshot::Read(Longint Pos, char* Buffer, Longint Count) const {
  if (Pos < 0 || Count < 0 || Pos > FSize - Count) throw EReadError("Stream read error");
  if (Count == 0) return;
  // Another program writing the file must not slip its bytes into the layout unannounced.
  CheckFileUnchanged();
  for (std::size_t i = PieceAt(Pos); Count > 0; ++i) {
    const TPiece& piece = FPieces[i];
    if (!piece.InFile) throw EEditedText("edited text");
    const Longint within = Pos - piece.From;
    const Longint take = std::min(Count, piece.Length - within);
    Longint done = 0;
    while (done < take) {
      // pread names its offset, so it neither uses nor moves the file position that a duplicated
      // descriptor shares with the original. It may return less than asked, hence the loop.
      const ssize_t got = pread(FHandle, Buffer + done, static_cast<size_t>(take - done),
                                static_cast<off_t>(piece.FileOffset + within + done));
      if (got < 0 && errno == EINTR) continue;
      if (got < 0) throw EReadError(FileErrorMessage("read", FFileName, errno));
      if (got == 0) {
        // Checked again so that a file cut short since the first check is reported as changed
        // rather than as a plain early end.
        CheckFileUnchanged();
        throw EReadError("Cannot read file \"" + FFileName + "\": it ended before its expected end");
      }
      done += got;
    }
    if (FOEMConvert) OemToAnsiBuff(Buffer, static_cast<std::size_t>(take));
    Buffer += take;
    Pos += take;
    Count -= take;
  }
}

TSnapshotText::TSnapshotText(std::shared_ptr<const TTextSnapshot> Snapshot, const TLinesBuffer& Like)
    : FSnapshot(std::move(Snapshot)), FBlock(static_cast<std::size_t>(BlockSize)) {
  TakeMetricsOf(Like);
  FSize = FSnapshot->Size();
}

char* TSnapshotText::GetCharPtr(Longint Pos) {
  if (FBlockPos < 0 || Pos < FBlockPos || Pos >= FBlockPos + FBlockCount) {
    // Rounds down to a block boundary: Pos 70000 in a text of 100000 loads 34464 bytes from 65536.
    // A Pos past the end picks the last byte's block.
    const Longint start = std::max<Longint>(0, std::min(Pos, FSize - 1)) / BlockSize * BlockSize;
    // Marked empty before Read, which may raise after overwriting part of FBlock; the next call
    // then loads afresh.
    FBlockPos = -1;
    FBlockCount = std::min(BlockSize, FSize - start);
    FSnapshot->Read(start, FBlock.data(), FBlockCount);
    FBlockPos = start;
  }
  FBlockFirst = FBlock.data();
  FBlockLast = FBlock.data() + FBlockCount - 1;
  return FBlock.data() + (Pos - FBlockPos);
}
