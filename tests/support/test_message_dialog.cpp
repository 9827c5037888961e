/*
 * Installs itself as the message dialog backend and puts the previous one back at the end, so
 * nested objects must be destroyed in reverse order.
 */
#include "support/test_message_dialog.h"

TTestMessageDialog::TTestMessageDialog() : FPrevious(MessageDialogBackend()) { SetMessageDialogBackend(this); }

TTestMessageDialog::~TTestMessageDialog() { SetMessageDialogBackend(FPrevious); }

TModalResult TTestMessageDialog::Show(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  Shown.push_back(TShown{Msg, Type, Buttons});
  if (!Answers.empty()) {
    const TModalResult answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  // The lowest set button bit counts as the first; no bit gives mrNone.
  for (unsigned bit = 1; bit <= mbIgnore; bit <<= 1) {
    if ((Buttons & bit) != 0) return ModalResultOf(bit);
  }
  return mrNone;
}
