#pragma once
// Messages to the user: a modal message box of one of four kinds with a set of buttons, answered with
// the modal result of the button pressed. The platform's backend shows it (a Qt message box in the
// program, scripted answers in the tests).
#include <string>

enum TMsgDlgType { mtWarning, mtError, mtInformation, mtConfirmation };

// Buttons, or-ed together into a set; they are offered in the order of their bits.
enum : unsigned {
  mbYes = 0x0001,
  mbNo = 0x0002,
  mbOK = 0x0004,
  mbCancel = 0x0008,
  mbAbort = 0x0010,
  mbRetry = 0x0020,
  mbIgnore = 0x0040,
};
using TMsgDlgButtons = unsigned;
constexpr TMsgDlgButtons mbYesNoCancel = mbYes | mbNo | mbCancel;
constexpr TMsgDlgButtons mbOKCancel = mbOK | mbCancel;

// Modal results.
using TModalResult = int;
enum : TModalResult { mrNone = 0, mrOk = 1, mrCancel = 2, mrAbort = 3, mrRetry = 4, mrIgnore = 5, mrYes = 6, mrNo = 7 };

class TMessageDialogBackend {
 public:
  virtual ~TMessageDialogBackend() = default;
  // Shows Msg (bytes in the program's text encoding) and answers the modal result of the button
  // pressed; closing the box without a button answers Cancel when offered, else the last button.
  virtual TModalResult Show(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) = 0;
  // The same with a check box captioned Option under the message, Checked in and out. A backend
  // without check boxes leaves Checked as it is.
  virtual TModalResult ShowWithOption(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                      const std::string& Option, bool& Checked) {
    (void)Option;
    (void)Checked;
    return Show(Msg, Type, Buttons);
  }
};

// The backend is not owned; nullptr (the start) answers every box with its first button unseen.
void SetMessageDialogBackend(TMessageDialogBackend* Backend);
TMessageDialogBackend* MessageDialogBackend();

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons);
// A message box with a check box (see ShowWithOption); without a backend Checked stays.
TModalResult MessageDlgWithOption(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                  const std::string& Option, bool& Checked);
// The modal result a button gives.
TModalResult ModalResultOf(unsigned Button);
