#pragma once
// The Reformat Quoted Text dialog ("Reformat Quoted Text"): the quote prefix found in the text and the
// one to put in its place, both bytes of the text in its encoding.
#include <QDialog>

#include "app/dialog_parts.h"

#include "appcore/reformat_dialog.h"

class QLineEdit;

class TReformatDlg : public QDialog {
 public:
  explicit TReformatDlg(QWidget* Parent);

  void SetFields(const TReformatFields& Fields, TTextEncoding Encoding);
  TReformatFields Fields() const;
  QLineEdit& OldQuoteStr() { return *FOld; }
  QLineEdit& NewQuoteStr() { return *FNew; }

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  QLineEdit* FOld;
  QLineEdit* FNew;
  TEncodedField FOldBytes;
  TEncodedField FNewBytes;
};
