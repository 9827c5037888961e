#pragma once
// Message boxes answered from a script: each box takes the next scripted answer (with none left, its
// first button) and is recorded with its text, kind and buttons. Installed while the object lives.
#include <deque>
#include <string>
#include <vector>

#include "platform/message_dialog.h"

class TTestMessageDialog : public TMessageDialogBackend {
 public:
  TTestMessageDialog();
  ~TTestMessageDialog() override;
  TTestMessageDialog(const TTestMessageDialog&) = delete;
  TTestMessageDialog& operator=(const TTestMessageDialog&) = delete;

  struct TShown {
    std::string Msg;
    TMsgDlgType Type;
    TMsgDlgButtons Buttons;
    std::string Option;  // the check box's caption, if it had one
    bool Checked = false;  // as the box showed it
  };
  std::deque<TModalResult> Answers;
  // How the check boxes are left, box by box (with none left, as shown).
  std::deque<bool> OptionAnswers;
  std::vector<TShown> Shown;

  TModalResult Show(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) override;
  TModalResult ShowWithOption(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons,
                              const std::string& Option, bool& Checked) override;

 private:
  TMessageDialogBackend* FPrevious;
};
