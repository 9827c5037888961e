#pragma once
// Pieces the program's dialogs share: a labelled field, a radio group read and set by index, the
// button column with OK (the Enter key's button), Cancel and Help, and a list under an edit field
// that acts as one "simple" combo box (typing edits, a click takes an item's text).
#include <QGroupBox>
#include <QString>
#include <QStringList>
#include <functional>
#include <string>
#include <vector>

#include "platform/text_encoding.h"

class QAbstractButton;
class QBoxLayout;
class QButtonGroup;
class QDialog;
class QLabel;
class QLineEdit;
class QListWidget;
class QPushButton;
class QVBoxLayout;
class QWidget;

// A radio group box whose items are numbered from 0 in the order given.
class TRadioGroup : public QGroupBox {
 public:
  TRadioGroup(const QString& Caption, const QStringList& Items, QWidget* Parent);
  // The chosen item, -1 for none.
  int ItemIndex() const;
  // Chooses item Index (none when out of range) without reporting a click.
  void SetItemIndex(int Index);
  // Focuses the chosen item (the first without one), where the arrow keys move between the items.
  void FocusChosen();
  QList<QAbstractButton*> Buttons() const;
  // A click on an item (its index).
  std::function<void(int)> OnClick;

 private:
  QButtonGroup* FButtons;
};

// The tab order of a dialog's controls in the order given; a radio group stands for its items.
void SetTabOrder(std::initializer_list<QWidget*> Widgets);

// A label whose accelerator focuses Buddy.
QLabel* BuddyLabel(const QString& Caption, QWidget* Buddy, QWidget* Parent);

// The "simple" combo box's column: Caption (its accelerator focusing Edit), Edit, and List taking the
// height left over. The caller places the layout.
QVBoxLayout* EditOverList(const QString& Caption, QLineEdit* Edit, QListWidget* List, QWidget* Parent);

// The standard buttons of a dialog, named OKBtn, CancelBtn and HelpBtn; OK is the default button, so
// Enter presses it, and Esc is Cancel (the dialog's reject). A Help button exists only with OnHelp.
struct TDialogButtons {
  QPushButton* OK = nullptr;
  QPushButton* Cancel = nullptr;
  QPushButton* Help = nullptr;
};
TDialogButtons AddDialogButtons(QDialog& Dialog, QBoxLayout& Layout, const std::function<void()>& OnHelp,
                                const QString& HelpCaption = QStringLiteral("&Help"));

// Fills List with Items (texts in Encoding: bookmark names are the text's own) and selects Selected
// (-1: none), keeping the user's scrolling where the items did not change.
void ShowListItems(QListWidget& List, const std::vector<std::string>& Items, int Selected,
                   TTextEncoding Encoding = teWindows1252);
// Sets Edit's text unless it already holds it, so that the caret stays where the user typed.
void ShowEditText(QLineEdit& Edit, const QString& Text);

// A field holding bytes of a text in the text's encoding: shown as characters, and read back as the
// very bytes it was given while the user left it unchanged, so that an invalid UTF-8 byte or a
// character a conversion would lose survives a dialog it was only shown in.
class TEncodedField {
 public:
  void Show(QLineEdit& Edit, const std::string& Bytes, TTextEncoding Encoding);
  std::string Read(const QLineEdit& Edit) const;

 private:
  std::string FBytes;
  QString FShown;
  TTextEncoding FEncoding = teWindows1252;
};

// Runs Activated whenever the keyboard focus comes to Dialog from its parent window (the user returns
// from the text), but not when it comes back from a message box the dialog showed.
void OnReturnFromParent(QDialog& Dialog, const std::function<void()>& Activated);

// Runs Action; an exception's message is shown in an error box (the dialog stays as it was) and the
// result is false.
bool ShowingErrors(const std::function<void()>& Action);
