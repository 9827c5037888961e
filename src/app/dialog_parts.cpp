#include "app/dialog_parts.h"

#include <QApplication>
#include <QBoxLayout>
#include <QButtonGroup>
#include <QDialog>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/message_dialog.h"
#include "platform/qt/qt_ansi_text.h"

TRadioGroup::TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent)
    : QGroupBox(Caption, Parent), FButtons(new QButtonGroup(this)) {
  auto* layout = new QVBoxLayout(this);
  for (qsizetype i = 0; i < Items.size(); ++i) {
    auto* button = new QRadioButton(Items[i], this);
    // The id is the item's position, which lets ItemIndex and SetItemIndex use ids as indexes.
    FButtons->addButton(button, static_cast<int>(i));
    layout->addWidget(button);
  }
  // idClicked comes from a click and not from setChecked, so SetItemIndex does not call OnClick.
  connect(FButtons, &QButtonGroup::idClicked, this, [this](int Id) {
    if (OnClick) OnClick(Id);
  });
}

// With no button checked, checkedId answers -1.
int TRadioGroup::ItemIndex() const { return FButtons->checkedId(); }

void TRadioGroup::SetItemIndex(int Index) {
  // An index without a button, such as -1, falls through to the code that clears the choice.
  if (QAbstractButton* button = FButtons->button(Index)) {
    button->setChecked(true);
    return;
  }
  // Unchecking needs the group's exclusivity off for a moment.
  FButtons->setExclusive(false);
  for (QAbstractButton* button : FButtons->buttons()) button->setChecked(false);
  FButtons->setExclusive(true);
}

void TRadioGroup::FocusChosen() {
  QAbstractButton* chosen = FButtons->checkedButton();
  // With nothing chosen the first button takes the focus; an empty group leaves the focus alone.
  if (chosen == nullptr && !FButtons->buttons().isEmpty()) chosen = FButtons->buttons().first();
  if (chosen != nullptr) chosen->setFocus();
}

QList<QAbstractButton*> TRadioGroup::Buttons() const { return FButtons->buttons(); }

// Replaces a radio group by its buttons and skips null entries, such as a Help button that was not
// made. A field, a group of two and a button give a chain of four widgets and three setTabOrder
// calls.
void SetTabOrder(std::initializer_list<QWidget*> Widgets) {
  std::vector<QWidget*> chain;
  for (QWidget* widget : Widgets) {
    if (widget == nullptr) continue;
    if (auto* group = dynamic_cast<TRadioGroup*>(widget)) {
      for (QAbstractButton* button : group->Buttons()) chain.push_back(button);
    } else {
      chain.push_back(widget);
    }
  }
  for (size_t i = 1; i < chain.size(); ++i) QWidget::setTabOrder(chain[i - 1], chain[i]);
}

QLabel* BuddyLabel(const QString& Caption, QWidget* Buddy, QWidget* Parent) {
  auto* label = new QLabel(Caption, Parent);
  // The letter after & in the caption moves the focus to Buddy.
  label->setBuddy(Buddy);
  return label;
}

QVBoxLayout* EditOverList(const QString& Caption, QLineEdit* Edit, QListWidget* List, QWidget* Parent) {
  auto* column = new QVBoxLayout;
  column->setSpacing(2);
  column->addWidget(BuddyLabel(Caption, Edit, Parent));
  column->addWidget(Edit);
  column->addWidget(List, 1);
  return column;
}

// OK is left unconnected, so each caller decides what it does. With an empty OnHelp no Help button
// is made and the Help member is not set here, so callers must allow for that.
TDialogButtons AddDialogButtons(QDialog& Dialog, QBoxLayout& Layout, const std::function<void()>& OnHelp,
                                const QString& HelpCaption) {
  TDialogButtons buttons;
  buttons.OK = new QPushButton(QStringLiteral("OK"), &Dialog);
  buttons.OK->setObjectName(QStringLiteral("OKBtn"));
  buttons.OK->setDefault(true);
  buttons.Cancel = new QPushButton(QStringLiteral("Cancel"), &Dialog);
  buttons.Cancel->setObjectName(QStringLiteral("CancelBtn"));
  QObject::connect(buttons.Cancel, &QPushButton::clicked, &Dialog, &QDialog::reject);
  Layout.addWidget(buttons.OK);
  Layout.addWidget(buttons.Cancel);
  if (OnHelp) {
    buttons.Help = new QPushButton(HelpCaption, &Dialog);
    buttons.Help->setObjectName(QStringLiteral("HelpBtn"));
    // Help opens its window and leaves the dialog as it was: Enter still means OK.
    buttons.Help->setAutoDefault(false);
    QObject::connect(buttons.Help, &QPushButton::clicked, &Dialog, OnHelp);
    Layout.addWidget(buttons.Help);
  }
  return buttons;
}

void ShowListItems(QListWidget& List, const std::vector<std::string>& Items, int Selected, TTextEncoding Encoding) {
  // Only the user's own moves in the list are reported.
  const QSignalBlocker blocker(List);
  bool same = List.count() == static_cast<int>(Items.size());
  for (int i = 0; same && i < List.count(); ++i) same = List.item(i)->text() == TextToQString(Items[static_cast<size_t>(i)], Encoding);
  if (!same) {
    List.clear();
    for (const std::string& item : Items) List.addItem(TextToQString(item, Encoding));
  }
  if (Selected >= 0 && Selected < List.count()) {
    List.setCurrentRow(Selected);
  } else {
    List.setCurrentRow(-1);
    List.clearSelection();
  }
}

void ShowEditText(QLineEdit& Edit, const QString& Text) {
  // setText would move the cursor to the end even for equal text.
  if (Edit.text() != Text) Edit.setText(Text);
}

void TEncodedField::Show(QLineEdit& Edit, const std::string& Bytes, TTextEncoding Encoding) {
  FBytes = Bytes;
  FEncoding = Encoding;
  FShown = TextToQString(Bytes, Encoding);
  Edit.setText(FShown);
}

std::string TEncodedField::Read(const QLineEdit& Edit) const {
  const QString text = Edit.text();
  return text == FShown ? FBytes : QStringToText(text, FEncoding);
}

void OnReturnFromParent(QDialog& Dialog, const std::function<void()>& Activated) {
  QObject::connect(qApp, &QApplication::focusChanged, &Dialog, [&Dialog, Activated](QWidget* Old, QWidget* Now) {
    // Either pointer is null when the focus comes from or goes to another application, so only a
    // direct move from the parent window into Dialog counts. Dialog is the connection's context,
    // so the connection ends with it.
    if (Old != nullptr && Now != nullptr && Now->window() == &Dialog && Old->window() == Dialog.parentWidget()) {
      Activated();
    }
  });
}

// The answer lets a caller stop after a failure, as the bookmark dialog does to stay open when OK
// fails.
bool ShowingErrors(const std::function<void()>& Action) {
  try {
    Action();
    return true;
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, mbOK);
    return false;
  }
}
