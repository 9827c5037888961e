/*
 * Gives the program its single application object and passes queue requests on to the installed
 * backend. A message comes out through PeekMessage, goes through TranslateMessage and ends in
 * DispatchMessage, which calls the target control's Perform. FTerminated records a quit request
 * and stays set until a backend is installed again. Without a backend the requests do nothing or
 * answer a default.
 */
#include "platform/application.h"

#include "platform/control.h"

TApplication& Application() {
  static TApplication application;
  return application;
}

bool TApplication::PeekMessage(TMsg& Msg) {
  if (FBackend == nullptr || !FBackend->PeekMessage(Msg)) return false;
  // WM_QUIT is still handed to the caller, who has to stop pumping by itself.
  if (Msg.Message == WM_QUIT) FTerminated = true;
  return true;
}

void TApplication::PostMessage(TCustomControl* Target, unsigned Message, WPARAM WParam, LPARAM LParam) {
  if (FBackend == nullptr) return;
  TMsg msg;
  msg.Target = Target;
  msg.Message = Message;
  msg.WParam = WParam;
  msg.LParam = LParam;
  FBackend->PostMessage(msg);
}

void TApplication::PostQuitMessage(int ExitCode) {
  PostMessage(nullptr, WM_QUIT, static_cast<WPARAM>(ExitCode));
}

void TApplication::TranslateMessage(const TMsg& Msg) {
  if (FBackend != nullptr) FBackend->TranslateMessage(Msg);
}

void TApplication::DispatchMessage(const TMsg& Msg) {
  if (Msg.Target == nullptr) return;
  try {
    Msg.Target->Perform(Msg.Message, Msg.WParam, Msg.LParam);
  } catch (const std::exception& e) {
    HandleException(e);
  }
}

void TApplication::ProcessMessages() {
  TMsg msg;
  while (PeekMessage(msg)) {
    // The pass must end here: the quit goes back into the queue, and another turn would only take
    // it out again. FBackend needs no null test, since PeekMessage answers true only with a
    // backend.
    if (msg.Message == WM_QUIT) {
      // The event loop still has to see it.
      FBackend->PostMessage(msg);
      return;
    }
    TranslateMessage(msg);
    DispatchMessage(msg);
  }
}

void TApplication::DiscardMessagesFor(TCustomControl* Target) {
  if (FBackend != nullptr) FBackend->DiscardMessagesFor(Target);
}

void TApplication::Terminate() {
  // A quit already seen or requested is not posted a second time.
  if (FTerminated) return;
  FTerminated = true;
  PostQuitMessage(0);
}

bool TApplication::DoIdle() {
  bool done = true;
  if (OnIdle) OnIdle(*this, done);
  return done;
}

void TApplication::SetHint(const std::string& Value) {
  if (FHint == Value) return;
  FHint = Value;
  if (OnHint) OnHint(*this);
}

void TApplication::HandleException(const std::exception& E) {
  if (OnException) {
    OnException(*this, E);
  } else if (FBackend != nullptr) {
    FBackend->ShowException(E.what());
  }
}

void TApplication::MessageBeep(unsigned Kind) {
  if (FBackend != nullptr) FBackend->MessageBeep(Kind);
}

unsigned TApplication::DoubleClickTime() const {
  return FBackend != nullptr ? FBackend->DoubleClickTime() : 500;
}
