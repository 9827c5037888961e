#include "editor/text_line_reader.h"

void TRunReplacer::Replace(Longint Pos, Longint Count, const std::string& Text) {
  // A short replacement by what stands there already changes nothing.
  if (Count == static_cast<Longint>(Text.size()) && Count <= 256) {
    char old[256];
    if (FStore.ReadText(old, Pos + FFlushed, Count) == Count && Text.compare(0, Text.size(), old, static_cast<std::size_t>(Count)) == 0) {
      return;
    }
  }
  if (FRunStart >= 0 && (Pos - FRunStart > MaxRun || BookmarkIn(FRunEnd + FFlushed, Pos + FFlushed))) Flush();
  if (FRunStart < 0) {
    FRunStart = Pos;
    FRunEnd = Pos;
    FRunReplacements = 0;
  }
  FOutBeforeLast = FOut.size();
  FRunEndBeforeLast = FRunEnd;
  FLastPos = Pos;
  FLastCount = Count;
  FLastText = Text;
  ++FRunReplacements;
  // The unchanged text since the last replacement; the run has not been put in place, so it is read
  // where it stands.
  const Longint gap = Pos - FRunEnd;
  if (gap > 0) {
    const std::size_t old = FOut.size();
    FOut.resize(old + static_cast<std::size_t>(gap));
    FOut.resize(old + static_cast<std::size_t>(FStore.ReadText(FOut.data() + old, FRunEnd + FFlushed, gap)));
  }
  FOut += Text;
  FRunEnd = Pos + Count;
}

void TRunReplacer::Flush() {
  if (FRunStart < 0) return;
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
    FOut.resize(FOutBeforeLast);
    FRunEnd = FRunEndBeforeLast;
    const Longint pos = FLastPos;
    const Longint count = FLastCount;
    const std::string text = FLastText;
    Flush();
    Replace(pos, count, text);
  }
  Flush();
}

bool TRunReplacer::BookmarkIn(Longint From, Longint To) const {
  for (int i = 0; i < FStore.BookmarkCount(); ++i) {
    const Longint mark = FStore.GetBookmark(i);
    if (mark >= From && mark <= To) return true;
  }
  return false;
}
