/*
 * Asks whether a detected uuencoded section should be saved or ignored. The constructor builds the
 * whole window; SetFileName then fills the message, which is empty until that call, so it belongs
 * before the dialog is shown. The answer comes back as the dialog's accepted or rejected result.
 */
#include "app/uudecode_dialog.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QPushButton>
#include <QStyle>
#include <QVBoxLayout>

#include "platform/qt/qt_message_dialog.h"

TUUDecodeDlg::TUUDecodeDlg(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("UUDecodeDlg"));
  setWindowTitle(QStringLiteral("UUDecode File"));
  auto* picture = new QLabel(this);
  picture->setPixmap(style()->standardIcon(QStyle::SP_MessageBoxQuestion).pixmap(32, 32));
  FText = new QLabel(this);
  FText->setObjectName(QStringLiteral("Text"));
  FText->setAlignment(Qt::AlignCenter);
  FText->setWordWrap(true);
  FText->setMinimumWidth(260);
  auto* save = new QPushButton(QStringLiteral("&Save"), this);
  save->setObjectName(QStringLiteral("OKBtn"));
  // Pressing Enter answers Save unless another button has the focus.
  save->setDefault(true);
  auto* ignore = new QPushButton(QStringLiteral("&Ignore"), this);
  ignore->setObjectName(QStringLiteral("CancelBtn"));
  auto* help = new QPushButton(QStringLiteral("&Help"), this);
  help->setObjectName(QStringLiteral("HelpBtn"));
  connect(save, &QPushButton::clicked, this, &QDialog::accept);
  connect(ignore, &QPushButton::clicked, this, &QDialog::reject);
  connect(help, &QPushButton::clicked, this, [this] {
    // Help leaves the dialog open; the test is needed because calling an empty std::function
    // throws.
    if (OnHelp) OnHelp();
  });
  auto* top = new QHBoxLayout;
  top->addWidget(picture, 0, Qt::AlignTop);
  top->addWidget(FText, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  buttons->addWidget(save);
  buttons->addWidget(ignore);
  buttons->addWidget(help);
  // Passing the dialog as parent installs this layout, and the two rows added below become its
  // children.
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(top);
  layout->addLayout(buttons);
}

void TUUDecodeDlg::SetFileName(const std::string& FileName) {
  FText->setText(MessageToQString("uuencoding of " + FileName + " detected"));
}

QString TUUDecodeDlg::Text() const { return FText->text(); }
