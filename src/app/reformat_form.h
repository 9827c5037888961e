#pragma once
// The Reformat Quoted Text dialog ("Reformat Quoted Text"): the quote prefix found in the text and the
// one to put in its place (Windows-1252 texts, as the editor holds them).
#include <QDialog>

#include "appcore/reformat_dialog.h"

class QLineEdit;

class TReformatDlg : public QDialog {
 public:
  explicit TReformatDlg(QWidget* Parent);

  void SetFields(const TReformatFields& Fields);
  TReformatFields Fields() const;
  QLineEdit& OldQuoteStr() { return *FOld; }
  QLineEdit& NewQuoteStr() { return *FNew; }

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  QLineEdit* FOld;
  QLineEdit* FNew;
};
