#pragma once
// What the main window shows when a uudecode ends: the decoder's end state and result mapped to a
// message box, or nothing. The window only shows what it gets (through MessageDlg).
#include <optional>
#include <string>

#include "platform/message_dialog.h"
#include "platform/types.h"
#include "uucodec/uu_errors.h"

struct TUUEndMessage {
  std::string Text;
  TMsgDlgType Kind = mtInformation;
  TMsgDlgButtons Buttons = mbOK;
};

// The box for the end of a decode: EndState is the ordinal of TUdStates that OnEndDecode reported,
// Error its TUUErrors and FileName its name. Nothing (std::nullopt) for the states that end without a
// message (no file started, or still decoding with no error to tell). DamagedLines, when known (the
// decoder's DamagedLines()), is counted in the ueDamaged text. A cancelled decode (state 6) always
// gives "Cancelled on user request"; otherwise a damaged, incomplete or nameless file has its own text
// whatever the state.
std::optional<TUUEndMessage> UUEndMessage(int EndState, TUUErrors Error, const std::string& FileName,
                                          Longint DamagedLines = 0);
