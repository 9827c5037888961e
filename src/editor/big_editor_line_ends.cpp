// TBigEditor: converting the text's line breaks between LF and CR LF.
#include <algorithm>
#include <cstring>
#include <memory>

#include "editor/big_editor.h"
#include "editor/edit_scopes.h"
#include "editor/text_line_reader.h"
#include "view/busy_scope.h"

namespace {

constexpr char kLF = '\n';
constexpr char kCR = '\r';

// The position of the first LF at or after Pos; Store.Size() when there is none.
Longint NextLF(TTextBuffer& Store, Longint Pos) {
  char buffer[16384];
  while (Pos < Store.Size()) {
    const Longint got = Store.ReadText(buffer, Pos, sizeof buffer);
    if (got <= 0) break;
    if (const void* lf = std::memchr(buffer, kLF, static_cast<std::size_t>(got))) {
      return Pos + (static_cast<const char*>(lf) - buffer);
    }
    Pos += got;
  }
  return Store.Size();
}

}  // namespace

void TBigEditor::ConvertLineEnds(bool CRLF) {
  if (FEditStore == nullptr || !CanChangeText()) return;
  TEditStream& store = *FEditStore;
  store.SetPreferredLineBreak(CRLF);
  const Longint caret = GetCaretOffset();
  Longint caretShift = 0;
  std::unique_ptr<TBusyScope> busy;
  if ((FState & stBusy) == 0) busy = std::make_unique<TBusyScope>(*this, store.Size());
  Longint changedFrom = 0;
  {
    const TPaintingOff painting(*this);
    TUndoStepScope step(FLinkUndo, store);
    TThrottledWork work(*this);
    SeekOffset(0);
    changedFrom = FCurStart;
    TRunReplacer runs(store);
    // Positions of the text as it is now; the runs not yet put in place still stand as old text.
    Longint lf = NextLF(store, 0);
    while (lf < store.Size()) {
      const Longint old = lf - runs.FlushedShift();
      const bool afterCR = lf > 0 && *store.GetCharPtr(lf - 1) == kCR;
      if (CRLF && !afterCR) {
        runs.Replace(old, 0, "\r");
        if (old < caret) ++caretShift;
      } else if (!CRLF && afterCR) {
        runs.Replace(old - 1, 1, "");
        if (old - 1 < caret) --caretShift;
      }
      if (!work.Continue(old)) break;
      lf = NextLF(store, old + 1 + runs.FlushedShift());
    }
    runs.Finish();
  }
  busy.reset();
  ResyncAfterBulkChange(changedFrom);
  MoveCaretToOffset(std::clamp<Longint>(caret + caretShift, 0, store.Size()), false);
}
