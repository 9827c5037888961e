#pragma once
// The main window of the korvel program, TKorvel: a Qt main window with the main menu, the pop-up menu,
// the speed-button bar, the status bar and the mail editor filling the rest.
//
// Sources by concern: korvel_window.cpp (construction, opening and saving, the editor's questions,
// closing, the caption and the recent files), korvel_menus.cpp (the command table: menus, pop-up menu,
// speed buttons), korvel_commands.cpp (what each command does), korvel_status.cpp (the status bar, the
// command-enabling table, caret, wrap and progress panels, the abort question, printing status),
// korvel_startup.cpp (settings and the start-up option), korvel_selection.cpp (the X primary selection and the middle-click paste).
//
// File names are bytes on disk; wherever they are shown they go through the file system's encoding
// (FileNameToQString), while the text itself stays Windows-1252. After every command and dialog the
// keyboard focus is back in the text.
#include <QMainWindow>
#include <array>
#include <functional>
#include <map>
#include <memory>
#include <optional>
#include <string>
#include <vector>

#include "appcore/command_line.h"
#include "appcore/korvel_settings.h"
#include "appcore/mail_draft.h"
#include "appcore/recent_files.h"
#include "editor/mail_editor.h"

class QAction;
class QDragEnterEvent;
class QDragMoveEvent;
class QDropEvent;
class QMouseEvent;
class QFileSystemWatcher;
class QTimer;
class QActionGroup;
class QLabel;
class QMenu;
class QToolBar;
class TAddBookmarkDlg;
class TCompressDlg;
class TCompressRunner;
class TFileInfo;
class TFindDialog;
class TGotoDialog;
class TMergeDialog;
class THelpWindow;
class TPageSetupDlg;
class TPreferencesDlg;
class TPrintStatus;
class TReformatDlg;
class TTabStopDialog;
class TWrapOptionsDialog;
class TUUDecodeDlg;
class TProgressMeter;
class TQtControlHost;
class TQtMessageDialogBackend;

class TKorvel : public QMainWindow {
 public:
  explicit TKorvel(QWidget* Parent = nullptr);
  ~TKorvel() override;

  // Opens FileName for editing (locked against other programs that lock, as FileLocking says); a
  // modified text is offered for saving first. When the file cannot be opened an error box names the
  // file and the reason, the window keeps what it showed, and the result is false.
  bool OpenFile(const std::string& FileName);
  const std::string& FileName() const { return FEditor->GetFileName(); }

  // The Save command (Ctrl+S): over the file, or under a name asked for when the text has none. Errors
  // are shown in an error box. The result: whether the text is saved now.
  bool Save();

  TMailEditor& Editor() { return *FEditor; }
  TTextViewer& Viewer() { return *FEditor; }
  // The widget that holds the editor.
  TQtControlHost& ViewerHost() { return *FHost; }
  // The command of the menus, pop-up menu or speed bar named Name (the item names of the command
  // table: "Find1", "SaveBtn", "Cut2" ...); nullptr for an unknown name.
  QAction* Command(const std::string& Name) const;
  QAction& SaveAction() { return *Command("Save1"); }
  QMenu& LocalMenu() { return *FLocalMenu; }

  // Status bar panels.
  QString StatusText() const;
  QString PositionText() const;
  QString ModifiedText() const;
  QString InsertText() const;
  QString WrapInfoText() const;
  // "LF" or "CR LF": the break the text uses and Enter inserts.
  QString LineEndsText() const;
  bool ProgressVisible() const;
  TProgressMeter& ProgressMeter() { return *FProgressMeter; }

  TFindDialog* FindDialog() const { return FFindDialog; }
  TFindDialog* ReplaceDialog() const { return FReplaceDialog; }
  THelpWindow* HelpWindow() const { return FHelpWindow; }
  TPrintStatus* PrintStatus() const { return FPrintStatus; }

  // Asks for the name a text is saved under (Suggested: the proposal); empty: the user cancelled. A
  // file dialog unless replaced (the tests answer without one).
  std::function<std::string(const std::string& Title, const std::string& Suggested)> AskSaveFileName;
  // Asks for a file to open and whether it is opened read-only; empty: cancelled. OpenDialogFileName
  // (the file dialog with its read-only box) unless replaced.
  std::function<std::string(bool& ReadOnly)> AskOpenFileName;
  std::string OpenDialogFileName(bool& ReadOnly);
  // The print dialog: fills copies, range (0 all, 1 selection, 2 pages) and the pages; false cancels.
  // Choice comes in with the range to preselect: 1 when the print button asks for the selection.
  struct TPrintChoice {
    int Copies = 1;
    int Range = 0;
    Longint FromPage = 0;
    Longint ToPage = 0;
  };
  std::function<bool(bool HasSelection, Longint PageCount, TPrintChoice& Choice)> AskPrint;

  // The caption for FileName (empty: none).
  static QString CaptionFor(const std::string& FileName);
  // The question before a modified text is discarded.
  static std::string SaveQuestion(const std::string& FileName);
  // Blank pixels left and right of the text (the settings' defaults).
  static constexpr int ScreenMargin = 10;
  // The widest caret-position text the status bar makes room for (a text of some gigabytes).
  static constexpr const char* WidestPositionText = "Ln 99999999 Ch 9999 Pg 9999999/9999999";
  // The window's size for Columns by Rows average characters of the editor's font, with the menus, the
  // speed buttons and the status bar, never narrower than the status bar's panels with "ESC to Cancel"
  // beside them. The default window is TextWindowSize(80, 25); the smallest keeps one text line.
  QSize TextWindowSize(int Columns, int Rows) const;
  // Sets the minimum size for the current font: the menu bar, one text line and the status bar.
  void UpdateMinimumSize();

  // Where the help pages are (by default beside the program, or in the installed data directory).
  std::string HelpDirectory;

  // Command-line options that change the editor's questions: -L answers the save mode with line
  // breaks, -O answers the save question with Yes.
  bool ForceLineBreaks = false;
  bool AutoSave = false;
  // -M: every file opened is a mail program's draft (as a file in a temporary folder always is).
  bool MailMode = false;
  // The folders whose files are drafts (mail_draft.h): the system's temporary folders.
  std::vector<std::string> DraftFolders = TemporaryFolders();
  // Whether the file now edited is a mail program's draft (mail_draft.h).
  bool EditingDraft() const { return FRegular.has_value(); }

  // The commands (handlers of the menus and buttons).
  void New1Click();
  void NewWindow1Click();
  void OpenItemClick();
  void RevertItemClick();
  void Save1Click();
  void SaveItemClick();
  void SaveSelection1Click();
  void UUDecode1Click();
  void PrintSetup1Click();
  void Print1Click();
  void PrintBtnClick();
  // Copies; Range 0 all, 1 selection, 2 pages FromPage .. ToPage. A PDF named after the text that
  // exists already is replaced only after the print dialog's question (No prints nothing). The result:
  // false when an error was shown (no printer, a failed print); a print the user declined is no error.
  bool PrintText(int Copies, int Range, Longint FromPage, Longint ToPage);
  void ExitItemClick();
  void Undo1Click();
  void Redo1Click();
  void Cut1Click();
  void Copy1Click();
  void Paste1Click();
  void PasteQuote1Click();
  void SelectAll1Click();
  void CapitaliseWords1Click();
  void FlowText1Click();
  void InsertDateTime1Click();
  void InsertPageBreak1Click();
  void ReformatQuotedText1Click();
  void ReplaceBlock1Click();
  void ZoomIn1Click();
  void ZoomOut1Click();
  void Find1Click();
  void FindAgain1Click();
  void Replace1Click();
  void GotoBookmark1Click();
  // korvel_dialogs.cpp: Goto and Add Bookmark are modeless and stay on top; Goto Last Bookmark jumps to
  // the bookmark added last there. The others are modal.
  void Goto1Click();
  void AddBookmark1Click();
  void PageSetup1Click();
  void TabStops1Click();
  void LineWrap1Click();
  void MailQuotes1Click();
  void FileInformation1Click();
  // Made on first use (nullptr before).
  TGotoDialog* GotoDialog() const;
  TAddBookmarkDlg* AddBookmarkDlg() const;
  // korvel_merge_commands.cpp: Merge (Ctrl+M, the Merge button) and Tools, both modal.
  void Merge1Click();
  void Compression1Click();
  TMergeDialog* MergeDialog() const { return FMergeDialog; }
  TCompressDlg* CompressDialog() const { return FCompressDlg; }
  void Font1Click();
  void ToggleWrapMode1Click();
  void WPMode1Click();
  // Edit, Block Selection (Ctrl+Shift+B): plain drags and Shift+arrow keys select column blocks.
  void BlockSelection1Click();
  // Format, Line Ends: converts the text's breaks (one undo step) and what Enter inserts.
  void LineEndsLF1Click();
  void LineEndsCRLF1Click();
  void SetWrapMode(TWrapModes Mode);
  void Contents1Click();
  void Search1Click();
  void Introduction1Click();
  void About1Click();
  // Shows the help page of a context number (3 the introduction, the dialogs' numbers 5 .. 21).
  void ShowHelpContext(int Context);

  // The start of a uudecoded file (the mail editor's OnStartDecode): asks with the UUDecode window;
  // Save lets the Save dialog choose the name (cancelled: the decoder keeps FileName), Ignore or
  // closing the window sets Cancel. (Connected to the mail editor when it is in the program.)
  void MailEditor1StartDecode(std::string& FileName, bool& Cancel);
  TUUDecodeDlg* UUDecodeDlg() const { return FUUDecodeDlg; }
  // The UUDecode window's question; replaced by the tests. True: Save.
  std::function<bool(TUUDecodeDlg&)> AskUUDecode;

  // The editor's state as the status bar and the commands show it (see korvel_status.cpp): the
  // editor's own while it has the focus or notifies (EditorNotified; without the focus it does so
  // only as a long operation starts or ends), else the empty set.
  void MailEditor1StateChange(bool EditorNotified = false);

  // The four most recently opened files, most recent first.
  const TRecentFiles& RecentFiles() const { return FSettings.RecentFiles; }

  // The settings: read from SettingsFile by LoadSettingsFile (missing or damaged keys take their
  // defaults, without a message) and applied to the window and the editor; SaveSettingsFile captures
  // them back and writes the file (a failure raises with a message naming it, keeping the old file; a
  // file that could not be read whole is never written, which is said once a session).
  std::string SettingsFile;
  void LoadSettingsFile();
  void SaveSettingsFile();
  const TKorvelSettings& Settings() const { return FSettings; }
  // The start-up option for a window without a file: 1 the Open dialog, 2 the most recent file.
  void ApplyStartupOption();
  // What the command line asks of the shown window: the options -L and -O, the file (loaded before the
  // wrap mode is applied), the messages as error boxes, -W, then -P (print the whole text and close;
  // the window is minimised meanwhile, and the window state stored in the settings is left as it was) or -S (50 pixels right and down) or, without a file, the start-up option. The result: whether the
  // program goes on running; false after a message (the window is closed) and after printing.
  bool ApplyCommandLine(const TCommandLine& Options);
  // The program's exit status once ApplyCommandLine answered false: 1 when the start showed no text
  // because of an error (a command-line message, a file that could not be opened, a failed print), else 0.
  int ExitStatus() const { return FExitStatus; }

 protected:
  bool event(QEvent* Event) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;
  void showEvent(QShowEvent* Event) override;
  void dragEnterEvent(QDragEnterEvent* Event) override;
  void dragMoveEvent(QDragMoveEvent* Event) override;
  void dropEvent(QDropEvent* Event) override;
  // The editor clears its text first, which offers a modified text for saving; the window closes only
  // when the text is no longer modified.
  void closeEvent(QCloseEvent* Event) override;

 private:
  // korvel_menus.cpp
  void CreateCommands();
  void CreateMenus();
  void CreateSpeedBar();
  QAction* AddCommand(const std::string& Name, const QString& Caption, const QString& Hint,
                      void (TKorvel::*Handler)());
  // Every menu command's keys from the key set of the settings (classic or common).
  void ApplyKeySetToMenus();
  // korvel_status.cpp
  void CreateStatusBar();
  void SetStatusText(const QString& Text);
  void MailEditor1CaretMoved();
  void UpdateLineEndsPanel();
  void MailEditor1WrapModeChange();
  void MailEditor1ProgressEvent(Longint Done, Longint Total, bool& Cancel);
  void MailEditor1AbortRequest(int& Response);
  void UpdateCommandStates(Word State);
  // korvel_selection.cpp
  void OfferPrimarySelection();
  void PastePrimarySelectionAt(int X, int Y);
  // A click at X, Y of the text area, then Text (bytes of the text's encoding) pasted there as one step.
  void PasteTextAt(int X, int Y, const std::string& Text);
  // The whole selection's bytes (a column block's rows joined by line breaks); empty without one.
  std::string SelectionBytes() const;
  // korvel_drops.cpp: Qt text as the bytes of the text's encoding, and back.
  std::string TextBytesOf(const QString& Text) const;
  QString TextOfBytes(const std::string& Bytes) const;
  // A selected block dragged out of the text area becomes a drag to other programs; true when it did.
  bool DragTextOut(QMouseEvent* Move);
  // korvel_window.cpp
  void ConnectEditorEvents();
  void MailEditor1NewFileName();
  void MailEditor1SaveModified(TModalResult& SaveRequest);
  void MailEditor1SaveModePrompt(TSaveMode& Mode);
  void MailEditor1SaveNewFile();
  void MailEditor1EndDecode(TUdStates State, TUUErrors Error, const std::string& FileName, Longint DamagedLines);
  void MailEditor1ReplaceAll(int Count);
  void UpdateRecentMenu();
  void AddRecentFile(const std::string& Name);
  void OpenRecentFile(int Index);
  std::string DialogSaveFileName(const std::string& Title, const std::string& Suggested);
  bool DialogPrint(bool HasSelection, Longint PageCount, TPrintChoice& Choice);
  // The print dialog, then the print (PreselectSelection: the print button's preselected selection).
  void AskAndPrint(bool PreselectSelection);
  // Whether printing may go on: false when the PDF named after TextFileName exists and the user does
  // not want it replaced.
  bool MayReplacePdf(const std::string& TextFileName);
  // Runs Command; an exception's message is shown in an error box and the result is false. The focus
  // goes back to the text afterwards.
  bool Guarded(const std::function<void()>& Command);
  void FocusText();
  // The pixels the window adds around its text area (menus, speed buttons, status bar, frame).
  QSize ChromeSize() const;
  THelpWindow& EnsureHelpWindow();
  void FinishLayout();
  TFindDialog& EnsureFindDialog(bool Replace);
  void FindRequested(TFindDialog& Dialog);
  void ReplaceRequested(TFindDialog& Dialog);
  void ShowTextNotFound();
  // korvel_file_watch.cpp: the edited file watched, and looked at when the window becomes active; a
  // change is handled once the event that reported it is over (CheckFile may ask a question).
  void CreateFileWatch();
  void WatchEditedFile();
  void ScheduleFileCheck();
  void CheckEditedFile();
  // korvel_dialogs.cpp
  TAddBookmarkDlg& EnsureAddBookmarkDlg();
  // A new text: the named bookmarks go with the old one.
  void ClearBookmarks();
  void UpdateBookmarkCommand();

  std::unique_ptr<TQtMessageDialogBackend> FDialogs;  // when no one else shows message boxes
  std::unique_ptr<TMailEditor> FEditor;
  TQtControlHost* FHost;  // owned by this window as its central widget
  std::map<std::string, QAction*> FCommands;  // owned by this window
  QActionGroup* FWrapGroup = nullptr;
  QMenu* FLocalMenu = nullptr;
  QMenu* FFileMenu = nullptr;
  QToolBar* FSpeedBar = nullptr;
  QAction* FNSeparator = nullptr;
  QLabel* FStatusPanel = nullptr;
  QLabel* FPositionPanel = nullptr;
  QLabel* FModifiedPanel = nullptr;
  QLabel* FInsertPanel = nullptr;
  QLabel* FWrapInfoPanel = nullptr;
  QLabel* FLineEndsPanel = nullptr;
  std::unique_ptr<TProgressMeter> FProgressMeter;
  TQtControlHost* FProgressHost = nullptr;  // child of the wrap panel
  QString FHintText;
  TFindDialog* FFindDialog = nullptr;  // owned by this window
  TFindDialog* FReplaceDialog = nullptr;  // owned by this window
  THelpWindow* FHelpWindow = nullptr;  // owned by this window
  TPrintStatus* FPrintStatus = nullptr;  // owned by this window
  TUUDecodeDlg* FUUDecodeDlg = nullptr;  // owned by this window
  // The dialogs of korvel_dialogs.cpp, owned by this window.
  TGotoDialog* FGotoDialog = nullptr;
  TAddBookmarkDlg* FAddBookmarkDlg = nullptr;
  TPageSetupDlg* FPageSetupDlg = nullptr;
  TTabStopDialog* FTabStopDialog = nullptr;
  TWrapOptionsDialog* FWrapOptionsDialog = nullptr;
  TPreferencesDlg* FPreferencesDlg = nullptr;
  TFileInfo* FFileInfo = nullptr;
  TReformatDlg* FReformatDlg = nullptr;
  // The dialogs of korvel_merge_commands.cpp, owned by this window, and the runner of compressors
  // (kvrun), made with the first merge.
  TMergeDialog* FMergeDialog = nullptr;
  TCompressDlg* FCompressDlg = nullptr;
  std::unique_ptr<TCompressRunner> FCompressRunner;
  Word FLastEditorState = 0;
  bool FStateShown = false;
  TKorvelSettings FSettings;  // the window's share is kept here while it runs
  std::string FPrintTitle;
  bool FPrintPageNumbers = true;
  bool FMarginsSet = false;
  bool FSettingsLoaded = false;
  bool FSettingsKeptSaid = false;
  std::string FOpenSuggestion;  // the file the Open dialog proposes at start-up (full path)
  bool FHadSelection = false;
  // ---- Mail drafts (korvel_startup.cpp). While a draft is edited, what the editor had before it:
  // put back when another file is opened and before the settings are written.
  struct TRegularEditing {
    TWrapModes WrapMode;
    int MaxLineLength;
    std::string MailQuote;
    bool BackupFiles;
  };
  std::optional<TRegularEditing> FRegular;
  // The save under way writes flowed lines.
  bool FSavingFlowed = false;
  // Gives a draft the mail settings and no backup, and another file what it had before.
  void FollowDraftState(const std::string& FileName);
  void LeaveDraft();
  int FExitStatus = 0;
  // A print-only run (-P) was minimised for the print: the stored window state stays as it was.
  bool FKeepStoredWindowState = false;
  QFileSystemWatcher* FFileWatch = nullptr;  // owned by this window
  QTimer* FFileCheckTimer = nullptr;         // owned by this window
};
