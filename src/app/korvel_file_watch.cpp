// TKorvel: the edited file watched for changes by other programs.
#include <QApplication>
#include <QFileInfo>
#include <QFileSystemWatcher>
#include <QSocketNotifier>
#include <QTimer>

#include "app/korvel_window.h"
#include "editor/mail_editor.h"
#include "platform/file_lease.h"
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
  FEditor->OnFileStatus = [this](TFileEditor&, const std::string& Text) {
    SetStatusText(FileNameToQString(Text));
  };
  // Another program waits to write the file until the editor has copied what its text needs.
  if (const int notifier = BreakNotifier(); notifier >= 0) {
    auto* breaks = new QSocketNotifier(notifier, QSocketNotifier::Read, this);
    connect(breaks, &QSocketNotifier::activated, this, [this] {
      for (const int handle : TakeBrokenLeases()) {
        if (handle != FEditor->FileHandle()) continue;
        if (FEditor->LeaseBroken()) {
          SetStatusText(
              FileNameToQString(FEditor->GetFileName() +
                                " is being written by another program; the text is kept in a private copy"));
        }
      }
    });
  }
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
