#include "app/korvel_window.h"

#include <QAction>
#include <QApplication>
#include <QCheckBox>
#include <QCloseEvent>
#include <QGridLayout>
#include <QFileDialog>
#include <QDir>
#include <QFileInfo>
#include <QMenu>
#include <algorithm>

#include "app/bookmark_dialog.h"
#include "app/find_dialog.h"
#include "app/goto_dialog.h"
#include "app/help_window.h"
#include "app/print_status.h"
#include "app/speed_button_icons.h"
#include "app/uudecode_dialog.h"
#include "appcore/save_questions.h"
#include "editor/progress_meter.h"
#include "platform/exceptions.h"
#include "platform/message_dialog.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_control_host.h"
#include "platform/qt/qt_file_name.h"
#include "platform/qt/qt_message_dialog.h"
#include "view/view_state.h"

namespace {

void WakeIdleTurns() {
  if (auto* backend = dynamic_cast<TQtApplicationBackend*>(Application().Backend())) backend->WakeIdle();
}

}  // namespace

TKorvel::TKorvel(QWidget* Parent) : QMainWindow(Parent) {
  setObjectName(QStringLiteral("Korvel"));
  if (MessageDialogBackend() == nullptr) {
    FDialogs = std::make_unique<TQtMessageDialogBackend>();
    FDialogs->SetOwner(this);
  }
  FEditor = std::make_unique<TMailEditor>();
  FHost = new TQtControlHost(*FEditor, this);
  FHost->setObjectName(QStringLiteral("MailEditor1"));
  setCentralWidget(FHost);
  setWindowTitle(CaptionFor(""));
  setWindowIcon(QIcon::fromTheme(QStringLiteral("korvel"), OwnSpeedButtonIcon(TSpeedIcon::New)));
  CreateCommands();
  CreateMenus();
  CreateSpeedBar();
  CreateStatusBar();
  UpdateMinimumSize();
  resize(TextWindowSize(80, 25));
  AskSaveFileName = [this](const std::string& Title, const std::string& Suggested) {
    return DialogSaveFileName(Title, Suggested);
  };
  AskOpenFileName = [this](bool& ReadOnly) { return OpenDialogFileName(ReadOnly); };
  AskPrint = [this](bool HasSelection, Longint PageCount, TPrintChoice& Choice) {
    return DialogPrint(HasSelection, PageCount, Choice);
  };
  HelpDirectory = DefaultHelpDirectory();
  ConnectEditorEvents();
  CreateFileWatch();
  FHost->installEventFilter(this);
  setAcceptDrops(true);
  // The editor counts lines and pages while nothing else happens.
  Application().OnIdle = [editor = FEditor.get()](TApplication& Sender, bool& Done) {
    editor->IdleHandler(Sender, Done);
  };
  UpdateRecentMenu();
  UpdateCommandStates(FEditor->GetState());
  MailEditor1WrapModeChange();
  FHost->setFocus();
}

TKorvel::~TKorvel() {
  Application().OnIdle = nullptr;
  // The dialogs go first; they no longer hand the focus back.
  for (TFindDialog* dialog : {FFindDialog, FReplaceDialog}) {
    if (dialog != nullptr) dialog->OnClosed = nullptr;
  }
  delete FFindDialog;
  delete FReplaceDialog;
  delete FHelpWindow;
  delete FPrintStatus;
  delete FUUDecodeDlg;
  FUUDecodeDlg = nullptr;
  // Goto and Add Bookmark work on the editor (and Goto on Add Bookmark's list): they go first.
  if (FGotoDialog) FGotoDialog->OnClosed = nullptr;
  if (FAddBookmarkDlg) FAddBookmarkDlg->OnClosed = nullptr;
  delete FGotoDialog;
  delete FAddBookmarkDlg;
  FGotoDialog = nullptr;
  FAddBookmarkDlg = nullptr;
  FFindDialog = FReplaceDialog = nullptr;
  FHelpWindow = nullptr;
  FPrintStatus = nullptr;
  // The controls leave their windows while the windows still exist.
  FProgressMeter.reset();
  FEditor.reset();
}

void TKorvel::ConnectEditorEvents() {
  FEditor->OnNewFileName = [this](TLinesViewer&) { MailEditor1NewFileName(); };
  FEditor->OnSaveModified = [this](TFileEditor&, TModalResult& SaveRequest) { MailEditor1SaveModified(SaveRequest); };
  FEditor->OnSaveModePrompt = [this](TTextViewer&, TSaveMode& Mode) { MailEditor1SaveModePrompt(Mode); };
  FEditor->OnSaveNewFile = [this](TLinesViewer&) { MailEditor1SaveNewFile(); };
  FEditor->OnStateChange = [this](TLinesViewer&) { MailEditor1StateChange(true); };
  FEditor->OnCaretMoved = [this](TLinesViewer&) { MailEditor1CaretMoved(); };
  FEditor->OnWrapModeChange = [this](TTextViewer&) { MailEditor1WrapModeChange(); };
  FEditor->OnProgressEvent = [this](TLinesViewer&, Longint Done, Longint Total, bool& Cancel) {
    MailEditor1ProgressEvent(Done, Total, Cancel);
  };
  FEditor->OnAbortRequest = [this](TLinesViewer&, int& Response) { MailEditor1AbortRequest(Response); };
  FEditor->OnStartDecode = [this](TUUDecoder&, std::string& FileName, bool& Cancel) {
    MailEditor1StartDecode(FileName, Cancel);
  };
  FEditor->OnEndDecode = [this](TUUDecoder& Sender, TUdStates State, TUUErrors Error, const std::string& FileName) {
    MailEditor1EndDecode(State, Error, FileName, Sender.DamagedLines());
  };
  FEditor->OnReplaceAll = [this](TBigEditor&, int Count) { MailEditor1ReplaceAll(Count); };
}

void TKorvel::showEvent(QShowEvent* Event) {
  QMainWindow::showEvent(Event);
  // Margins are limited by the client width, which exists only now.
  if (FMarginsSet) return;
  FMarginsSet = true;
  if (FSettingsLoaded) {
    ApplySettings(FSettings, *FEditor);
    MailEditor1WrapModeChange();
  } else {
    FEditor->SetLeftMargin(ScreenMargin);
    FEditor->SetRightMargin(ScreenMargin);
  }
}

void TKorvel::closeEvent(QCloseEvent* Event) {
  Guarded([this] { FEditor->Clear(); });
  if ((FEditor->GetState() & stModified) != 0) {
    Event->ignore();
    return;
  }
  // Written only once the window really closes; a failure is said once and loses nothing else.
  try {
    SaveSettingsFile();
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, mbOK);
  }
  // The modeless dialogs go with the window.
  if (FFindDialog) FFindDialog->close();
  if (FReplaceDialog) FReplaceDialog->close();
  if (FGotoDialog) FGotoDialog->close();
  if (FAddBookmarkDlg) FAddBookmarkDlg->close();
  if (FHelpWindow) FHelpWindow->close();
  QMainWindow::closeEvent(Event);
}

QString TKorvel::CaptionFor(const std::string& FileName) {
  if (FileName.empty()) return QStringLiteral("Korvel");
  return QStringLiteral("Korvel - ") + FileNameToQString(FileNamePart(FileName));
}

std::string TKorvel::SaveQuestion(const std::string& FileName) { return SaveModifiedQuestion(FileName); }

void TKorvel::FocusText() {
  // A dialog that closed may leave no window active; typing and the shortcuts go on in the text.
  if (isVisible()) activateWindow();
  FHost->setFocus();
}

bool TKorvel::Guarded(const std::function<void()>& Command) {
  bool done = false;
  try {
    Command();
    done = true;
  } catch (const std::exception& e) {
    // The messages name the file and the reason.
    MessageDlg(e.what(), mtError, mbOK);
  }
  FocusText();
  return done;
}

bool TKorvel::OpenFile(const std::string& FileName) {
  const bool opened = Guarded([&] { FEditor->SetFileName(FileName); }) && FEditor->GetFileName() == FileName;
  if (opened) ClearBookmarks();
  WakeIdleTurns();
  return opened;
}

bool TKorvel::Save() {
  Guarded([this] { FEditor->Save(); });
  // Saved flowed, the text is the flowed file: its paragraphs are shown again.
  if (FSavingFlowed && EditingDraft() && !FEditor->GetModified()) FEditor->JoinFlowedLines();
  FSavingFlowed = false;
  return !FEditor->GetModified();
}

void TKorvel::MailEditor1NewFileName() {
  const std::string& name = FEditor->GetFileName();
  WatchEditedFile();
  setWindowTitle(CaptionFor(name));
  const bool wasDraft = EditingDraft();
  FollowDraftState(name);
  // A draft is gone once the mail program has sent it.
  if (!name.empty() && !EditingDraft()) AddRecentFile(name);
  // A flowed draft, opened or just saved so, shows its paragraphs.
  if (EditingDraft() && ((!wasDraft && FSettings.SaveFlowed) || FSavingFlowed)) FEditor->JoinFlowedLines();
  FSavingFlowed = false;
}

void TKorvel::AddRecentFile(const std::string& Name) {
  FSettings.RecentFiles.Add(Name);
  UpdateRecentMenu();
}

void TKorvel::UpdateRecentMenu() {
  const TRecentFiles& recent = FSettings.RecentFiles;
  for (int k = 0; k < TRecentFiles::MaxCount; ++k) {
    QAction* item = Command("FileName" + std::to_string(k + 1));
    item->setText(FileNameToQString(recent.MenuCaption(k)));
    // An empty entry (a damaged file's count) would clear the text when chosen: it stays hidden.
    item->setVisible(recent.MenuItemVisible(k) && !recent.File(k).empty());
  }
  FNSeparator->setVisible(recent.Count() > 0 && !recent.File(0).empty());
}

void TKorvel::OpenRecentFile(int Index) {
  // A copy: opening moves the entries.
  const std::string name = FSettings.RecentFiles.File(Index);
  if (FSettings.RecentFiles.MenuItemVisible(Index) && !name.empty()) OpenFile(name);
}

void TKorvel::MailEditor1SaveModified(TModalResult& SaveRequest) {
  SaveRequest = AskSaveModified(AutoSave, FEditor->GetFileName());
}

void TKorvel::MailEditor1SaveModePrompt(TSaveMode& Mode) {
  // A draft's question offers flowed lines, and remembers the choice.
  Mode = AskSaveMode(ForceLineBreaks, FEditor->GetWrapMode(), Mode, EditingDraft() ? &FSettings.SaveFlowed : nullptr);
  FSavingFlowed = Mode == smFlowed;
}

void TKorvel::MailEditor1SaveNewFile() { SaveItemClick(); }

std::string TKorvel::DialogSaveFileName(const std::string& Title, const std::string& Suggested) {
  QFileDialog dialog(this, FileNameToQString(Title));
  dialog.setAcceptMode(QFileDialog::AcceptSave);
  const QString textFiles = QStringLiteral("Text Files (*.txt)");
  const QString allFiles = QStringLiteral("All Files (*)");
  dialog.setNameFilters({textFiles, allFiles});
  dialog.setDefaultSuffix(QStringLiteral("txt"));
  const QFileInfo suggested(FileNameToQString(Suggested));
  if (suggested.isDir()) {
    dialog.setDirectory(suggested.filePath());
  } else if (!Suggested.empty()) {
    // The text filter would put its own extension in place of another one (an attachment's ".bin",
    // a text's ".md"): such a name is proposed under all files, as it stands.
    const QString suffix = suggested.suffix();
    dialog.selectNameFilter(suffix.isEmpty() || suffix.compare(QStringLiteral("txt"), Qt::CaseInsensitive) == 0
                                ? textFiles
                                : allFiles);
    dialog.selectFile(suggested.filePath());
  }
  if (AutoSave) dialog.setOption(QFileDialog::DontConfirmOverwrite);
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
  return QStringToFileName(dialog.selectedFiles().first());
}

std::string TKorvel::OpenDialogFileName(bool& ReadOnly) {
  QString directory = FileNameToQString(FSettings.OpenDir);
  const QString proposed = FileNameToQString(FileNamePart(FOpenSuggestion));
  // The proposed file is looked for where it is when the last Open directory does not hold it (a file
  // opened from the command line), so that Open opens it.
  if (!FOpenSuggestion.empty() && (directory.isEmpty() || !QFileInfo(QDir(directory), proposed).exists())) {
    directory = FileNameToQString(DirectoryPart(FOpenSuggestion));
  }
  QFileDialog dialog(this, QStringLiteral("Open"), directory);
  dialog.setFileMode(QFileDialog::ExistingFile);
  // Qt's own dialog, so that it can carry the read-only choice below its fields.
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  auto* readOnly = new QCheckBox(QStringLiteral("&Read only"), &dialog);
  readOnly->setObjectName(QStringLiteral("ReadOnlyBox"));
  if (auto* grid = qobject_cast<QGridLayout*>(dialog.layout())) grid->addWidget(readOnly, grid->rowCount(), 0, 1, -1);
  if (!FOpenSuggestion.empty()) dialog.selectFile(proposed);
  FOpenSuggestion.clear();
  dialog.setNameFilters({QStringLiteral("Text Files (*.txt)"),
                         QStringLiteral("Source Files (*.c *.h *.pas *.cpp *.asm)"),
                         QStringLiteral("Batch Files (*.bat)"), QStringLiteral("All Files (*)")});
  if (dialog.exec() != QDialog::Accepted || dialog.selectedFiles().isEmpty()) return std::string();
  ReadOnly = readOnly->isChecked();
  return QStringToFileName(dialog.selectedFiles().first());
}
