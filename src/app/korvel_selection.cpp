// The X primary selection: what is selected in the text is offered to other programs (lazily: the
// text is read only when someone pastes it), and a middle click pastes the primary selection at the
// click, where the platform has one.
#include <QMouseEvent>
#include <cstring>

#include "app/korvel_window.h"
#include "platform/clipboard.h"
#include "platform/global_block.h"
#include "platform/messages.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_control_host.h"
#include "platform/qt/qt_primary_selection.h"
#include "view/view_state.h"

namespace {

std::string SelectionText(TFileEditor& Editor) {
  if ((Editor.GetState() & stSelection) == 0) return std::string();
  // Sized as the clipboard copy sizes it: the selection and its closing NUL.
  TGlobalBlock block(Editor.GetSelLength() + 1);
  if (Editor.GetSelMode() == slColumn) {
    Editor.CopyColumnBlockTo(block);
  } else {
    Editor.CopySelectionTo(block);
  }
  TGlobalBlockLock lock(block);
  const char* data = lock.Data();
  if (data == nullptr) return std::string();
  return std::string(data, strnlen(data, static_cast<size_t>(block.Size())));
}

}  // namespace

void TKorvel::OfferPrimarySelection() {
  ::OfferPrimarySelection([this] { return FEditor ? SelectionText(*FEditor) : std::string(); });
}

std::string TKorvel::SelectionBytes() const { return FEditor ? SelectionText(*FEditor) : std::string(); }

void TKorvel::PastePrimarySelectionAt(int X, int Y) {
  // Taken before the click moves the caret, since the click ends this window's own selection.
  PasteTextAt(X, Y, PrimarySelectionText());
}

void TKorvel::PasteTextAt(int X, int Y, const std::string& text) {
  // As a left click, so that the caret goes to the clicked column even where vertical moves keep
  // the column chosen last (word-processor mode asks whether the left button is down).
  FHost->DeliverLeftClick(X, Y);
  if (text.empty()) return;
  auto* clipboard = dynamic_cast<TQtClipboard*>(&Clipboard());
  if (clipboard == nullptr) return;
  TQtClipboard::TSubstituteText substitute(*clipboard, text);
  Guarded([this] { FEditor->PasteFromClipboard(); });
}

bool TKorvel::eventFilter(QObject* Watched, QEvent* Event) {
  if (Watched == FHost && Event->type() == QEvent::MouseMove && DragTextOut(static_cast<QMouseEvent*>(Event))) return true;
  if (Watched == FHost && Event->type() == QEvent::MouseButtonPress && PrimarySelectionSupported()) {
    auto* mouse = static_cast<QMouseEvent*>(Event);
    if (mouse->button() == Qt::MiddleButton && (FEditor->GetState() & stBusy) == 0) {
      const QPoint at = mouse->position().toPoint();
      if (at.x() < FHost->ClientWidth() && at.y() < FHost->ClientHeight()) {
        PastePrimarySelectionAt(at.x(), at.y());
        return true;
      }
    }
  }
  return QMainWindow::eventFilter(Watched, Event);
}
