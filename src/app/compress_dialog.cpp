// The Compression Utilities dialog's form.
#include "app/compress_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QListWidget>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/define_utility_dialog.h"

TCompressDlg::TCompressDlg(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(tr("Compression Utilities"));
  // Modal to the window it belongs to only: the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  List = new QListWidget(this);
  auto* label = new QLabel(tr("&Compressors"), this);
  label->setBuddy(List);
  auto* buttonColumn = new QVBoxLayout;
  Buttons = AddDialogButtons(*this, *buttonColumn, [this] {
    if (OnHelp) OnHelp(HelpContext);
  });
  buttonColumn->addStretch(1);
  // AddDialogButtons connects Cancel but leaves OK to its caller, so it is done here.
  connect(Buttons.OK, &QPushButton::clicked, this, &QDialog::accept);
  AddBtn = new QPushButton(tr("&Add"), this);
  EditBtn = new QPushButton(tr("&Edit"), this);
  DeleteBtn = new QPushButton(tr("&Delete"), this);
  EditBtn->setEnabled(false);
  DeleteBtn->setEnabled(false);
  // Add, Edit and Delete go between Cancel and Help.
  buttonColumn->insertWidget(2, AddBtn);
  // Each insertion moves Help down one place, from 2 to 5 after the three of them, and the stretch
  // stays last.
  buttonColumn->insertWidget(3, EditBtn);
  buttonColumn->insertWidget(4, DeleteBtn);

  auto* listColumn = new QVBoxLayout;
  listColumn->addWidget(label);
  listColumn->addWidget(List);
  auto* row = new QHBoxLayout(this);
  row->addLayout(listColumn, 1);
  row->addLayout(buttonColumn);

  SetTabOrder({List, Buttons.OK, Buttons.Cancel, AddBtn, EditBtn, DeleteBtn, Buttons.Help});

  connect(AddBtn, &QPushButton::clicked, this, &TCompressDlg::AddBtnClick);
  connect(EditBtn, &QPushButton::clicked, this, &TCompressDlg::EditBtnClick);
  connect(DeleteBtn, &QPushButton::clicked, this, &TCompressDlg::DeleteBtnClick);
  connect(List, &QListWidget::itemSelectionChanged, this, &TCompressDlg::UpdateButtons);
  connect(List, &QListWidget::itemDoubleClicked, this, [this] { EditBtnClick(); });
}

// Makes the dialog once and reuses it; this window is its parent, so Qt deletes it. Its help
// requests carry their own context number and go out through this dialog's OnHelp, which is looked
// up at the time of the request and so may be set later.
TDefUtilityDlg& TCompressDlg::DefineDialog() {
  if (FDefine == nullptr) {
    FDefine = new TDefUtilityDlg(this);
    FDefine->OnHelp = [this](int Context) {
      if (OnHelp) OnHelp(Context);
    };
  }
  return *FDefine;
}

bool TCompressDlg::Edit(TCompressUtilityList& Main) {
  FRules.Load(Main);
  // Leaving before Confirm is what drops the edits: until then they exist only in FRules.
  if (exec() != QDialog::Accepted) return false;
  FRules.Confirm(Main);
  return true;
}

void TCompressDlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Edit has loaded FRules before exec shows the window, so the list is filled here, with no row
  // chosen.
  LoadList(-1);
  DefineDialog();
  List->setFocus();
}

void TCompressDlg::LoadList(int Current) {
  List->clear();
  for (const std::string& name : FRules.Names()) List->addItem(QString::fromStdString(name));
  // A Current outside the list, such as -1, leaves no row selected.
  if (Current >= 0 && Current < List->count()) List->setCurrentRow(Current);
  // Called explicitly because the buttons must be right even when refilling the list emits no
  // selection signal.
  UpdateButtons();
}

void TCompressDlg::UpdateButtons() {
  // The current row can exist without being selected, so the selection is asked first and -1
  // stands for none.
  const int selected = List->selectedItems().isEmpty() ? -1 : List->currentRow();
  EditBtn->setEnabled(TCompressDialogRules::ItemButtonsEnabled(selected));
  DeleteBtn->setEnabled(TCompressDialogRules::ItemButtonsEnabled(selected));
}

void TCompressDlg::AddBtnClick() {
  TDefUtilityDlg& define = DefineDialog();
  // The dialog is reused, so the fields of the previous definition have to be cleared.
  define.SetDefinition(TCompressDialogRules::EmptyDefinition());
  if (define.exec() != QDialog::Accepted) return;
  // The index Add answers becomes the selected row, as the list shows the names in the order of
  // FRules.
  LoadList(FRules.Add(define.Definition()));
}

void TCompressDlg::EditBtnClick() {
  // The method is public and can be called with nothing selected, when there is no index to edit.
  if (List->selectedItems().isEmpty()) return;
  const int index = List->currentRow();
  TDefUtilityDlg& define = DefineDialog();
  define.SetDefinition(FRules.Definition(index));
  if (define.exec() != QDialog::Accepted) return;
  LoadList(FRules.Edit(index, define.Definition()));
}

void TCompressDlg::DeleteBtnClick() {
  if (List->selectedItems().isEmpty()) return;
  FRules.Delete(List->currentRow());
  // The deleted row's selection is not passed on to a neighbour, so a second Delete needs a new
  // choice.
  LoadList(-1);
}
