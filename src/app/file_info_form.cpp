/*
 * Shows the facts of a file as texts and its attributes as check boxes, and hands the edited
 * attributes back. The constructor makes the controls and lays them out; SetFields then fills them
 * and keeps a copy of what it was given, and Fields returns that copy with the present state of
 * the boxes. SetFields has to run before Fields, since that copy is the source of the returned
 * texts.
 */
#include "app/file_info_form.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "platform/qt/qt_file_name.h"

namespace {

// The label starts empty and gets its text in SetFields. Selection by mouse lets the user copy a
// date or a size out of the dialog.
QLabel* ValueLabel(const char* Name, QWidget* Parent) {
  auto* label = new QLabel(Parent);
  label->setObjectName(QString::fromLatin1(Name));
  label->setTextInteractionFlags(Qt::TextSelectableByMouse);
  return label;
}

}  // namespace

TFileInfo::TFileInfo(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("FileInfo"));
  // Modal to the main window only, so that the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  setWindowTitle(QStringLiteral("File Information"));
  FFileName = new QLineEdit(this);
  FFileName->setObjectName(QStringLiteral("FileName"));
  // Read only rather than disabled, so that a long name can still be scrolled, selected and
  // copied.
  FFileName->setReadOnly(true);
  FFileName->setMinimumWidth(320);
  FLastModified = ValueLabel("LastModified", this);
  FLastSavedSize = ValueLabel("LastSavedSize", this);
  FCurrentSize = ValueLabel("CurrentSize", this);
  auto* attributes = new QGroupBox(QStringLiteral("File Attributes"), this);
  FReadOnly = new QCheckBox(QStringLiteral("Read Only"), attributes);
  FReadOnly->setObjectName(QStringLiteral("ReadOnly"));
  FHidden = new QCheckBox(QStringLiteral("Hidden"), attributes);
  FHidden->setObjectName(QStringLiteral("Hidden"));
  FSystemFile = new QCheckBox(QStringLiteral("System File"), attributes);
  FSystemFile->setObjectName(QStringLiteral("SystemFile"));
  FArchived = new QCheckBox(QStringLiteral("Archive"), attributes);
  FArchived->setObjectName(QStringLiteral("Archived"));
  auto* boxes = new QHBoxLayout(attributes);
  boxes->addWidget(FReadOnly);
  boxes->addWidget(FHidden);
  boxes->addWidget(FSystemFile);
  boxes->addWidget(FArchived);

  auto* form = new QFormLayout;
  form->addRow(BuddyLabel(QStringLiteral("FileName"), FFileName, this), FFileName);
  form->addRow(QStringLiteral("Last Modified:"), FLastModified);
  form->addRow(QStringLiteral("File Size when last saved:"), FLastSavedSize);
  form->addRow(QStringLiteral("File size now:"), FCurrentSize);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // Without a help action no Help button is made: standard.Help is null here and must stay out of
  // the tab order below.
  const TDialogButtons standard = AddDialogButtons(*this, *buttons, nullptr);
  connect(standard.OK, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(form);
  layout->addWidget(attributes);
  layout->addLayout(buttons);
  SetTabOrder({FFileName, FReadOnly, FHidden, FSystemFile, FArchived, standard.OK, standard.Cancel});
}

void TFileInfo::SetFields(const TFileInfoFields& Fields) {
  FShown = Fields;
  // The name is bytes on disk; the other texts are the program's own (ASCII and the locale's names).
  FFileName->setText(FileNameToQString(Fields.FileName));
  FLastModified->setText(QString::fromLocal8Bit(Fields.LastModified));
  FLastSavedSize->setText(QString::fromLocal8Bit(Fields.LastSavedSize));
  FCurrentSize->setText(QString::fromLocal8Bit(Fields.CurrentSize));
  FReadOnly->setChecked(Fields.ReadOnly);
  FHidden->setChecked(Fields.Hidden);
  FSystemFile->setChecked(Fields.SystemFile);
  FArchived->setChecked(Fields.Archived);
}

TFileInfoFields TFileInfo::Fields() const {
  // Starting from the copy returns the name and the other texts exactly as they were given, with
  // no way back through the widgets and their text conversions. Ticking Hidden after SetFields,
  // for example, changes fields.Hidden and nothing else.
  TFileInfoFields fields = FShown;
  fields.ReadOnly = FReadOnly->isChecked();
  fields.Hidden = FHidden->isChecked();
  fields.SystemFile = FSystemFile->isChecked();
  fields.Archived = FArchived->isChecked();
  return fields;
}
