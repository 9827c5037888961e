/*
 * Turns a set of button flags into a modal QMessageBox, and the button clicked back into a modal
 * result. Show and ShowWithOption both lead to ShowBox, which walks the flag bits once to add
 * buttons and again after the box closes to find the clicked one, using StandardButtonOf both
 * times.
 */
#include "platform/qt/qt_message_dialog.h"

#include <QApplication>
#include <QCheckBox>
#include <QMessageBox>
#include <QPushButton>
#include <QStringDecoder>

#include "platform/qt/qt_clipboard.h"

namespace {

QMessageBox::Icon IconOf(TMsgDlgType Type) {
  switch (Type) {
    case mtWarning:
      return QMessageBox::Warning;
    case mtError:
      return QMessageBox::Critical;
    case mtInformation:
      return QMessageBox::Information;
    case mtConfirmation:
      return QMessageBox::Question;
  }
  return QMessageBox::NoIcon;
}

QMessageBox::StandardButton StandardButtonOf(unsigned Button) {
  switch (Button) {
    case mbYes:
      return QMessageBox::Yes;
    case mbNo:
      return QMessageBox::No;
    case mbOK:
      return QMessageBox::Ok;
    case mbCancel:
      return QMessageBox::Cancel;
    case mbAbort:
      return QMessageBox::Abort;
    case mbRetry:
      return QMessageBox::Retry;
    case mbIgnore:
      return QMessageBox::Ignore;
    default:
      return QMessageBox::NoButton;
  }
}

}  // namespace

// A lone byte E9 is invalid UTF-8, so it is read as Windows-1252 "é", while C3 A9 gives the same
// letter as UTF-8. Stateless makes a sequence cut off at the end an error instead of input waiting
// for more.
QString MessageToQString(const std::string& Msg) {
  QStringDecoder utf8(QStringConverter::Utf8, QStringConverter::Flag::Stateless);
  // The decoder converts when its result becomes a QString, so hasError can be asked only after
  // this line.
  QString text = utf8(QByteArrayView(Msg.data(), static_cast<qsizetype>(Msg.size())));
  if (!utf8.hasError()) return text;
  return AnsiToQString(Msg);
}

TQtMessageDialogBackend::TQtMessageDialogBackend() : FPrevious(MessageDialogBackend()) {
  SetMessageDialogBackend(this);
}

TQtMessageDialogBackend::~TQtMessageDialogBackend() {
  // A backend installed later stays in place; only the current one hands back to FPrevious.
  if (MessageDialogBackend() == this) SetMessageDialogBackend(FPrevious);
}

TModalResult TQtMessageDialogBackend::Show(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  return ShowBox(Msg, Type, Buttons, nullptr, nullptr);
}

TModalResult TQtMessageDialogBackend::ShowWithOption(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                                     const std::string& Option, bool& Checked) {
  return ShowBox(Msg, Type, Buttons, &Option, &Checked);
}

TModalResult TQtMessageDialogBackend::ShowBox(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                              const std::string* Option, bool* Checked) {
  // Without a parent the box would stand alone in the middle of the screen.
  QWidget* parent = QApplication::activeWindow();
  if (parent == nullptr && FOwner != nullptr && FOwner->isVisible()) parent = FOwner;
  QMessageBox box(IconOf(Type), QString::fromUtf8(FTitle.c_str()), MessageToQString(Msg), QMessageBox::NoButton,
                  parent);
  unsigned first = 0;
  unsigned last = 0;
  for (unsigned bit = 1; bit <= mbIgnore; bit <<= 1) {
    if ((Buttons & bit) == 0) continue;
    box.addButton(StandardButtonOf(bit));
    if (first == 0) first = bit;
    last = bit;
  }
  // With no known flag set the box gets OK, and last = mbOK makes the final return give OK's
  // result.
  if (first == 0) {
    box.addButton(QMessageBox::Ok);
    first = last = mbOK;
  }
  box.setDefaultButton(StandardButtonOf(first));
  // Esc or closing the window counts as Cancel if that was asked for, else as the last button
  // added.
  box.setEscapeButton(box.button(StandardButtonOf((Buttons & mbCancel) != 0 ? mbCancel : last)));
  QCheckBox* option = nullptr;
  if (Option != nullptr && Checked != nullptr) {
    option = new QCheckBox(MessageToQString(*Option), &box);
    option->setChecked(*Checked);
    box.setCheckBox(option);
  }
  box.exec();
  // The tick is written back whichever button closed the box.
  if (option != nullptr) *Checked = option->isChecked();
  QAbstractButton* clicked = box.clickedButton();
  for (unsigned bit = 1; bit <= mbIgnore; bit <<= 1) {
    if ((Buttons & bit) != 0 && clicked == box.button(StandardButtonOf(bit))) return ModalResultOf(bit);
  }
  return ModalResultOf((Buttons & mbCancel) != 0 ? mbCancel : last);
}
