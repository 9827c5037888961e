/*
 * Gathers successive replacements into a pending run and exchanges the whole run in the store at
 * once. Replace and Keep only record or decide that a run is over; the store changes in Flush,
 * which Finish calls as well. Positions handed in are those of the old text, and FFlushed turns
 * them into current ones, so replacements must come in ascending order and the last run needs a
 * closing Finish or Flush.
 */
#include "editor/text_line_reader.h"

#include "textstore/replacement_run.h"

void TRunReplacer::Replace(Longint Pos, Longint Count, std::string_view Text) {
  if (FStreamed) FStreamPos = Pos + Count;
  // A short replacement by what stands there already changes nothing.
  if (Count == static_cast<Longint>(Text.size()) && Count <= 256) {
    char old[256];
    if (FStore.ReadText(old, Pos + FFlushed, Count) == Count && Text == std::string_view(old, static_cast<std::size_t>(Count)))
      return;
  }
  if (FRunStart >= 0 && (Pos - FRunStart > MaxRun || HasBookmarkIn(FStore, FRunEnd + FFlushed, Pos + FFlushed))) Flush();
  if (FRunStart < 0) {
    FRunStart = Pos;
    FRunEnd = Pos;
  }
  // The cut holds an offset into FTexts, not a view, because appending may move the string's
  // buffer.
  FCuts.push_back({Pos, Count, FTexts.size(), Text.size()});
  FTexts.append(Text);
  FRunEnd = Pos + Count;
}

void TRunReplacer::Keep(std::string_view Text) {
  FStreamPos += static_cast<Longint>(Text.size());
  // A long unchanged stretch ends the run: it stays where it is.
  if (FRunStart >= 0 && FStreamPos - FRunEnd > MaxRun) Flush();
}

void TRunReplacer::Flush() {
  if (FRunStart < 0) return;
  const Longint at = FRunStart + FFlushed;
  const Longint removed = FRunEnd - FRunStart;
  const Longint shift = PutInPlace(at, removed);
  // If 10 bytes became 12, later old positions gain 2: old 50 now stands at 52.
  FFlushed += shift;
  FLastEnd = at + removed + shift;
  FRunStart = -1;
  FCuts.clear();
  FTexts.clear();
}

Longint TRunReplacer::PutInPlace(Longint At, Longint Removed) {
  // Piece or bytes are built before DeleteText, while the run's old text can still be read from
  // the store.
  std::unique_ptr<TStreamSegment> piece = RunPiece(At, Removed);
  const std::string bytes = piece == nullptr ? RunBytes(At) : std::string();
  const Longint before = FStore.Size();
  FStore.DeleteText(At, Removed);
  if (piece != nullptr) {
    FStore.InsertPiece(std::move(piece), At);
  } else {
    FStore.InsertText(bytes.data(), At, static_cast<Longint>(bytes.size()));
  }
  return FStore.Size() - before;
}

std::unique_ptr<TStreamSegment> TRunReplacer::RunPiece(Longint At, Longint Removed) {
  Longint kept = Removed;
  for (const TCut& cut : FCuts) kept -= cut.Count;
  // A run costs its replacements' places and a few pieces; a copy costs the kept bytes.
  constexpr Longint PerReplacement = 16;
  constexpr Longint PerRun = 512;
  // With 10 cuts the threshold is 16 * 10 + 512 = 672: 600 kept bytes are copied, 700 are tried as
  // a piece.
  if (kept < PerReplacement * static_cast<Longint>(FCuts.size()) + PerRun) return nullptr;
  auto copies = std::make_unique<TMemoryStream>();
  std::unique_ptr<TVirtualStreamList> source = FStore.LastingPieces(At, Removed, *copies);
  if (source == nullptr) return nullptr;
  auto run = std::make_shared<TReplacementRun>(std::move(source), std::move(copies));
  for (const TCut& cut : FCuts) run->Replace(cut.Pos - FRunStart, cut.Count, TextOf(cut));
  run->Seal();
  const Longint size = run->GetSize();
  return std::make_unique<TRunSegment>(std::move(run), 0, size);
}

std::string TRunReplacer::RunBytes(Longint At) {
  std::string out;
  Longint from = FRunStart;  // old text
  // For a run at 100 with 2 bytes replaced by "x" there and 1 by "yz" at 105, this yields "x", the
  // 3 old bytes from 102, then "yz".
  for (const TCut& cut : FCuts) {
    const Longint gap = cut.Pos - from;
    if (gap > 0) {
      const std::size_t old = out.size();
      out.resize(old + static_cast<std::size_t>(gap));
      out.resize(old + static_cast<std::size_t>(FStore.ReadText(out.data() + old, At + (from - FRunStart), gap)));
    }
    out.append(TextOf(cut));
    from = cut.Pos + cut.Count;
  }
  return out;
}

void TRunReplacer::Finish() {
  if (FRunStart >= 0 && FCuts.size() > 1) {
    const TCut last = FCuts.back();
    // Copied out, since Flush empties FTexts before the text is used again.
    const std::string text(TextOf(last));
    FCuts.pop_back();
    FRunEnd = FCuts.back().Pos + FCuts.back().Count;
    Flush();
    // On its own: no text between it and the run before goes with it.
    const bool streamed = FStreamed;
    // Switched off so that this repeated Replace does not set FStreamPos back behind text already
    // handed to Keep.
    FStreamed = false;
    Replace(last.Pos, last.Count, text);
    FStreamed = streamed;
  }
  Flush();
}

bool HasBookmarkIn(const TTextBuffer& Store, Longint From, Longint To) {
  for (int i = 0; i < Store.BookmarkCount(); ++i) {
    const Longint mark = Store.GetBookmark(i);
    if (mark >= From && mark <= To) return true;
  }
  return false;
}
