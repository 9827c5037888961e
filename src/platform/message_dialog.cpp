/*
 * Shows message boxes through one installed backend, or answers straight from the button set when
 * there is none, so callers get a modal result either way.
 */
#include "platform/message_dialog.h"

namespace {
TMessageDialogBackend* gBackend = nullptr;
}  // namespace

void SetMessageDialogBackend(TMessageDialogBackend* Backend) { gBackend = Backend; }
TMessageDialogBackend* MessageDialogBackend() { return gBackend; }

TModalResult ModalResultOf(unsigned Button) {
  switch (Button) {
    case mbYes:
      return mrYes;
    case mbNo:
      return mrNo;
    case mbOK:
      return mrOk;
    case mbCancel:
      return mrCancel;
    case mbAbort:
      return mrAbort;
    case mbRetry:
      return mrRetry;
    case mbIgnore:
      return mrIgnore;
    default:
      return mrNone;
  }
}

TModalResult MessageDlg(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) {
  if (gBackend != nullptr) return gBackend->Show(Msg, Type, Buttons);
  // Bits are tried from the lowest up, so the first button offered wins: mbOKCancel (0x000C) skips
  // 1 and 2, matches 4 and gives mrOk. An empty set falls through to mrNone.
  for (unsigned bit = 1; bit <= mbIgnore; bit <<= 1) {
    if ((Buttons & bit) != 0) return ModalResultOf(bit);
  }
  return mrNone;
}

TModalResult MessageDlgWithOption(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons,
                                  const std::string& Option, bool& Checked) {
  if (gBackend != nullptr) return gBackend->ShowWithOption(Msg, Type, Buttons, Option, Checked);
  return MessageDlg(Msg, Type, Buttons);
}
