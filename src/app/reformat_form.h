#pragma once
// The Reformat Quoted Text dialog ("Reformat Quoted Text"): the quote prefix found in the text and the
// one to put in its place. Its rules are TReformatLogic (appcore/reformat_dialog.h).
#include <QDialog>
#include <optional>

#include "appcore/reformat_dialog.h"

class QLineEdit;
class QPushButton;

class TReformatDlg : public QDialog {
 public:
  explicit TReformatDlg(QWidget* Parent);

  // Shows the dialog with FoundPrefix and MailQuote; the two prefixes when confirmed.
  std::optional<TReformatFields> Execute(const std::string& FoundPrefix, const std::string& MailQuote);

  QLineEdit* OldQuoteStr = nullptr;
  QLineEdit* NewQuoteStr = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 protected:
  void showEvent(QShowEvent* Event) override;
};
