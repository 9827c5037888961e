#pragma once
// The Page Setup dialog ("Page Setup"): the print title, the six margins as measurement texts and
// whether pages are numbered. TPageSetupLogic fills, checks and applies it; closing with OK checks the
// margins in order and keeps the dialog open on the first that fails, with that field focused.
#include <QDialog>
#include <array>
#include <functional>
#include <string>

#include "app/dialog_parts.h"
#include "appcore/page_setup_dialog.h"

class QCheckBox;
class QLineEdit;

class TPageSetupDlg : public QDialog {
 public:
  static constexpr int HelpContext = 14;
  explicit TPageSetupDlg(QWidget* Parent);

  // FileName: the text's file name (bytes on disk), which a title equal to it stands for; any other
  // title is in the text's Encoding, as the page header draws it.
  void SetFields(const TPageSetupFields& Fields, const std::string& FileName, TTextEncoding Encoding);
  TPageSetupFields Fields() const;
  std::function<void()> OnHelp;

  QLineEdit& TitleEdit() { return *FTitle; }
  // Top, Bottom, Left, Right, Header, Footer (TPageSetupLogic's field order).
  QLineEdit& MarginEdit(int Field) { return *FMargins[static_cast<size_t>(Field)]; }
  QCheckBox& PageNumbersBox() { return *FPageNumbers; }

 protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;

 private:
  QLineEdit* FTitle;
  std::array<QLineEdit*, 6> FMargins{};
  QCheckBox* FPageNumbers;
  std::string FFileName;
  TEncodedField FTitleBytes;
};
