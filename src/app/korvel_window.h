#pragma once
// The main window of the korvel program: a Qt window whose client area is the file editor. It opens
// one file for editing (typing, the editing keys, the clipboard shared with other programs, undo and
// redo are the editor's own), saves it with Ctrl+S (asking for a name for a new text, and whether soft
// line breaks become hard ones), and asks before a modified text is closed. The editor lays the text
// out in idle time. The caption is "Korvel", or "Korvel - " and the file's name.
#include <QMainWindow>
#include <functional>
#include <memory>
#include <string>

#include "editor/file_editor.h"

class QAction;
class TQtControlHost;
class TQtMessageDialogBackend;

class TKorvelWindow : public QMainWindow {
 public:
  explicit TKorvelWindow(QWidget* Parent = nullptr);
  ~TKorvelWindow() override;

  // Opens FileName for editing (locked against other programs that lock, as FileLocking says); a
  // modified text is offered for saving first. When the file cannot be opened an error box names the
  // file and the reason, the window keeps what it showed, and the result is false.
  bool OpenFile(const std::string& FileName);
  const std::string& FileName() const { return FEditor->GetFileName(); }

  // The Save command (Ctrl+S): over the file, or under a name asked for when the text has none. Errors
  // are shown in an error box. The result: whether the text is saved now.
  bool Save();

  TFileEditor& Editor() { return *FEditor; }
  TTextViewer& Viewer() { return *FEditor; }
  // The widget that holds the editor.
  TQtControlHost& ViewerHost() { return *FHost; }
  QAction& SaveAction() { return *FSaveAction; }

  // Asks for the name a new text is saved under; empty: the user cancelled. A file dialog unless
  // replaced (the tests answer without one).
  std::function<std::string()> AskSaveFileName;

  // The caption for FileName (empty: none).
  static QString CaptionFor(const std::string& FileName);
  // The question before a modified text is discarded.
  static std::string SaveQuestion(const std::string& FileName);
  // Blank pixels left and right of the text (the settings' defaults).
  static constexpr int ScreenMargin = 10;

 protected:
  void showEvent(QShowEvent* Event) override;
  // The editor clears its text first, which offers a modified text for saving; the window closes only
  // when the text is no longer modified.
  void closeEvent(QCloseEvent* Event) override;

 private:
  void ConnectEditorEvents();
  void EditorSaveModified(TModalResult& SaveRequest);
  void EditorSaveModePrompt(TSaveMode& Mode);
  void EditorSaveNewFile();
  std::string DialogSaveFileName();
  // Runs Command; an exception's message is shown in an error box and the result is false.
  bool Guarded(const std::function<void()>& Command);

  std::unique_ptr<TQtMessageDialogBackend> FDialogs;  // when no one else shows message boxes
  std::unique_ptr<TFileEditor> FEditor;
  TQtControlHost* FHost;  // owned by this window as its central widget
  QAction* FSaveAction;   // owned by this window
  bool FMarginsSet = false;
};
