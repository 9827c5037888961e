#include "app/korvel_window.h"

#include <QMessageBox>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_control_host.h"
#include "textstore/text_stream.h"

namespace {

// File names and messages are bytes: UTF-8 when they are valid UTF-8, else the local encoding.
QString ToQString(const std::string& Text) {
  const QByteArray bytes = QByteArray::fromStdString(Text);
  const QString utf8 = QString::fromUtf8(bytes);
  return utf8.contains(QChar::ReplacementCharacter) ? QString::fromLocal8Bit(bytes) : utf8;
}

std::string FilePart(const std::string& FileName) {
  const size_t slash = FileName.find_last_of('/');
  return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

void WakeIdleTurns() {
  if (auto* backend = dynamic_cast<TQtApplicationBackend*>(Application().Backend())) backend->WakeIdle();
}

}  // namespace

TKorvelWindow::TKorvelWindow(QWidget* Parent) : QMainWindow(Parent), FViewer(std::make_unique<TTextViewer>()) {
  FHost = new TQtControlHost(*FViewer, this);
  setCentralWidget(FHost);
  setWindowTitle(CaptionFor(""));
  resize(800, 600);
  // The viewer counts lines and pages while nothing else happens.
  Application().OnIdle = [viewer = FViewer.get()](TApplication& Sender, bool& Done) {
    viewer->IdleHandler(Sender, Done);
  };
  FHost->setFocus();
}

TKorvelWindow::~TKorvelWindow() {
  Application().OnIdle = nullptr;
  // The viewer leaves its window while the window still exists.
  FViewer.reset();
}

void TKorvelWindow::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  // Margins are limited by the client width, which exists only now.
  if (FMarginsSet) return;
  FMarginsSet = true;
  FViewer->SetLeftMargin(ScreenMargin);
  FViewer->SetRightMargin(ScreenMargin);
}

QString TKorvelWindow::CaptionFor(const std::string& FileName) {
  if (FileName.empty()) return QStringLiteral("Korvel");
  return QStringLiteral("Korvel - ") + ToQString(FilePart(FileName));
}

bool TKorvelWindow::OpenFile(const std::string& FileName) {
  std::unique_ptr<TTextStream> store;
  try {
    auto stream = std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyNone);
    store = std::make_unique<TTextStream>();
    store->AttachStream(std::move(stream));
  } catch (const Exception& e) {
    // The message names the file and the reason.
    QMessageBox::critical(this, QStringLiteral("Korvel"), ToQString(e.what()));
    return false;
  }
  FViewer->SetTextStore(std::move(store));
  FFileName = FileName;
  setWindowTitle(CaptionFor(FileName));
  WakeIdleTurns();
  return true;
}
