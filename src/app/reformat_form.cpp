/*
 * Edits a pair of quote prefixes that are bytes in the text's encoding, not Unicode strings.
 * SetFields shows them through one TEncodedField each, and Fields reads them back through the same
 * two, so SetFields has to come first. Closing makes no check of its own: OK accepts whatever the
 * fields hold.
 */
#include "app/reformat_form.h"

#include <QGridLayout>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "appcore/korvel_settings.h"
#include "platform/qt/qt_ansi_text.h"

TReformatDlg::TReformatDlg(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("ReformatDlg"));
  // Modal to the main window only, so that the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  setWindowTitle(QStringLiteral("Reformat Quoted Text"));
  FOld = new QLineEdit(this);
  FOld->setObjectName(QStringLiteral("OldQuoteStr"));
  FOld->setMaxLength(static_cast<int>(MaxSettingsText));
  FOld->setMinimumWidth(180);
  FNew = new QLineEdit(this);
  FNew->setObjectName(QStringLiteral("NewQuoteStr"));
  FNew->setMaxLength(static_cast<int>(MaxSettingsText));
  auto* fields = new QGridLayout;
  fields->addWidget(BuddyLabel(QStringLiteral("&Existing Mail Quotes"), FOld, this), 0, 0);
  fields->addWidget(FOld, 0, 1);
  fields->addWidget(BuddyLabel(QStringLiteral("&Replace with"), FNew, this), 1, 0);
  fields->addWidget(FNew, 1, 1);
  auto* buttons = new QHBoxLayout;
  buttons->addStretch();
  // No help callback is passed, and the tab order below accordingly ends with Cancel.
  const TDialogButtons standard = AddDialogButtons(*this, *buttons, nullptr);
  connect(standard.OK, &QPushButton::clicked, this, &QDialog::accept);
  auto* layout = new QVBoxLayout(this);
  layout->addLayout(fields);
  layout->addLayout(buttons);
  SetTabOrder({FOld, FNew, standard.OK, standard.Cancel});
}

void TReformatDlg::SetFields(const TReformatFields& Fields, TTextEncoding Encoding) {
  // Each field keeps its own TEncodedField; sharing one would mix up the bytes of the two
  // prefixes.
  FOldBytes.Show(*FOld, Fields.OldQuote, Encoding);
  FNewBytes.Show(*FNew, Fields.NewQuote, Encoding);
}

TReformatFields TReformatDlg::Fields() const { return {FOldBytes.Read(*FOld), FNewBytes.Read(*FNew)}; }

void TReformatDlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Starts in the replacement, not in the first field, with its text selected so that typing
  // replaces it.
  FNew->setFocus();
  FNew->selectAll();
}
