#include "app/korvel_window.h"

#include <QAction>
#include <QCloseEvent>
#include <QFileDialog>
#include <QKeySequence>

#include "platform/exceptions.h"
#include "platform/message_dialog.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_control_host.h"
#include "platform/qt/qt_message_dialog.h"
#include "view/view_state.h"

namespace {

std::string FilePart(const std::string& FileName) {
  const size_t slash = FileName.find_last_of('/');
  return slash == std::string::npos ? FileName : FileName.substr(slash + 1);
}

void WakeIdleTurns() {
  if (auto* backend = dynamic_cast<TQtApplicationBackend*>(Application().Backend())) backend->WakeIdle();
}

}  // namespace

TKorvelWindow::TKorvelWindow(QWidget* Parent) : QMainWindow(Parent) {
  if (MessageDialogBackend() == nullptr) FDialogs = std::make_unique<TQtMessageDialogBackend>();
  FEditor = std::make_unique<TFileEditor>();
  FHost = new TQtControlHost(*FEditor, this);
  setCentralWidget(FHost);
  setWindowTitle(CaptionFor(""));
  resize(800, 600);
  FSaveAction = new QAction(QStringLiteral("&Save"), this);
  FSaveAction->setShortcut(QKeySequence::Save);
  connect(FSaveAction, &QAction::triggered, this, [this] { Save(); });
  addAction(FSaveAction);
  AskSaveFileName = [this] { return DialogSaveFileName(); };
  ConnectEditorEvents();
  // The editor counts lines and pages while nothing else happens.
  Application().OnIdle = [editor = FEditor.get()](TApplication& Sender, bool& Done) {
    editor->IdleHandler(Sender, Done);
  };
  FHost->setFocus();
}

TKorvelWindow::~TKorvelWindow() {
  Application().OnIdle = nullptr;
  // The editor leaves its window while the window still exists.
  FEditor.reset();
}

void TKorvelWindow::ConnectEditorEvents() {
  FEditor->OnNewFileName = [this](TLinesViewer&) { setWindowTitle(CaptionFor(FEditor->GetFileName())); };
  FEditor->OnSaveModified = [this](TFileEditor&, TModalResult& SaveRequest) { EditorSaveModified(SaveRequest); };
  FEditor->OnSaveModePrompt = [this](TTextViewer&, TSaveMode& Mode) { EditorSaveModePrompt(Mode); };
  FEditor->OnSaveNewFile = [this](TLinesViewer&) { EditorSaveNewFile(); };
}

void TKorvelWindow::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  // Margins are limited by the client width, which exists only now.
  if (FMarginsSet) return;
  FMarginsSet = true;
  FEditor->SetLeftMargin(ScreenMargin);
  FEditor->SetRightMargin(ScreenMargin);
}

void TKorvelWindow::closeEvent(QCloseEvent* Event) {
  Guarded([this] { FEditor->Clear(); });
  if ((FEditor->GetState() & stModified) != 0) {
    Event->ignore();
    return;
  }
  QMainWindow::closeEvent(Event);
}

QString TKorvelWindow::CaptionFor(const std::string& FileName) {
  if (FileName.empty()) return QStringLiteral("Korvel");
  return QStringLiteral("Korvel - ") + MessageToQString(FilePart(FileName));
}

std::string TKorvelWindow::SaveQuestion(const std::string& FileName) {
  return (FileName.empty() ? std::string("<untitled file>") : FilePart(FileName)) + " has changed. Save File?";
}

bool TKorvelWindow::Guarded(const std::function<void()>& Command) {
  try {
    Command();
    return true;
  } catch (const std::exception& e) {
    // The messages name the file and the reason.
    MessageDlg(e.what(), mtError, mbOK);
    return false;
  }
}

bool TKorvelWindow::OpenFile(const std::string& FileName) {
  const bool opened = Guarded([&] { FEditor->SetFileName(FileName); }) && FEditor->GetFileName() == FileName;
  WakeIdleTurns();
  return opened;
}

bool TKorvelWindow::Save() {
  Guarded([this] { FEditor->Save(); });
  FHost->setFocus();
  return !FEditor->GetModified();
}

void TKorvelWindow::EditorSaveModified(TModalResult& SaveRequest) {
  SaveRequest = MessageDlg(SaveQuestion(FEditor->GetFileName()), mtConfirmation, mbYesNoCancel);
}

void TKorvelWindow::EditorSaveModePrompt(TSaveMode& Mode) {
  // Without wrapping there are no soft line breaks to convert.
  if (FEditor->GetWrapMode() == opNone) {
    Mode = smParagraph;
    return;
  }
  if (Mode != smPrompt) return;
  switch (MessageDlg("Convert soft Line Breaks to hard Line Breaks?", mtConfirmation, mbYes | mbNo)) {
    case mrYes:
      Mode = smLineBreaks;
      break;
    case mrNo:
      Mode = smParagraph;
      break;
    default:
      break;
  }
}

void TKorvelWindow::EditorSaveNewFile() {
  const std::string name = AskSaveFileName ? AskSaveFileName() : std::string();
  if (!name.empty()) FEditor->SaveToFile(name);
}

std::string TKorvelWindow::DialogSaveFileName() {
  const QString name = QFileDialog::getSaveFileName(this, QStringLiteral("Save As"));
  return name.isEmpty() ? std::string() : name.toLocal8Bit().toStdString();
}
