#pragma once
// The Goto dialog ("Goto"): a modeless window on top of the main window that jumps to a page number, a
// line number (from 1) or a bookmark of the Add Bookmark dialog. Its rules are TGotoLogic's; the form
// shows the logic's state after each of the user's actions. Errors ("The destination must be a
// number", a page the text lacks) are shown in an error box and leave the dialog as it was.
#include <QDialog>
#include <functional>

#include "appcore/bookmark_dialogs.h"

class QLineEdit;
class QListWidget;
class QPushButton;
class TRadioGroup;

class TGotoDialog : public QDialog {
 public:
  static constexpr int HelpContext = 20;
  TGotoDialog(TTextViewer& Editor, const TAddBookmarkLogic& Bookmarks, QWidget* Parent);

  // Shows the dialog (OK an OK button again) and activates it.
  void Open();
  std::function<void()> OnHelp;
  // The dialog was closed (OK, Cancel, Esc, the frame's button).
  std::function<void()> OnClosed;

  const TGotoLogic& Logic() const { return FLogic; }
  QLineEdit& DestinationEdit() { return *FEdit; }
  QListWidget& BookmarkList() { return *FList; }
  TRadioGroup& Options() { return *FOptions; }
  QPushButton& OKButton() { return *FOK; }
  QPushButton& GotoButton() { return *FGoto; }

 protected:
  void done(int Result) override;

 private:
  // Runs Goto; false after its error was shown.
  bool TryGoto();
  void Activate();
  void ShowState();

  TTextViewer& FEditor;
  const TAddBookmarkLogic& FBookmarks;
  TGotoLogic FLogic;
  QLineEdit* FEdit;
  QListWidget* FList;
  TRadioGroup* FOptions;
  QPushButton* FOK;
  QPushButton* FGoto;
};
