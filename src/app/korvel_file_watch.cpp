// TKorvel: the edited file watched for changes by other programs.
#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QTimer>

#include "app/korvel_window.h"
#include "editor/mail_editor.h"
#include "platform/message_dialog.h"
#include "platform/qt/qt_file_name.h"

namespace {

// A program writing the file reports many changes in a row; they are looked at together.
constexpr int kFileCheckDelayMs = 150;

}  // namespace

void TKorvel::CreateFileWatch() {
  FFileWatch = new QFileSystemWatcher(this);
  FFileCheckTimer = new QTimer(this);
  FFileCheckTimer->setSingleShot(true);
  FFileCheckTimer->setInterval(kFileCheckDelayMs);
  connect(FFileCheckTimer, &QTimer::timeout, this, [this] { CheckEditedFile(); });
  connect(FFileWatch, &QFileSystemWatcher::fileChanged, this, [this] { ScheduleFileCheck(); });
  // A replacement by rename shows in the directory; the file's own watch ends with its name.
  connect(FFileWatch, &QFileSystemWatcher::directoryChanged, this, [this] { ScheduleFileCheck(); });
  FEditor->OnFileStatus = [this](TFileEditor&, const std::string& Text) { SetStatusText(FileNameToQString(Text)); };
}

void TKorvel::WatchEditedFile() {
  if (FFileWatch == nullptr) return;
  if (const QStringList watched = FFileWatch->files() + FFileWatch->directories(); !watched.isEmpty()) {
    FFileWatch->removePaths(watched);
  }
  const std::string& name = FEditor->GetFileName();
  if (name.empty()) return;
  const QString path = FileNameToQString(name);
  FFileWatch->addPath(path);
  FFileWatch->addPath(QFileInfo(path).absolutePath());
}

void TKorvel::ScheduleFileCheck() {
  if (FFileCheckTimer != nullptr && !FEditor->GetFileName().empty()) FFileCheckTimer->start();
}

void TKorvel::CheckEditedFile() {
  // Not while a long operation or a modal dialog runs: the check comes again when it is over.
  if ((FEditor->GetState() & stBusy) != 0 || QApplication::activeModalWidget() != nullptr) {
    ScheduleFileCheck();
    return;
  }
  TFileChange change = TFileChange::None;
  try {
    change = FEditor->CheckFile();
  } catch (const std::exception& e) {
    // A reload that failed names the file and the reason.
    MessageDlg(e.what(), mtError, mbOK);
  }
  // A question may have taken the focus; typing goes on in the text.
  if (change != TFileChange::None) FocusText();
  // A replaced or re-created file is a new one to watch.
  WatchEditedFile();
}
