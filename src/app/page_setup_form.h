#pragma once
// The Page Setup dialog ("Page Setup"): the print title, the six margins as measurement texts and the
// page numbers. Its rules are TPageSetupLogic (appcore/page_setup_dialog.h).
#include <QDialog>
#include <array>
#include <functional>

#include "app/dialog_buttons.h"
#include "appcore/page_setup_dialog.h"

class QCheckBox;
class QLineEdit;

class TPageSetupDlg : public QDialog {
 public:
  static constexpr int HelpContext = 14;

  explicit TPageSetupDlg(QWidget* Parent);

  // The Page Setup command: fills the dialog from Editor and Print, shows it, and applies it when
  // confirmed. Answers whether it was.
  bool Execute(TTextViewer& Editor, TPrintSettings& Print, const std::string& FileName);
  TPageSetupFields Fields() const;
  void SetFields(const TPageSetupFields& Fields);

  std::function<void(int)> OnHelp;

  QLineEdit* TitleBox = nullptr;
  // Top, Bottom, Left, Right, Header, Footer.
  std::array<QLineEdit*, 6> Margins{};
  QCheckBox* PageNosBox = nullptr;
  TDialogButtons Buttons;

 protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;
};
