// The Line Wrap Options dialog's form.
#include "app/line_wrap_form.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

TWrapOptionsDialog::TWrapOptionsDialog(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(tr("Line Wrap Options"));
  // Modal to the window it belongs to only: the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  QGroupBox* wrap = MakeRadioGroup(this, tr("Wrap Mode"),
                               {"Wrap on Line &Breaks", "Wrap on Window &Boundaries", "Wrap on n &character",
                                "Wrap To Printer Pa&ge Width"},
                               WrapOptions);
  LimitBox = new QLineEdit(QStringLiteral("80"), this);
  LimitBox->setMaximumWidth(60);
  LimitBox->setEnabled(false);
  LimitLabel = new QLabel(tr("Ma&x Line Length:"), this);
  LimitLabel->setBuddy(LimitBox);
  CharactersLabel = new QLabel(tr("Characters"), this);
  auto* limitRow = new QHBoxLayout;
  limitRow->addWidget(LimitLabel);
  limitRow->addWidget(LimitBox);
  limitRow->addWidget(CharactersLabel);
  limitRow->addStretch(1);
  static_cast<QVBoxLayout*>(wrap->layout())->addLayout(limitRow);
  QGroupBox* save = MakeRadioGroup(this, tr("On Saving a File"),
                               {"&Save as paragraphs", "Save with Line &Breaks", "&Prompt for Save Format"},
                               SaveOptions);
  Buttons = MakeDialogButtons(*this, HelpContext, &OnHelp);
  auto* left = new QVBoxLayout;
  left->addWidget(wrap);
  left->addWidget(save);
  auto* row = new QHBoxLayout(this);
  row->addLayout(left, 1);
  row->addLayout(Buttons.Column);

  QWidget* previous = nullptr;
  auto chain = [&previous](QWidget* Next) {
    if (previous != nullptr) QWidget::setTabOrder(previous, Next);
    previous = Next;
  };
  for (int i = 0; i < 4; ++i) chain(WrapOptions->button(i));
  chain(LimitBox);
  for (int i = 0; i < 3; ++i) chain(SaveOptions->button(i));
  chain(Buttons.OKBtn);
  chain(Buttons.CancelBtn);
  chain(Buttons.HelpBtn);
  connect(WrapOptions, &QButtonGroup::idClicked, this, [this] { WrapOptionsClick(); });
}

TLineWrapFields TWrapOptionsDialog::Fields() const {
  TLineWrapFields fields;
  fields.WrapMode = static_cast<TWrapModes>(std::max(0, WrapOptions->checkedId()));
  fields.MaxLineLength = LimitBox->text().toStdString();
  fields.SaveMode = static_cast<TSaveMode>(std::max(0, SaveOptions->checkedId()));
  return fields;
}

void TWrapOptionsDialog::SetFields(const TLineWrapFields& Fields) {
  WrapOptions->button(Fields.WrapMode)->setChecked(true);
  LimitBox->setText(QString::fromStdString(Fields.MaxLineLength));
  SaveOptions->button(Fields.SaveMode)->setChecked(true);
  WrapOptionsClick();
}

bool TWrapOptionsDialog::Execute(TTextViewer& Editor) {
  SetFields(TLineWrapLogic::Fill(Editor));
  if (exec() != QDialog::Accepted) return false;
  TLineWrapLogic::Apply(Fields(), Editor);
  return true;
}

void TWrapOptionsDialog::WrapOptionsClick() {
  const bool enabled = TLineWrapLogic::LengthEnabled(static_cast<TWrapModes>(std::max(0, WrapOptions->checkedId())));
  LimitBox->setEnabled(enabled);
  LimitLabel->setEnabled(enabled);
  CharactersLabel->setEnabled(enabled);
}

void TWrapOptionsDialog::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  WrapOptionsClick();
  if (WrapOptions->checkedButton() != nullptr) WrapOptions->checkedButton()->setFocus();
}
