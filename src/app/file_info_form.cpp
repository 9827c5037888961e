// The File Information dialog's form.
#include "app/file_info_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

TFileInfo::TFileInfo(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(tr("File Information"));
  // Modal to the window it belongs to only: the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  FileName = new QLineEdit(this);
  FileName->setReadOnly(true);
  FileName->setMinimumWidth(320);
  auto plain = [this] {
    auto* label = new QLabel(this);
    label->setTextFormat(Qt::PlainText);
    return label;
  };
  LastModified = plain();
  LastSavedSize = plain();
  CurrentSize = plain();
  auto* attributes = new QGroupBox(tr("File Attributes"), this);
  auto* boxes = new QGridLayout(attributes);
  ReadOnly = new QCheckBox(tr("Read Only"), attributes);
  Hidden = new QCheckBox(tr("Hidden"), attributes);
  SystemFile = new QCheckBox(tr("System File"), attributes);
  Archived = new QCheckBox(tr("Archive"), attributes);
  boxes->addWidget(ReadOnly, 0, 0);
  boxes->addWidget(Hidden, 0, 1);
  boxes->addWidget(SystemFile, 1, 0);
  boxes->addWidget(Archived, 1, 1);
  OKBtn = new QPushButton(tr("OK"), this);
  OKBtn->setDefault(true);
  CancelBtn = new QPushButton(tr("Cancel"), this);
  connect(OKBtn, &QPushButton::clicked, this, &QDialog::accept);
  connect(CancelBtn, &QPushButton::clicked, this, &QDialog::reject);

  auto* grid = new QGridLayout;
  grid->addWidget(new QLabel(tr("FileName"), this), 0, 0);
  grid->addWidget(FileName, 0, 1);
  grid->addWidget(new QLabel(tr("Last Modified:"), this), 1, 0);
  grid->addWidget(LastModified, 1, 1);
  grid->addWidget(new QLabel(tr("File Size when last saved:"), this), 2, 0);
  grid->addWidget(LastSavedSize, 2, 1);
  grid->addWidget(new QLabel(tr("File size now:"), this), 3, 0);
  grid->addWidget(CurrentSize, 3, 1);
  grid->addWidget(attributes, 4, 0, 1, 2);
  auto* buttons = new QVBoxLayout;
  buttons->addWidget(OKBtn);
  buttons->addWidget(CancelBtn);
  buttons->addStretch(1);
  auto* row = new QHBoxLayout(this);
  row->addLayout(grid, 1);
  row->addLayout(buttons);
  QWidget::setTabOrder(FileName, ReadOnly);
  QWidget::setTabOrder(ReadOnly, Hidden);
  QWidget::setTabOrder(Hidden, SystemFile);
  QWidget::setTabOrder(SystemFile, Archived);
  QWidget::setTabOrder(Archived, OKBtn);
  QWidget::setTabOrder(OKBtn, CancelBtn);
}

TFileInfoFields TFileInfo::Fields() const {
  TFileInfoFields fields = FShown;
  fields.ReadOnly = ReadOnly->isChecked();
  fields.Hidden = Hidden->isChecked();
  fields.SystemFile = SystemFile->isChecked();
  fields.Archived = Archived->isChecked();
  return fields;
}

void TFileInfo::SetFields(const TFileInfoFields& Fields) {
  FShown = Fields;
  FileName->setText(QString::fromStdString(Fields.FileName));
  LastModified->setText(QString::fromStdString(Fields.LastModified));
  LastSavedSize->setText(QString::fromStdString(Fields.LastSavedSize));
  CurrentSize->setText(QString::fromStdString(Fields.CurrentSize));
  ReadOnly->setChecked(Fields.ReadOnly);
  Hidden->setChecked(Fields.Hidden);
  SystemFile->setChecked(Fields.SystemFile);
  Archived->setChecked(Fields.Archived);
}

bool TFileInfo::Execute(TFileEditor& Editor) {
  SetFields(TFileInfoLogic::Fill(Editor));
  if (exec() != QDialog::Accepted) return false;
  TFileInfoLogic::Apply(Fields(), Editor);
  return true;
}
