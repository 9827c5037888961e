/*
 * Builds the form and carries its values between the widgets and a TPageSetupFields. SetFields has
 * to come before Fields, because it keeps the file name and gives FTitleBytes the bytes and
 * encoding with which the shown title is turned back into bytes. Closing goes through done, which
 * checks the result of the same Fields that a caller reads afterwards.
 */
#include "app/page_setup_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "platform/qt/qt_ansi_text.h"
#include "platform/qt/qt_file_name.h"

TPageSetupDlg::TPageSetupDlg(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("PageSetupDlg"));
  // Modal to the main window only, so that the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  setWindowTitle(QStringLiteral("Page Setup"));
  FTitle = new QLineEdit(this);
  FTitle->setObjectName(QStringLiteral("TitleBox"));
  FTitle->setMaxLength(255);
  FTitle->setMinimumWidth(260);
  auto* margins = new QGroupBox(QStringLiteral("Margins"), this);
  auto* grid = new QGridLayout(margins);
  static const char* const names[] = {"Top", "Bottom", "Left", "Right", "Header", "Footer"};
  static const char* const captions[] = {"&Top", "&Bottom", "&Left", "&Right", "&Header", "&Footer"};
  // One index serves names, captions and FMargins, so all three have to keep TPageSetupLogic's
  // field order; a swap in one would put a value under the wrong label.
  for (int i = 0; i < 6; ++i) {
    auto* edit = new QLineEdit(margins);
    edit->setObjectName(QString::fromLatin1(names[i]));
    edit->setMaxLength(32);
    // Sized by the sample text in the dialog's font plus 16 pixels; a longer entry, up to the 32
    // characters allowed, scrolls inside the field.
    edit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000.00cm")) + 16);
    FMargins[static_cast<size_t>(i)] = edit;
    // Two columns: top and bottom, left and right, header and footer side by side.
    const int row = i / 2;
    // A label and its field take two grid columns: Right, i = 3, gets row 1 with its label in
    // column 2 and its field in column 3.
    const int column = (i % 2) * 2;
    grid->addWidget(BuddyLabel(QString::fromLatin1(captions[i]), edit, margins), row, column);
    grid->addWidget(edit, row, column + 1);
  }
  grid->setColumnMinimumWidth(2, 50);
  FPageNumbers = new QCheckBox(QStringLiteral("&Print Page Numbers"), this);
  FPageNumbers->setObjectName(QStringLiteral("PageNosBox"));
  FPageNumbers->setChecked(true);

  auto* title = new QHBoxLayout;
  title->addWidget(BuddyLabel(QStringLiteral("&Title"), FTitle, this));
  title->addWidget(FTitle, 1);
  auto* left = new QVBoxLayout;
  left->addLayout(title);
  left->addWidget(margins);
  left->addWidget(FPageNumbers);
  left->addStretch();
  auto* buttons = new QVBoxLayout;
  // OnHelp is tested when the lambda runs, so it may be assigned after construction; while it is
  // empty nothing happens.
  const TDialogButtons standard = AddDialogButtons(*this, *buttons, [this] {
    if (OnHelp) OnHelp();
  }, QStringLiteral("Help"));
  standard.Help->setObjectName(QStringLiteral("Help"));
  connect(standard.OK, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  SetTabOrder({FTitle, FMargins[0], FMargins[1], FMargins[2], FMargins[3], FMargins[4], FMargins[5], FPageNumbers,
               standard.OK, standard.Cancel, standard.Help});
}

void TPageSetupDlg::SetFields(const TPageSetupFields& Fields, const std::string& FileName, TTextEncoding Encoding) {
  FFileName = FileName;
  FTitleBytes.Show(*FTitle, Fields.Title, Encoding);
  // The title is usually the file name, shown as the file system spells it.
  if (Fields.Title == FileName) FTitle->setText(FileNameToQString(FileName));
  for (size_t i = 0; i < FMargins.size(); ++i) FMargins[i]->setText(AnsiToQString(Fields.Margins[i]));
  FPageNumbers->setChecked(Fields.PageNumbers);
}

TPageSetupFields TPageSetupDlg::Fields() const {
  TPageSetupFields fields;
  const QString title = FTitle->text();
  // Comparing the shown texts lets an unchanged file name come back as its exact bytes on disk
  // instead of passing through the text's encoding.
  fields.Title = title == FileNameToQString(FFileName) ? FFileName : FTitleBytes.Read(*FTitle);
  for (size_t i = 0; i < FMargins.size(); ++i) fields.Margins[i] = QStringToAnsi(FMargins[i]->text());
  fields.PageNumbers = FPageNumbers->isChecked();
  return fields;
}

void TPageSetupDlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  FMargins[TPageSetupLogic::pfTop]->setFocus();
  FMargins[TPageSetupLogic::pfTop]->selectAll();
}

void TPageSetupDlg::done(int Result) {
  // A rejected dialog, as after Escape, skips the check, so a bad margin does not block leaving.
  // Check gives the index of the failing field, or a negative number when there is none: 2 focuses
  // Left.
  if (Result != Rejected) {
    const int failed = TPageSetupLogic::Check(Fields());
    if (failed >= 0) {
      FMargins[static_cast<size_t>(failed)]->setFocus();
      FMargins[static_cast<size_t>(failed)]->selectAll();
      return;
    }
  }
  QDialog::done(Result);
}
