// The Page Setup dialog's form.
#include "app/page_setup_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TPageSetupDlg::TPageSetupDlg(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(tr("Page Setup"));
  // Modal to the window it belongs to only: the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  TitleBox = new QLineEdit(this);
  TitleBox->setMinimumWidth(240);
  auto* titleLabel = new QLabel(tr("&Title"), this);
  titleLabel->setBuddy(TitleBox);
  auto* margins = new QGroupBox(tr("Margins"), this);
  auto* grid = new QGridLayout(margins);
  const char* labels[] = {"&Top", "&Bottom", "&Left", "&Right", "&Header", "&Footer"};
  for (int i = 0; i < 6; ++i) {
    Margins[i] = new QLineEdit(margins);
    Margins[i]->setMaximumWidth(90);
    auto* label = new QLabel(tr(labels[i]), margins);
    label->setBuddy(Margins[i]);
    // Top and Bottom, Left and Right, Header and Footer side by side.
    grid->addWidget(label, i / 2, (i % 2) * 2);
    grid->addWidget(Margins[i], i / 2, (i % 2) * 2 + 1);
  }
  PageNosBox = new QCheckBox(tr("&Print Page Numbers"), this);
  PageNosBox->setChecked(true);
  Buttons = MakeDialogButtons(*this, HelpContext, &OnHelp);

  auto* left = new QVBoxLayout;
  left->addWidget(titleLabel);
  left->addWidget(TitleBox);
  left->addWidget(margins);
  left->addWidget(PageNosBox);
  auto* row = new QHBoxLayout(this);
  row->addLayout(left, 1);
  row->addLayout(Buttons.Column);

  QWidget* previous = TitleBox;
  for (QLineEdit* edit : Margins) {
    QWidget::setTabOrder(previous, edit);
    previous = edit;
  }
  QWidget::setTabOrder(previous, PageNosBox);
  QWidget::setTabOrder(PageNosBox, Buttons.OKBtn);
  QWidget::setTabOrder(Buttons.OKBtn, Buttons.CancelBtn);
  QWidget::setTabOrder(Buttons.CancelBtn, Buttons.HelpBtn);
}

TPageSetupFields TPageSetupDlg::Fields() const {
  TPageSetupFields fields;
  for (std::size_t i = 0; i < Margins.size(); ++i) fields.Margins[i] = Margins[i]->text().toStdString();
  fields.Title = TitleBox->text().toStdString();
  fields.PageNumbers = PageNosBox->isChecked();
  return fields;
}

void TPageSetupDlg::SetFields(const TPageSetupFields& Fields) {
  for (std::size_t i = 0; i < Margins.size(); ++i) Margins[i]->setText(QString::fromStdString(Fields.Margins[i]));
  TitleBox->setText(QString::fromStdString(Fields.Title));
  PageNosBox->setChecked(Fields.PageNumbers);
}

bool TPageSetupDlg::Execute(TTextViewer& Editor, TPrintSettings& Print, const std::string& FileName) {
  SetFields(TPageSetupLogic::Fill(Editor, Print, FileName));
  if (exec() != QDialog::Accepted) return false;
  TPageSetupLogic::Apply(Fields(), Editor, Print, FileName);
  return true;
}

void TPageSetupDlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  Margins[TPageSetupLogic::pfTop]->setFocus();
}

void TPageSetupDlg::done(int Result) {
  if (Result != QDialog::Rejected) {
    const int failed = TPageSetupLogic::Check(Fields());
    if (failed >= 0) {
      Margins[static_cast<std::size_t>(failed)]->setFocus();
      Margins[static_cast<std::size_t>(failed)]->selectAll();
      return;
    }
  }
  QDialog::done(Result);
}
