/*
 * Lets a selection go on without the question; otherwise any answer but No goes on.
 */
#include "appcore/reformat_dialog.h"

#include "platform/message_dialog.h"

const char* const ReformatFromHereQuestion = "Reformat text from this point onwards?";

bool TReformatLogic::ConfirmFromHere(bool HasSelection) {
  return HasSelection || MessageDlg(ReformatFromHereQuestion, mtConfirmation, mbYes | mbNo) != mrNo;
}
