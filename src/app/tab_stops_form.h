#pragma once
// The Define Tab Stops dialog ("Define Tab Stops"): the list of tab stops as measurement texts (sorted
// as text) under an edit field, with Set, Clear and Clear All. TTabStopsLogic holds the list and its
// rules; OK adds a valid edit text and closes.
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

  // The list from the editor's tab stops, the edit empty, OK's caption "OK".
  void Fill(const TTextViewer& Editor);
  const TTabStopsLogic& Logic() const { return FLogic; }
  std::function<void()> OnHelp;

  QLineEdit& TabStopEdit() { return *FEdit; }
  QListWidget& TabStopList() { return *FList; }
  QPushButton& OKButton() { return *FOK; }
  QPushButton& SetButton() { return *FSet; }
  QPushButton& ClearButton() { return *FClear; }
  QPushButton& ClearAllButton() { return *FClearAll; }

 private:
  void ShowList();

  TTabStopsLogic FLogic;
  QLineEdit* FEdit;
  QListWidget* FList;
  QPushButton* FOK;
  QPushButton* FSet;
  QPushButton* FClear;
  QPushButton* FClearAll;
};
