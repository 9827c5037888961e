#pragma once
// The Compression Utilities dialog: the list of utilities with Add, Edit and Delete, working on its own
// copy of the main window's list (compress_dialog_rules.h), which OK hands back and Cancel drops.
#include <QDialog>
#include <functional>

#include "app/dialog_parts.h"
#include "appcore/compress_dialog_rules.h"

class QListWidget;
class QPushButton;
class TDefUtilityDlg;

class TCompressDlg : public QDialog {
 public:
  static constexpr int HelpContext = 18;

  explicit TCompressDlg(QWidget* Parent);

  // The Tools command: shows the dialog on a copy of Main; after OK, Main takes the edited list.
  // Answers whether it was confirmed.
  bool Edit(TCompressUtilityList& Main);
  TCompressDialogRules& Rules() { return FRules; }

  std::function<void(int)> OnHelp;

  QListWidget* List = nullptr;
  QPushButton* AddBtn = nullptr;
  QPushButton* EditBtn = nullptr;
  QPushButton* DeleteBtn = nullptr;
  TDialogButtons Buttons;
  // The Define dialog, made on first use.
  TDefUtilityDlg& DefineDialog();

  void AddBtnClick();
  void EditBtnClick();
  void DeleteBtnClick();

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  void LoadList(int Current);
  void UpdateButtons();

  TCompressDialogRules FRules;
  TDefUtilityDlg* FDefine = nullptr;
};
