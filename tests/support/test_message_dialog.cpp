/*
 * Stands in for the message box backend; both kinds of box go through Show, so they share one
 * answer queue and one record list in call order.
 */
#include "support/test_message_dialog.h"

TTestMessageDialog::TTestMessageDialog() : FPrevious(MessageDialogBackend()) { SetMessageDialogBackend(this); }

// Puts back the backend found at construction, so nested instances must be destroyed in reverse
// order of creation.
TTestMessageDialog::~TTestMessageDialog() { SetMessageDialogBackend(FPrevious); }

TModalResult TTestMessageDialog::Show(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  Shown.push_back(TShown{Msg, Type, Buttons});
  if (!Answers.empty()) {
    const TModalResult answer = Answers.front();
    Answers.pop_front();
    return answer;
  }
  // The lowest set bit wins; a set with no bit up to mbIgnore falls through to mrNone.
  for (unsigned bit = 1; bit <= mbIgnore; bit <<= 1) {
    if ((Buttons & bit) != 0) return ModalResultOf(bit);
  }
  return mrNone;
}

TModalResult TTestMessageDialog::ShowWithOption(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                                const std::string& Option, bool& Checked) {
  const TModalResult answer = Show(Msg, Type, Buttons);
  // Show has just appended this box's record, so back() is it; Checked is recorded before a
  // scripted answer overwrites it.
  Shown.back().Option = Option;
  Shown.back().Checked = Checked;
  if (!OptionAnswers.empty()) {
    Checked = OptionAnswers.front();
    OptionAnswers.pop_front();
  }
  return answer;
}
