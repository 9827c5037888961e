// The Reformat Quoted Text dialog's form.
#include "app/reformat_form.h"

#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_ansi_text.h"

TReformatDlg::TReformatDlg(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(tr("Reformat Quoted Text"));
  // Modal to the window it belongs to only: the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  OldQuoteStr = new QLineEdit(this);
  NewQuoteStr = new QLineEdit(this);
  OldQuoteStr->setMinimumWidth(160);
  auto* oldLabel = new QLabel(tr("&Existing Mail Quotes"), this);
  oldLabel->setBuddy(OldQuoteStr);
  auto* newLabel = new QLabel(tr("&Replace with"), this);
  newLabel->setBuddy(NewQuoteStr);
  OKBtn = new QPushButton(tr("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(tr("Cancel"), this);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  auto* form = new QFormLayout;
  form->addRow(oldLabel, OldQuoteStr);
  form->addRow(newLabel, NewQuoteStr);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch(1);
  auto* row = new QHBoxLayout(this);
  row->addLayout(form, 1);
  row->addLayout(buttons);
  QWidget::setTabOrder(OldQuoteStr, NewQuoteStr);
  QWidget::setTabOrder(NewQuoteStr, OKBtn);
  QWidget::setTabOrder(OKBtn, CancelBtn);
}

std::optional<TReformatFields> TReformatDlg::Execute(const std::string& FoundPrefix, const std::string& MailQuote) {
  const TReformatFields fields = TReformatLogic::Fill(FoundPrefix, MailQuote);
  // The prefixes are the text's own bytes (Windows-1252).
  OldQuoteStr->setText(AnsiToQString(fields.OldQuote));
  NewQuoteStr->setText(AnsiToQString(fields.NewQuote));
  if (exec() != QDialog::Accepted) return std::nullopt;
  return TReformatFields{QStringToAnsi(OldQuoteStr->text()), QStringToAnsi(NewQuoteStr->text())};
}

void TReformatDlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  NewQuoteStr->setFocus();
}
