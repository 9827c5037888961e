/*
 * Shows the wrap mode, line length and save mode in one window and carries them in and out as a
 * TLineWrapFields value. SetFields fills the controls and Fields reads them back, so a caller sets
 * the values before showing the dialog and reads them after OK. Accepting goes through done(),
 * where TLineWrapLogic::Check can keep the window open. UpdateLimit derives the state of the
 * length box from the chosen mode.
 */
#include "app/line_wrap_form.h"

#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "platform/qt/qt_ansi_text.h"

TWrapOptionsDialog::TWrapOptionsDialog(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("WrapOptionsDialog"));
  // Modal to the main window only, so that the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  setWindowTitle(QStringLiteral("Line Wrap Options"));
  // The items in the order of TWrapModes and TSaveMode.
  FWrap = new TRadioGroup(QStringLiteral("Wrap Mode"),
                          {QStringLiteral("Wrap on Line &Breaks"), QStringLiteral("Wrap on Window &Boundaries"),
                           QStringLiteral("Wrap on n &character"), QStringLiteral("Wrap To Printer Pa&ge Width")},
                          this);
  FWrap->setObjectName(QStringLiteral("WrapOptions"));
  FLimit = new QLineEdit(QStringLiteral("80"), this);
  FLimit->setObjectName(QStringLiteral("LimitBox"));
  FLimit->setMaxLength(10);
  // Wide enough for about six digits plus 16 pixels for the frame; the box still takes up to 10
  // characters and scrolls.
  FLimit->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("000000")) + 16);
  FLimitLabel = BuddyLabel(QStringLiteral("Ma&x Line Length:"), FLimit, this);
  FCharacters = new QLabel(QStringLiteral("Characters"), this);
  FSave = new TRadioGroup(QStringLiteral("On Saving a File"),
                          {QStringLiteral("&Save as paragraphs"), QStringLiteral("Save with Line &Breaks"),
                           QStringLiteral("&Prompt for Save Format")},
                          this);
  FSave->setObjectName(QStringLiteral("SaveOptions"));

  auto* limit = new QHBoxLayout;
  limit->addWidget(FLimitLabel);
  limit->addWidget(FLimit);
  limit->addWidget(FCharacters);
  limit->addStretch();
  auto* left = new QVBoxLayout;
  left->addWidget(FWrap);
  left->addLayout(limit);
  left->addWidget(FSave);
  auto* buttons = new QVBoxLayout;
  const TDialogButtons standard = AddDialogButtons(*this, *buttons, [this] {
    if (OnHelp) OnHelp();
  });
  connect(standard.OK, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  SetTabOrder({FWrap, FLimit, FSave, standard.OK, standard.Cancel, standard.Help});
  // Set before the first UpdateLimit below, which gives the length box its state before anything
  // has been clicked.
  FWrap->OnClick = [this](int) { UpdateLimit(); };
  UpdateLimit();
}

// The closing UpdateLimit makes the length box fit the new mode whether or not SetItemIndex
// reports a click.
void TWrapOptionsDialog::SetFields(const TLineWrapFields& Fields) {
  FWrap->SetItemIndex(Fields.WrapMode);
  FLimit->setText(AnsiToQString(Fields.MaxLineLength));
  FSave->SetItemIndex(Fields.SaveMode);
  UpdateLimit();
}

// A group with nothing chosen has an index below 0 and counts as its first item, so the casts
// never see -1. The length goes out as the text typed, not as a number.
TLineWrapFields TWrapOptionsDialog::Fields() const {
  TLineWrapFields fields;
  fields.WrapMode = static_cast<TWrapModes>(FWrap->ItemIndex() < 0 ? 0 : FWrap->ItemIndex());
  fields.MaxLineLength = QStringToAnsi(FLimit->text());
  fields.SaveMode = static_cast<TSaveMode>(FSave->ItemIndex() < 0 ? 0 : FSave->ItemIndex());
  return fields;
}

void TWrapOptionsDialog::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  UpdateLimit();
  FWrap->FocusChosen();
}

// Both accept() and reject() end here. Only an accepted result is checked; Cancel closes whatever
// the length box holds. Returning without QDialog::done is what keeps the dialog open.
void TWrapOptionsDialog::done(int Result) {
  if (Result == Accepted && !TLineWrapLogic::Check(Fields())) {
    FLimit->setFocus();
    FLimit->selectAll();
    return;
  }
  QDialog::done(Result);
}

void TWrapOptionsDialog::UpdateLimit() {
  const bool on = TLineWrapLogic::LengthEnabled(static_cast<TWrapModes>(FWrap->ItemIndex()));
  FLimit->setEnabled(on);
  FLimitLabel->setEnabled(on);
  FCharacters->setEnabled(on);
}
