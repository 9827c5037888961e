#pragma once
// The Define Compression Utility dialog: a utility's name, command-line template and archive
// extension. OK checks the extension (compress_dialog_rules.h) and stays open with its message when it
// is refused.
#include <QDialog>
#include <functional>

#include "app/dialog_parts.h"
#include "appcore/compress_dialog_rules.h"

class QCheckBox;
class QLineEdit;

class TDefUtilityDlg : public QDialog {
 public:
  static constexpr int HelpContext = 19;

  explicit TDefUtilityDlg(QWidget* Parent);

  void SetDefinition(const TUtilityDefinition& Definition);
  TUtilityDefinition Definition() const;

  std::function<void(int)> OnHelp;

  QLineEdit* Name = nullptr;
  QLineEdit* CommandLine = nullptr;
  QLineEdit* Extension = nullptr;
  QCheckBox* Terminal = nullptr;
  TDialogButtons Buttons;

 protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;
};
