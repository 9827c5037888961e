/*
 * Shows the progress of a print and records the wish to stop it. The window ends nothing itself:
 * Cancel only sets a flag, which the printing side has to poll through Cancelled between its calls
 * of SetPage.
 */
#include "app/print_status.h"

#include <QLabel>
#include <QPushButton>
#include <QVBoxLayout>

#include "platform/qt/qt_application.h"

TPrintStatus::TPrintStatus(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("PrintStatus"));
  setWindowTitle(QStringLiteral("Print Status"));
  setModal(false);
  // Typing goes on reaching the text; the window only reports.
  setAttribute(Qt::WA_ShowWithoutActivating);
  // Cancel is pressed while the print runs and pumps the messages.
  LetInputThroughWhileBusy(*this);
  auto* layout = new QVBoxLayout(this);
  auto* printing = new QLabel(QStringLiteral("Printing"), this);
  printing->setAlignment(Qt::AlignCenter);
  // Placeholder until the first SetPage replaces the whole line.
  FStatusLine = new QLabel(QStringLiteral("Page No. 00 of 00"), this);
  FStatusLine->setObjectName(QStringLiteral("StatusLine"));
  FStatusLine->setAlignment(Qt::AlignCenter);
  auto* button = new QPushButton(QStringLiteral("Cancel"), this);
  button->setObjectName(QStringLiteral("Button1"));
  connect(button, &QPushButton::clicked, this, [this] { Button1Click(); });
  layout->addWidget(printing);
  layout->addWidget(FStatusLine);
  layout->addWidget(button, 0, Qt::AlignCenter);
  setMinimumWidth(220);
}

void TPrintStatus::SetPage(Longint Done, Longint Total) {
  // SetPage(3, 12) shows "Page 3 of 12".
  FStatusLine->setText(QStringLiteral("Page %1 of %2").arg(Done).arg(Total));
}

QString TPrintStatus::StatusLine() const { return FStatusLine->text(); }

void TPrintStatus::hideEvent(QHideEvent* Event) {
  // Whoever needs to know whether the print was cancelled has to ask before hiding the window;
  // afterwards Cancelled is false again.
  FCancelled = false;
  QDialog::hideEvent(Event);
}
