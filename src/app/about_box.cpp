/*
 * Puts three centred labels and one OK button into a column, all in the constructor; no state is
 * kept and nothing is updated afterwards.
 */
#include "app/about_box.h"

#include <QDialogButtonBox>
#include <QLabel>
#include <QVBoxLayout>

#include "app/speed_button_icons.h"

TAboutBox::TAboutBox(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About Korvel"));
  auto* layout = new QVBoxLayout(this);
  auto* name = new QLabel(QStringLiteral("<h2>Korvel</h2>"), this);
  name->setAlignment(Qt::AlignCenter);
  auto* issue = new QLabel(QStringLiteral("Issue 2.2c"), this);
  issue->setObjectName(QStringLiteral("Version"));
  issue->setAlignment(Qt::AlignCenter);
  auto* about = new QLabel(QStringLiteral("An editor for huge text files and for e-mail."), this);
  about->setAlignment(Qt::AlignCenter);
  auto* buttons = new QDialogButtonBox(QDialogButtonBox::Ok, this);
  // The Ok button has the accept role, so its click leaves the box as accepted; without this
  // connection it would not close the dialog.
  connect(buttons, &QDialogButtonBox::accepted, this, &QDialog::accept);
  layout->addWidget(name);
  layout->addWidget(issue);
  layout->addWidget(about);
  layout->addWidget(buttons);
}
