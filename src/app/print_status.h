#pragma once
// The print status window ("Print Status"), shown modeless while the editor prints: "Printing", the
// page being printed, and Cancel, which asks the print to stop at the next page report. Hiding the
// window forgets the request, so every print starts uncancelled.
#include <QDialog>

#include "platform/types.h"

class QLabel;

class TPrintStatus : public QDialog {
 public:
  explicit TPrintStatus(QWidget* Parent);

  // "Page Done of Total".
  void SetPage(Longint Done, Longint Total);
  QString StatusLine() const;
  bool Cancelled() const { return FCancelled; }
  void Button1Click() { FCancelled = true; }

 protected:
  void hideEvent(QHideEvent* Event) override;
  // Closing the window (Escape, the frame's button) is the Cancel button.
  void reject() override { Button1Click(); }

 private:
  QLabel* FStatusLine;
  bool FCancelled = false;
};
