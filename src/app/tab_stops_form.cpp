// The Define Tab Stops dialog's form.
#include "app/tab_stops_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

TTabStopDialog::TTabStopDialog(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(tr("Define Tab Stops"));
  // Modal to the window it belongs to only: the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  TabStopEdit = new QLineEdit(this);
  TabStopList = new QListWidget(this);
  auto* label = new QLabel(tr("&Tab Stops"), this);
  label->setBuddy(TabStopEdit);
  OKBtn = new QPushButton(tr("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(tr("Cancel"), this);
  SetBtn = new QPushButton(tr("&Set"), this);
  ClearBtn = new QPushButton(tr("&Clear"), this);
  ClearAll = new QPushButton(tr("Clear &All"), this);
  HelpBtn = new QPushButton(tr("&Help"), this);

  auto* left = new QVBoxLayout;
  left->addWidget(label);
  left->addWidget(TabStopEdit);
  left->addWidget(TabStopList, 1);
  auto* buttons = new QVBoxLayout;
  for (QPushButton* button : {OKBtn, CancelBtn, SetBtn, ClearBtn, ClearAll, HelpBtn}) buttons->addWidget(button);
  buttons->addStretch(1);
  auto* row = new QHBoxLayout(this);
  row->addLayout(left, 1);
  row->addLayout(buttons);
  QWidget::setTabOrder(TabStopEdit, TabStopList);
  QWidget::setTabOrder(TabStopList, OKBtn);
  QWidget::setTabOrder(OKBtn, CancelBtn);
  QWidget::setTabOrder(CancelBtn, SetBtn);
  QWidget::setTabOrder(SetBtn, ClearBtn);
  QWidget::setTabOrder(ClearBtn, ClearAll);
  QWidget::setTabOrder(ClearAll, HelpBtn);

  connect(OKBtn, &QPushButton::clicked, this, &TTabStopDialog::OKBtnClick);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);
  connect(SetBtn, &QPushButton::clicked, this, &TTabStopDialog::SetBtnClick);
  connect(ClearBtn, &QPushButton::clicked, this, &TTabStopDialog::ClearBtnClick);
  connect(ClearAll, &QPushButton::clicked, this, &TTabStopDialog::ClearAllClick);
  connect(HelpBtn, &QPushButton::clicked, this, [this] {
    if (OnHelp) OnHelp(HelpContext);
  });
  // A click on a stop puts its text into the edit, as the simple combo box does.
  connect(TabStopList, &QListWidget::itemClicked, this,
          [this](QListWidgetItem* Item) { TabStopEdit->setText(Item->text()); });
}

bool TTabStopDialog::Execute(TTextViewer& Editor) {
  FLogic.Fill(Editor);
  ShowList();
  TabStopEdit->clear();
  TabStopList->setFocus();
  if (exec() != QDialog::Accepted) return false;
  FLogic.Apply(Editor);
  return true;
}

void TTabStopDialog::ShowList() {
  const int current = TabStopList->currentRow();
  TabStopList->clear();
  for (const std::string& item : FLogic.Items()) TabStopList->addItem(QString::fromStdString(item));
  if (current >= 0 && current < TabStopList->count()) TabStopList->setCurrentRow(current);
  OKBtn->setText(tr(FLogic.OKCaption()));
}

void TTabStopDialog::SetBtnClick() {
  FLogic.Set(TabStopEdit->text().toStdString());
  ShowList();
  TabStopEdit->setFocus();
  TabStopEdit->selectAll();
}

void TTabStopDialog::ClearBtnClick() {
  const int selected = TabStopList->selectedItems().isEmpty() ? -1 : TabStopList->currentRow();
  if (FLogic.Clear(selected)) TabStopEdit->clear();
  ShowList();
}

void TTabStopDialog::ClearAllClick() {
  FLogic.ClearAll();
  ShowList();
  TabStopList->setFocus();
}

void TTabStopDialog::OKBtnClick() {
  FLogic.OK(TabStopEdit->text().toStdString());
  accept();
}
