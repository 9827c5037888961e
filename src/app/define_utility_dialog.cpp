// The Define Compression Utility dialog's form.
#include "app/define_utility_dialog.h"

#include <QCheckBox>
#include <QFormLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/message_dialog.h"

TDefUtilityDlg::TDefUtilityDlg(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(tr("Define Compression  Utility"));
  // Modal to the window it belongs to only: the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  Name = new QLineEdit(this);
  CommandLine = new QLineEdit(this);
  CommandLine->setMinimumWidth(260);
  CommandLine->setToolTip(tr("&Z stands for the archive to make, &F for the file to compress"));
  Extension = new QLineEdit(this);
  Extension->setMaxLength(8);
  Terminal = new QCheckBox(tr("Run in a &terminal window (for utilities that ask questions)"), this);

  auto* form = new QFormLayout;
  auto* nameLabel = new QLabel(tr("Name"), this);
  nameLabel->setBuddy(Name);
  auto* commandLabel = new QLabel(tr("Command Line"), this);
  commandLabel->setBuddy(CommandLine);
  auto* extensionLabel = new QLabel(tr("&Extension"), this);
  extensionLabel->setBuddy(Extension);
  form->addRow(nameLabel, Name);
  form->addRow(commandLabel, CommandLine);
  form->addRow(extensionLabel, Extension);
  form->addRow(Terminal);
  auto* buttonColumn = new QVBoxLayout;
  Buttons = AddDialogButtons(*this, *buttonColumn, [this] {
    if (OnHelp) OnHelp(HelpContext);
  });
  buttonColumn->addStretch(1);
  connect(Buttons.OK, &QPushButton::clicked, this, &QDialog::accept);
  auto* row = new QHBoxLayout(this);
  row->addLayout(form, 1);
  row->addLayout(buttonColumn);

  SetTabOrder({Name, CommandLine, Extension, Terminal, Buttons.OK, Buttons.Cancel, Buttons.Help});
}

void TDefUtilityDlg::SetDefinition(const TUtilityDefinition& Definition) {
  Name->setText(QString::fromStdString(Definition.Name));
  CommandLine->setText(QString::fromStdString(Definition.CommandLine));
  Extension->setText(QString::fromStdString(Definition.Extension));
  Terminal->setChecked(Definition.Terminal);
}

TUtilityDefinition TDefUtilityDlg::Definition() const {
  return {Name->text().toStdString(), Extension->text().toStdString(), CommandLine->text().toStdString(),
          Terminal->isChecked()};
}

void TDefUtilityDlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Without this a reused dialog could open with the focus where it was last left.
  Name->setFocus();
}

void TDefUtilityDlg::done(int Result) {
  // Cancel and Esc arrive as Rejected and skip the check, so the user can leave with an extension
  // that would be refused.
  if (Result != QDialog::Rejected) {
    const std::string message = CheckUtilityDefinition(Definition());
    // An empty message means the definition is accepted. Otherwise the return skips the base call,
    // and the dialog stays open with its fields unchanged.
    if (!message.empty()) {
      MessageDlg(message, mtError, mbOK);
      Extension->setFocus();
      return;
    }
  }
  QDialog::done(Result);
}
