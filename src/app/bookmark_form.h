#pragma once
// The Add Bookmark dialog ("Add Bookmark"): modeless and on top of the main window; named bookmarks at
// the caret in a sorted list under an edit. Its rules are TAddBookmarkLogic (appcore/bookmark_dialogs.h),
// which is also the program's record of the text's named bookmarks.
#include <QDialog>
#include <functional>

#include "appcore/bookmark_dialogs.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class TAddBookmarkDlg : public QDialog {
 public:
  static constexpr int HelpContext = 21;

  TAddBookmarkDlg(QWidget* Parent, TTextViewer& Editor);

  // The Add Bookmark command: shows the dialog (modeless) with its close button a Cancel button again.
  void Open();
  TAddBookmarkLogic& Logic() { return FLogic; }
  // After New and Open: the list goes with the old text.
  void ClearBookmarks();

  std::function<void(int)> OnHelp;
  // A bookmark was added or deleted (the main window updates Goto Last Bookmark).
  std::function<void()> OnBookmarksChanged;

  QLineEdit* BookmarkEdit = nullptr;  // the edit of the simple combo box "&Bookmarks"
  QListWidget* BookmarkList = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CloseBtn = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
  QPushButton* BitBtn1 = nullptr;  // Help

  void FormActivate();
  void AddBtnClick();
  void DeleteBtnClick();
  void OKBtnClick();

 protected:
  bool event(QEvent* Event) override;
  // Esc closes as the close button does.
  void reject() override { hide(); }

 private:
  void ShowLogic();
  void Changed();

  TTextViewer& FEditor;
  TAddBookmarkLogic FLogic;
  bool FShowing = false;
};
