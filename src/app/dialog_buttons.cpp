// The OK, Cancel and Help buttons of the dialogs.
#include "app/dialog_buttons.h"

#include <QButtonGroup>
#include <QGroupBox>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/message_dialog.h"

TDialogButtons MakeDialogButtons(QDialog& Dialog, int HelpContext, const std::function<void(int)>* ShowHelp) {
  TDialogButtons buttons;
  buttons.OKBtn = new QPushButton(QObject::tr("OK"), &Dialog);
  buttons.OKBtn->setDefault(true);
  buttons.CancelBtn = new QPushButton(QObject::tr("Cancel"), &Dialog);
  buttons.HelpBtn = new QPushButton(QObject::tr("&Help"), &Dialog);
  QObject::connect(buttons.OKBtn, &QPushButton::clicked, &Dialog, &QDialog::accept);
  QObject::connect(buttons.CancelBtn, &QPushButton::clicked, &Dialog, &QDialog::reject);
  // The lambda keeps the pointer and reads it at each click, so the function may be set after the
  // dialog is built, but what it points to must live as long as the button.
  QObject::connect(buttons.HelpBtn, &QPushButton::clicked, &Dialog, [ShowHelp, HelpContext] {
    if (ShowHelp != nullptr && *ShowHelp) (*ShowHelp)(HelpContext);
  });
  // Made without a parent: the caller has to add the column to a layout, which then takes it over.
  buttons.Column = new QVBoxLayout;
  buttons.Column->addWidget(buttons.OKBtn);
  buttons.Column->addWidget(buttons.CancelBtn);
  buttons.Column->addWidget(buttons.HelpBtn);
  buttons.Column->addStretch(1);
  return buttons;
}

// Catches exceptions derived from std::exception; one of another type passes on to the caller.
bool ReportingErrors(const std::function<void()>& Action) {
  try {
    Action();
    return true;
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, mbOK);
    return false;
  }
}

QGroupBox* MakeRadioGroup(QWidget* Parent, const QString& Caption, std::initializer_list<const char*> Items,
                          QButtonGroup*& Group) {
  auto* box = new QGroupBox(Caption, Parent);
  auto* layout = new QVBoxLayout(box);
  // The group belongs to Parent, not to the box. Three items get the ids 0, 1 and 2, so the
  // checked id is the item's position.
  Group = new QButtonGroup(Parent);
  int id = 0;
  for (const char* item : Items) {
    auto* radio = new QRadioButton(QObject::tr(item), box);
    Group->addButton(radio, id++);
    layout->addWidget(radio);
  }
  return box;
}
