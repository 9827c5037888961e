#pragma once
// The Add Bookmark dialog ("Add Bookmark"): a modeless window on top of the main window that adds
// named bookmarks at the caret and deletes them. Its rules and its list (the program's record of the
// named bookmarks of the current text) are TAddBookmarkLogic's; the form shows them.
#include <QDialog>
#include <functional>

#include "appcore/bookmark_dialogs.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class TAddBookmarkDlg : public QDialog {
 public:
  static constexpr int HelpContext = 21;
  TAddBookmarkDlg(TTextViewer& Editor, QWidget* Parent);

  // Shows the dialog (Close a Cancel button again) and activates it.
  void Open();
  // A new text: the list is emptied and the numbering starts again.
  void ClearBookmarks();

  std::function<void()> OnHelp;
  // A bookmark was added or deleted (the last bookmark may have changed).
  std::function<void()> OnBookmarksChanged;
  std::function<void()> OnClosed;

  const TAddBookmarkLogic& Logic() const { return FLogic; }
  QLineEdit& NameEdit() { return *FEdit; }
  QListWidget& BookmarkList() { return *FList; }
  QPushButton& OKButton() { return *FOK; }
  QPushButton& CloseButton() { return *FClose; }
  QPushButton& AddButton() { return *FAdd; }
  QPushButton& DeleteButton() { return *FDelete; }

 protected:
  void done(int Result) override;

 private:
  void Activate();
  void ShowState();
  void Changed();

  TTextViewer& FEditor;
  TAddBookmarkLogic FLogic;
  QLineEdit* FEdit;
  QListWidget* FList;
  QPushButton* FOK;
  QPushButton* FClose;
  QPushButton* FAdd;
  QPushButton* FDelete;
};
