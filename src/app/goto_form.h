#pragma once
// The Goto dialog ("Goto"): modeless and on top of the main window; the destination (a page, a line
// counted from 1, or a bookmark of the Add Bookmark dialog) in an edit over the bookmark list. Its
// rules are TGotoLogic (appcore/bookmark_dialogs.h).
#include <QDialog>
#include <functional>

#include "appcore/bookmark_dialogs.h"

class QButtonGroup;
class QLineEdit;
class QListWidget;
class QPushButton;

class TGotoDialog : public QDialog {
 public:
  static constexpr int HelpContext = 20;

  // Bookmarks: the Add Bookmark dialog's list, read on each activation.
  TGotoDialog(QWidget* Parent, TTextViewer& Editor, const TAddBookmarkLogic& Bookmarks);

  // The Goto command: shows the dialog (modeless) with OK an OK button again, and activates it.
  void Open();
  TGotoLogic& Logic() { return FLogic; }

  std::function<void(int)> OnHelp;

  QLineEdit* GotoBookmarkEdit = nullptr;  // the edit of the simple combo box "&Destination"
  QListWidget* GotoBookmarkList = nullptr;
  QButtonGroup* Options = nullptr;        // "&Page Number", "&Line Number", "&Bookmark"
  QPushButton* OKBtn = nullptr;
  QPushButton* GotoBtn = nullptr;
  QPushButton* BitBtn1 = nullptr;         // Cancel
  QPushButton* BitBtn2 = nullptr;         // Help

  void FormActivate();
  void GotoBtnClick();
  void OKBtnClick();

 protected:
  bool event(QEvent* Event) override;

 private:
  void ShowLogic();

  TTextViewer& FEditor;
  const TAddBookmarkLogic& FBookmarks;
  TGotoLogic FLogic;
  bool FShowing = false;  // ShowLogic is writing the controls: their change signals are not the user's
};
