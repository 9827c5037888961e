#pragma once
// The Define Tab Stops dialog ("Define Tab Stops"): the tab stops as measurement texts in a list under
// an edit, with Set, Clear and Clear All. Its rules are TTabStopsLogic (appcore/tab_stops_dialog.h).
#include <QDialog>
#include <functional>

#include "appcore/tab_stops_dialog.h"

class QLineEdit;
class QListWidget;
class QPushButton;

class TTabStopDialog : public QDialog {
 public:
  static constexpr int HelpContext = 16;

  explicit TTabStopDialog(QWidget* Parent);

  // The Tab Stops command: fills the list from Editor, shows the dialog, and applies the list when
  // confirmed. Answers whether it was.
  bool Execute(TTextViewer& Editor);
  TTabStopsLogic& Logic() { return FLogic; }

  std::function<void(int)> OnHelp;

  QLineEdit* TabStopEdit = nullptr;  // the edit of the simple combo box "&Tab Stops"
  QListWidget* TabStopList = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;
  QPushButton* SetBtn = nullptr;
  QPushButton* ClearBtn = nullptr;
  QPushButton* ClearAll = nullptr;
  QPushButton* HelpBtn = nullptr;

  void SetBtnClick();
  void ClearBtnClick();
  void ClearAllClick();
  void OKBtnClick();

 private:
  void ShowList();

  TTabStopsLogic FLogic;
};
