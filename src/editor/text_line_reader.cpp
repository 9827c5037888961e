#include "editor/text_line_reader.h"

void TRunReplacer::Replace(Longint Pos, Longint Count, std::string_view Text) {
  if (FStreamed) FStreamPos = Pos + Count;
  // A short replacement by what stands there already changes nothing.
  if (Count == static_cast<Longint>(Text.size()) && Count <= 256) {
    char old[256];
    if (FStore.ReadText(old, Pos + FFlushed, Count) == Count && Text == std::string_view(old, static_cast<std::size_t>(Count))) {
      if (FStreamed && FRunStart >= 0) FOut.append(Text);
      return;
    }
  }
  if (FRunStart >= 0 && (Pos - FRunStart > MaxRun || HasBookmarkIn(FStore, FRunEnd + FFlushed, Pos + FFlushed))) Flush();
  if (FRunStart < 0) {
    FRunStart = Pos;
    FRunEnd = Pos;
    FOutAtRunEnd = 0;
    FRunReplacements = 0;
  }
  FOutBeforeLast = FOutAtRunEnd;
  FRunEndBeforeLast = FRunEnd;
  FLastPos = Pos;
  FLastCount = Count;
  FLastText.assign(Text);
  ++FRunReplacements;
  if (!FStreamed) {
    // The unchanged text since the last replacement; the run has not been put in place, so it is read
    // where it stands.
    const Longint gap = Pos - FRunEnd;
    if (gap > 0) {
      const std::size_t old = FOut.size();
      FOut.resize(old + static_cast<std::size_t>(gap));
      FOut.resize(old + static_cast<std::size_t>(FStore.ReadText(FOut.data() + old, FRunEnd + FFlushed, gap)));
    }
  }
  FOut.append(Text);
  FRunEnd = Pos + Count;
  FOutAtRunEnd = FOut.size();
}

void TRunReplacer::Keep(std::string_view Text) {
  FStreamPos += static_cast<Longint>(Text.size());
  if (FRunStart < 0) return;
  // A long unchanged stretch ends the run: it stays where it is.
  if (FStreamPos - FRunEnd > MaxRun) {
    Flush();
    return;
  }
  FOut.append(Text);
}

void TRunReplacer::Flush() {
  if (FRunStart < 0) return;
  // Streamed, what was kept after the last replacement stays in the text as it is.
  FOut.resize(FOutAtRunEnd);
  const Longint at = FRunStart + FFlushed;
  const Longint removed = FRunEnd - FRunStart;
  FStore.DeleteText(at, removed);
  const Longint before = FStore.Size();
  FStore.InsertText(FOut.data(), at, static_cast<Longint>(FOut.size()));
  const Longint inserted = FStore.Size() - before;
  FFlushed += inserted - removed;
  FLastEnd = at + inserted;
  FRunStart = -1;
  FOut.clear();
}

void TRunReplacer::Finish() {
  if (FRunStart >= 0 && FRunReplacements > 1) {
    const Longint pos = FLastPos;
    const Longint count = FLastCount;
    const std::string text = FLastText;
    FOutAtRunEnd = FOutBeforeLast;
    FRunEnd = FRunEndBeforeLast;
    Flush();
    // On its own: no text between it and the run before goes with it.
    const bool streamed = FStreamed;
    FStreamed = false;
    Replace(pos, count, text);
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
