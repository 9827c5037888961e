// The window's settings and start: korvel.ini read into the window and the editor and written back,
// the start-up option, the command line's effects, and what a mail program's draft is edited with.
#include <QAction>
#include <QDir>
#include <QFileInfo>
#include <QGuiApplication>
#include <QScreen>
#include <QTimer>
#include <string>
#include <vector>

#include "app/korvel_window.h"
#include "appcore/kv_ini_file.h"
#include "platform/message_dialog.h"
#include "platform/qt/qt_file_name.h"

namespace {

TRect ScreenArea(const QScreen& Screen) {
  const QRect area = Screen.availableGeometry();
  return TRect{area.left(), area.top(), area.left() + area.width(), area.top() + area.height()};
}

}  // namespace

void TKorvel::LoadSettingsFile() {
  if (SettingsFile.empty()) return;
  TKorvelSettings defaults;
  // The keys whose default is what the window has now.
  defaults.Font.Assign(FEditor->Font());
  defaults.MaxUndoLevels = FEditor->GetMaxUndoLevels();
  defaults.MailQuote = FEditor->MailQuote;
  // Without stored geometry the window holds 80 by 25 characters of its font.
  const QSize textWindow = TextWindowSize(80, 25);
  defaults.Width = textWindow.width();
  defaults.Height = textWindow.height();
  defaults.WindowState = isMaximized() ? wsMaximized : isMinimized() ? wsMinimized : wsNormal;
  {
    const TKVIniFile ini(SettingsFile);
    FSettings = LoadSettings(ini, defaults);
  }
  if (FSettings.WindowState == wsNormal) {
    // A stored place off every screen (another monitor, a damaged file) would hide the window for good.
    std::vector<TRect> screens;
    if (const QScreen* primary = QGuiApplication::primaryScreen()) screens.push_back(ScreenArea(*primary));
    for (const QScreen* screen : QGuiApplication::screens()) {
      if (screen != QGuiApplication::primaryScreen()) screens.push_back(ScreenArea(*screen));
    }
    const TRect placed = PlaceWindow(FSettings, defaults, screens);
    setGeometry(placed.Left, placed.Top, placed.Width(), placed.Height());
  } else {
    setWindowState(FSettings.WindowState == wsMaximized ? Qt::WindowMaximized : Qt::WindowMinimized);
  }
  Command("WPMode1")->setChecked(FSettings.WPMode);
  FEditor->WPMode = FSettings.WPMode;
  FEditor->MailQuote = FSettings.MailQuote;
  FEditor->LeaveOutSignature = FSettings.LeaveOutSignature;
  ApplyKeySetToMenus();
  FSettingsLoaded = true;
  // The editor's share is applied once its window has its size (showEvent).
  if (isVisible()) ApplySettings(FSettings, *FEditor);
  UpdateRecentMenu();
  MailEditor1WrapModeChange();
}

void TKorvel::SaveSettingsFile() {
  if (SettingsFile.empty()) return;
  // A draft's mail settings are no settings of the editor's own.
  LeaveDraft();
  CaptureSettings(*FEditor, FSettings);
  FSettings.MailQuote = FEditor->MailQuote;
  FSettings.WPMode = Command("WPMode1")->isChecked();
  if (!FKeepStoredWindowState) FSettings.WindowState = isMaximized() ? wsMaximized : isMinimized() ? wsMinimized : wsNormal;
  if (FSettings.WindowState == wsNormal && !FKeepStoredWindowState) {
    const QRect frame = geometry();
    FSettings.Left = frame.left();
    FSettings.Top = frame.top();
    FSettings.Width = frame.width();
    FSettings.Height = frame.height();
  }
  // The directory may not exist yet; a failure to make it shows as the write's failure.
  QDir().mkpath(QFileInfo(FileNameToQString(SettingsFile)).absolutePath());
  TKVIniFile ini(SettingsFile);
  if (!ini.ReadWhole()) {
    // UpdateFile refuses and says why; once is enough.
    if (FSettingsKeptSaid) return;
    FSettingsKeptSaid = true;
  }
  SaveSettings(FSettings, ini);
  ini.UpdateFile();
}

bool TKorvel::ApplyCommandLine(const TCommandLine& Options) {
  ForceLineBreaks = Options.ForceLineBreaks;
  AutoSave = Options.AutoSave;
  MailMode = Options.MailMode;
  bool go = Options.Continue;
  if (!Options.FileName.empty()) go = OpenFile(Options.FileName) && go;
  for (const std::string& message : Options.Messages) MessageDlg(message, mtError, mbOK);
  if (Options.WrapGiven) {
    FEditor->SetWrapMode(Options.WrapMode);
    if (Options.MaxLineLengthGiven) FEditor->SetMaxLineLength(Options.MaxLineLength);
  }
  if (!go) {
    // Nothing is shown for editing: a mail program waiting on the editor must not take it for success.
    FExitStatus = 1;
    close();
    return false;
  }
  if (Options.Print) {
    FKeepStoredWindowState = true;
    showMinimized();
    if (!PrintText(1, 0, 0, 0)) FExitStatus = 1;
    close();
    return false;
  }
  if (Options.Offset) move(pos() + QPoint(50, 50));
  ApplyStartupOption();
  return true;
}

void TKorvel::ApplyStartupOption() {
  if (!FEditor->GetFileName().empty()) return;
  const std::string& last = FSettings.RecentFiles.File(0);
  const bool lastExists = FSettings.RecentFiles.Count() > 0 && QFileInfo(FileNameToQString(last)).isFile();
  switch (FSettings.StartupOption) {
    case 1:
      break;
    case 2:
      if (lastExists) {
        OpenFile(last);
        return;
      }
      break;
    default:
      return;
  }
  // Deferred until the window shows.
  FOpenSuggestion = FSettings.RecentFiles.Count() > 0 ? last : std::string();
  QTimer::singleShot(0, this, [this] { OpenItemClick(); });
}

// ---- Mail drafts

void TKorvel::FollowDraftState(const std::string& FileName) {
  const bool draft = !FileName.empty() && IsMailDraft(FileName, MailMode, DraftFolders);
  if (!draft) {
    LeaveDraft();
    return;
  }
  if (FRegular) return;
  FRegular = TRegularEditing{FEditor->GetWrapMode(), FEditor->GetMaxLineLength(), FEditor->MailQuote,
                             FEditor->BackupFiles};
  FEditor->BackupFiles = false;
  FEditor->MailQuote = FSettings.MailDraftQuote;
  FEditor->SetMaxLineLength(FSettings.MailLineLength);
  FEditor->SetWrapMode(opAbsoluteWrap);
}

void TKorvel::LeaveDraft() {
  if (!FRegular) return;
  const TRegularEditing regular = *FRegular;
  FRegular.reset();
  FEditor->BackupFiles = regular.BackupFiles;
  FEditor->MailQuote = regular.MailQuote;
  FEditor->SetMaxLineLength(regular.MaxLineLength);
  FEditor->SetWrapMode(regular.WrapMode);
}
