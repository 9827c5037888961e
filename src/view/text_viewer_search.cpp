// TTextViewer: one search over the store from the caret or the selection, and showing its match.
//
// The store reports each block it has searched in vain; the viewer turns that into busy-mode work
// (pending messages, progress, the cancel key). Pumping the window system for every 4 KiB block would
// cost more than the search itself, so the work is done for the first block and then at most once per
// PumpInterval.
#include <chrono>

#include "view/text_viewer.h"

namespace {

// Farther than this from the line cursor a match re-seeds the cursor by estimate instead of walking.
constexpr Longint ReseedDistance = 4096;
constexpr std::chrono::milliseconds PumpInterval{5};

Longint Distance(Longint A, Longint B) { return A > B ? A - B : B - A; }

// Connects the store's search status to the viewer's ContinueWork for one search; the store's previous
// handler comes back afterwards.
class TSearchWork {
 public:
  TSearchWork(TLinesViewer& Viewer, TLinesBuffer& Store)
      : FViewer(Viewer), FStore(Store), FSaved(std::move(Store.OnSearchStatus)) {
    FStore.OnSearchStatus = [this](TTextBuffer&, Longint Done, bool& Cancelled) { Status(Done, Cancelled); };
  }
  ~TSearchWork() { FStore.OnSearchStatus = std::move(FSaved); }
  TSearchWork(const TSearchWork&) = delete;
  TSearchWork& operator=(const TSearchWork&) = delete;

 private:
  void Status(Longint Done, bool& Cancelled) {
    const auto now = std::chrono::steady_clock::now();
    if (FWorked && now - FLastWork < PumpInterval) return;
    FWorked = true;
    FLastWork = now;
    Cancelled = !FViewer.ContinueWork(Done);
  }

  TLinesViewer& FViewer;
  TLinesBuffer& FStore;
  TSearchStatus FSaved;
  bool FWorked = false;
  std::chrono::steady_clock::time_point FLastWork;
};

}  // namespace

bool TTextViewer::SearchText(const std::string& Text, Word Options) {
  if (Text.empty() || FTextStore == nullptr) return false;
  Longint match = 0;
  if (!SearchStartOffset(Options, match)) return false;
  bool found = false;
  Longint length = 0;
  {
    TSearchWork work(*this, *FTextStore);
    found = FTextStore->Search(match, length, Text, Options);
  }
  if (!found) return false;
  if (Distance(match, FCurStart) > ReseedDistance) ReseedCursorAt(match);
  const Longint end = match + length;
  const TTextPos startPos = OffsetToTextPos(match);
  const TTextPos endPos = OffsetToTextPos(end);
  FAnchor = startPos;
  SetSelection(startPos, endPos, slStream);
  MoveCaretToOffset(end, false);
  InvalidateAll();
  return true;
}

bool TTextViewer::SearchStartOffset(Word Options, Longint& Start) {
  const bool forward = (Options & frDown) != 0;
  if ((FState & stSelection) == 0) {
    Start = PosToOffset(TTextPos{FCaretCol, FCaretLine});
  } else {
    Start = forward ? PosToOffset(FSelEnd) : PosToOffset(FSelStart);
  }
  if (forward) return true;
  // Backwards the match must end before the start, so nothing lies before offset 0.
  --Start;
  return Start >= 0;
}

void TTextViewer::ReseedCursorAt(Longint Offset) {
  const Longint line = EstimatedLineOf(Offset);
  PlaceCursor(Offset, line, line / LinesPerPage() + 1);
  if (FCurStart == 0) return;  // the first line is known exactly
  FRenumberPending = true;
  // The text is as it was: the line starts known beyond stay valid.
  LayoutBackTo(FCurStart);
}
