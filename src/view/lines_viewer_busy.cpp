// TLinesViewer: busy mode. A long operation runs inside one message and keeps the program alive by
// pumping the pending messages itself; while it runs, only painting, timers, mouse moves and key-ups
// get through, so no other command can start, and the cancel key's character asks to cancel.
#include "platform/application.h"
#include "view/lines_viewer.h"

namespace {

constexpr int AbortAnswerYes = 6;

// Input that would start a command: every keyboard message but WM_KEYUP, and every mouse button
// message of the client and non-client area.
bool IsDiscardedInput(unsigned Message) {
  if (Message >= WM_KEYFIRST && Message <= WM_KEYLAST) return Message != WM_KEYUP;
  if (Message >= WM_NCLBUTTONDOWN && Message <= WM_NCMBUTTONDBLCLK) return true;
  return Message >= WM_LBUTTONDOWN && Message <= WM_MBUTTONDBLCLK;
}

}  // namespace

void TLinesViewer::EnterBusyMode(Longint Total) {
  if ((FState & stBusy) != 0) throw EInternalError("Entering Busy Mode when already busy");
  SetCursorState(csBusy, true);
  FProgressTotal = Total;
  SetState(stBusy, true);
  if (Total > 0 && OnProgressEvent) {
    bool cancel = false;  // cannot cancel before the work has started
    OnProgressEvent(*this, 0, Total, cancel);
  }
}

void TLinesViewer::ExitBusyMode() {
  if ((FState & stBusy) == 0) throw EInternalError("Exiting Busy State when not busy");
  SetCursorState(csBusy, false);
  SetState(stBusy, false);
  if (FProgressTotal > 0 && OnProgressEvent) {
    bool cancel = false;
    OnProgressEvent(*this, FProgressTotal, FProgressTotal, cancel);
  }
}

void TLinesViewer::AddToProgressTotal(Longint Delta) { FProgressTotal += Delta; }

void TLinesViewer::PumpBusyMessages(bool& Abort) {
  TApplication& application = Application();
  TMsg message;
  while (application.PeekMessage(message)) {
    if (message.Message == WM_QUIT) {
      // The event loop still has to see it once the operation has ended.
      Abort = true;
      application.PostQuitMessage(static_cast<int>(message.WParam));
      return;
    }
    application.TranslateMessage(message);
    if (message.Message == WM_CHAR) {
      // The last character of the pass decides.
      Abort = GetKey(kiCancel) != 0 && (message.WParam & 0xFF) == GetKey(kiCancel);
    } else if (IsDiscardedInput(message.Message)) {
      application.MessageBeep(MB_OK);
    } else {
      application.DispatchMessage(message);
    }
  }
}

bool TLinesViewer::ContinueWork(Longint Done) {
  bool abort = false;
  PumpBusyMessages(abort);
  if (abort && OnAbortRequest) {
    int response = 0;
    OnAbortRequest(*this, response);
    abort = response == AbortAnswerYes;
  }
  if (!abort && FProgressTotal > 0 && OnProgressEvent) OnProgressEvent(*this, Done, FProgressTotal, abort);
  return !abort;
}
