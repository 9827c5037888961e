// TLinesViewer: the search entry points of the Find dialog and of the find-again command, and moving
// the dialog out of the way of the match it found.
#include "platform/application.h"
#include "view/busy_scope.h"
#include "view/lines_viewer.h"
#include "view/search_text.h"

namespace {

bool Contains(const TRect& Rect, TPoint Point) {
  return Point.X >= Rect.Left && Point.X < Rect.Right && Point.Y >= Rect.Top && Point.Y < Rect.Bottom;
}

}  // namespace

bool TLinesViewer::Find(TFindDialogPlacement* Dialog, const std::string& Text, Word Options) {
  // Decoded first, so a bad code leaves the previous search as it was.
  std::string decoded = DecodeSearchText(Text, TextLineBreak(), TextEncoding());
  FSearchOptions = Options;
  FSearchText = std::move(decoded);
  SetState(stSearchText, !FSearchText.empty());
  SetFocus();
  return FindNext(Dialog);
}

bool TLinesViewer::FindNext(TFindDialogPlacement* Dialog) {
  // Only the busy pump of a running search can get here again.
  if ((FState & stSearching) != 0) {
    Beep();
    return false;
  }
  bool found = false;
  SetState(stSearching, true);
  try {
    const TBusyScope busy(*this, GetTextSize());
    found = SearchText(FSearchText, FSearchOptions);
  } catch (...) {
    SetState(stSearching, false);
    throw;
  }
  SetState(stSearching, false);
  if (Dialog != nullptr) {
    if (found && Dialog->IsWindowVisible()) MoveDialogOffCaret(*Dialog);
    Dialog->FocusWindow();
  }
  return found;
}

void TLinesViewer::MoveDialogOffCaret(TFindDialogPlacement& Dialog) {
  if (!HandleAllocated()) return;
  const TPoint client{static_cast<int>(FLeftMargin + FCaretX - FLeftPixel),
                      static_cast<int>((FCaretLine - FTopLine) * FLineHeight)};
  const TPoint caret = Host().ClientToScreen(client);
  const TRect frame = Dialog.GetWindowRect();
  if (!Contains(frame, caret)) return;
  const int height = frame.Height();
  // Above the caret when the dialog fits there, else just below the caret line.
  const int top = height < caret.Y ? caret.Y - height - 1 : caret.Y + FLineHeight + 1;
  Dialog.MoveWindow(frame.Left, top);
}
