// Drag and drop with other programs: a file dropped onto the window opens (a modified text is offered
// for saving first), text dropped from another program goes in at the drop point, and a selected block
// dragged out of the window hands its text to the program it is dropped on (a copy: the text here
// stays as it is).
#include <QDrag>
#include <QDragEnterEvent>
#include <QDropEvent>
#include <QMimeData>
#include <QMouseEvent>
#include <QUrl>

#include "app/korvel_window.h"
#include "platform/messages.h"
#include "platform/qt/qt_ansi_text.h"
#include "platform/qt/qt_control_host.h"
#include "platform/qt/qt_file_name.h"
#include "view/view_state.h"

namespace {

// The first local file among the dropped URLs; empty when there is none.
QString DroppedFile(const QMimeData& Data) {
  for (const QUrl& url : Data.urls()) {
    if (url.isLocalFile()) return url.toLocalFile();
  }
  return QString();
}

}  // namespace

std::string TKorvel::TextBytesOf(const QString& Text) const { return QStringToText(Text, FEditor->GetTextEncoding()); }

QString TKorvel::TextOfBytes(const std::string& Bytes) const {
  // All of a UTF-8 selection, a NUL in it too: other programs take the characters after it as well.
  if (FEditor->GetTextEncoding() == teUtf8) return QString::fromUtf8(Bytes.data(), static_cast<qsizetype>(Bytes.size()));
  return AnsiToQString(Bytes);
}

void TKorvel::dragEnterEvent(QDragEnterEvent* Event) {
  const QMimeData* data = Event->mimeData();
  const bool busy = (FEditor->GetState() & stBusy) != 0;
  if (!busy && data != nullptr && (!DroppedFile(*data).isEmpty() || data->hasText())) Event->acceptProposedAction();
}

void TKorvel::dragMoveEvent(QDragMoveEvent* Event) { Event->acceptProposedAction(); }

void TKorvel::dropEvent(QDropEvent* Event) {
  const QMimeData* data = Event->mimeData();
  if (data == nullptr || (FEditor->GetState() & stBusy) != 0) return;
  const QString file = DroppedFile(*data);
  if (!file.isEmpty()) {
    Event->acceptProposedAction();
    activateWindow();
    OpenFile(QStringToFileName(file));
    FocusText();
    return;
  }
  if (!data->hasText() || Event->source() != nullptr) return;
  const QPoint at = FHost->mapFrom(this, Event->position().toPoint());
  if (!FHost->rect().contains(at)) return;
  Event->acceptProposedAction();
  PasteTextAt(at.x(), at.y(), TextBytesOf(data->text()));
}

bool TKorvel::DragTextOut(QMouseEvent* Move) {
  const Word state = FEditor->GetState();
  const bool draggingBlock = (state & stDragging) != 0 && (state & stSelection) != 0 && !FEditor->MarginDragRunning();
  if (!draggingBlock || FHost->rect().contains(Move->position().toPoint())) return false;
  const QString text = TextOfBytes(SelectionBytes());
  // The drag inside the window ends here; the system's drag takes over.
  FHost->Deliver(WM_CANCELMODE);
  auto* mime = new QMimeData;
  mime->setText(text);
  auto* drag = new QDrag(FHost);
  drag->setMimeData(mime);
  drag->exec(Qt::CopyAction, Qt::CopyAction);
  FocusText();
  return true;
}
