#pragma once
// Message boxes on Qt: a QMessageBox of the kind's icon with the buttons asked for, modal over the
// active window (else over the owner). Installs itself as the message-dialog backend while it lives (after the QApplication).
#include "platform/message_dialog.h"

class QWidget;

class TQtMessageDialogBackend : public TMessageDialogBackend {
 public:
  TQtMessageDialogBackend();
  ~TQtMessageDialogBackend() override;
  TQtMessageDialogBackend(const TQtMessageDialogBackend&) = delete;
  TQtMessageDialogBackend& operator=(const TQtMessageDialogBackend&) = delete;

  // The box's title (the program's name).
  void SetTitle(const std::string& Title) { FTitle = Title; }
  // The window a box belongs to when no window is active (just after a dialog closed, before the
  // window manager has activated the main window again); nullptr: none.
  void SetOwner(QWidget* Owner) { FOwner = Owner; }

  TModalResult Show(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons) override;
  TModalResult ShowWithOption(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons,
                              const std::string& Option, bool& Checked) override;

 private:
  // The box, with a check box when Option is given.
  TModalResult ShowBox(const std::string& Msg, TMsgDlgType Type, TMsgDlgButtons Buttons, const std::string* Option,
                       bool* Checked);
  std::string FTitle = "Korvel";
  QWidget* FOwner = nullptr;
  TMessageDialogBackend* FPrevious;
};

// Message bytes as Unicode: UTF-8 when they are valid UTF-8 (file names), else Windows-1252 (text).
class QString;
QString MessageToQString(const std::string& Msg);
