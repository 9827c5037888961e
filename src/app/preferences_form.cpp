/*
 * Builds the preferences form and copies a TPreferencesFields into its widgets and back. The
 * constructor gives each option widget an object name, and CheckBox and RadioGroup later find the
 * widgets by these names. SetFields and Fields mirror each other line by line, so a new option
 * needs a widget, a place in the layout and tab order, and an entry in both. On closing, done
 * passes the current Fields to TPreferencesLogic and lets the dialog go only when they pass or the
 * user gave up.
 */
#include "app/preferences_form.h"

#include <QCheckBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QVBoxLayout>

#include "app/dialog_parts.h"
#include "appcore/korvel_settings.h"
#include "platform/qt/qt_ansi_text.h"

TPreferencesDlg::TPreferencesDlg(QWidget* Parent) : QDialog(Parent) {
  setObjectName(QStringLiteral("PreferencesDlg"));
  // Modal to the main window only, so that the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  setWindowTitle(QStringLiteral("Preferences"));
  FMailQuotes = new QLineEdit(this);
  FMailQuotes->setObjectName(QStringLiteral("MailQuotes"));
  FMailQuotes->setMaxLength(static_cast<int>(MaxSettingsText));
  FMaxUndoLevels = new QLineEdit(this);
  FMaxUndoLevels->setObjectName(QStringLiteral("MaxUndoLevels"));
  FMaxUndoLevels->setMaxLength(11);
  // The width is measured for eight digits while eleven characters may be typed, so a longer entry
  // scrolls in the field.
  FMaxUndoLevels->setFixedWidth(fontMetrics().horizontalAdvance(QStringLiteral("00000000")) + 16);
  // AddCheck only creates and names a box; its place comes from the layouts further down. A box
  // left out of them would still be a child of the dialog, but would lie unplaced in its corner.
  FShowLineBreaks = AddCheck("ShowLineBreaks", "Show Hard Line &Breaks");
  FHorzTracking = AddCheck("HorzTracking", "&Horz. Thumb Tracking");
  FVertTracking = AddCheck("VertTracking", "&Vert. Thumb Tracking");
  FFileLocking = AddCheck("FileLocking", "File Loc&king");
  FBackupFiles = AddCheck("BackupFiles", "Create Back&up Files");
  FAutoScroll = AddCheck("AutoScroll", "Enable Autos&croll");
  FSelectAfterPaste = AddCheck("SelectAfterPaste", "Select Pasted Te&xt");
  // The doubled ampersand shows as one; a single one would make the next character the shortcut
  // key.
  FUseSaveDir = AddCheck("UseSaveDir", "Different Open && Save Directories");
  FDoubleClickMode = AddCheck("DoubleClickMode", "Extended Double Click ");
  // The object name to look up is TripleClickForParagraph, although the value travels in the field
  // TripleClickParagraph.
  FTripleClick = AddCheck("TripleClickForParagraph", "Triple Click Selects Paragraph");
  FLeaveOutSignature = AddCheck("LeaveOutSignature", "Leave out the signature when &quoting");
  FCommonKeys = AddCheck("CommonKeys", "Use common editin&g keys");
  // The items in the order of TPageBreakDisplayModes, TLineNumberModes and the start-up options.
  FSoftPageBreaks = new TRadioGroup(QStringLiteral("Show Soft Page Breaks"),
                                    {QStringLiteral("&Never"), QStringLiteral("&Always"),
                                     QStringLiteral("&Only in Wrap to Printer Page Width Mode")},
                                    this);
  FSoftPageBreaks->setObjectName(QStringLiteral("SoftPageBreaks"));
  FLineNumbers = new TRadioGroup(QStringLiteral("Line Numbers"),
                                 {QStringLiteral("Relative to Top of &File"), QStringLiteral("Relative to Top of &Page")},
                                 this);
  FLineNumbers->setObjectName(QStringLiteral("LineNumbers"));
  // The item's position is itself the stored StartupOption: 0 opens nothing, 1 shows the file
  // dialog, 2 opens the last file. Putting a new item anywhere but at the end would change the
  // meaning of stored values.
  FStartupOptions = new TRadioGroup(QStringLiteral("Startup Options"),
                                    {QStringLiteral("Non&e"), QStringLiteral("Sho&w File Open Dialog"),
                                     QStringLiteral("Open &Last opened file")},
                                    this);
  FStartupOptions->setObjectName(QStringLiteral("StartupOptions"));

  auto* fields = new QGridLayout;
  fields->addWidget(BuddyLabel(QStringLiteral("&Mail Quote Prefix"), FMailQuotes, this), 0, 0);
  fields->addWidget(FMailQuotes, 0, 1);
  fields->addWidget(BuddyLabel(QStringLiteral("Ma&x Undo Levels"), FMaxUndoLevels, this), 1, 0);
  fields->addWidget(FMaxUndoLevels, 1, 1, Qt::AlignLeft);
  auto* checks = new QGridLayout;
  QCheckBox* const column[] = {FShowLineBreaks, FHorzTracking,      FVertTracking, FFileLocking, FBackupFiles,
                               FAutoScroll,     FSelectAfterPaste, FUseSaveDir,   FDoubleClickMode, FTripleClick};
  // Fills five rows downwards, then the second column: FUseSaveDir, i = 7, lands in row 2, column
  // 1. The loop bound has to match the array's ten entries.
  for (int i = 0; i < 10; ++i) checks->addWidget(column[i], i % 5, i / 5);
  // Row 5 is the first one free below the two columns of five; the long caption spans both.
  checks->addWidget(FLeaveOutSignature, 5, 0, 1, 2);
  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(checks);
  left->addWidget(FCommonKeys);
  left->addWidget(FSoftPageBreaks);
  auto* groups = new QHBoxLayout;
  groups->addWidget(FLineNumbers, 0, Qt::AlignTop);
  groups->addWidget(FStartupOptions, 0, Qt::AlignTop);
  left->addLayout(groups);
  left->addStretch();
  auto* buttons = new QVBoxLayout;
  // OnHelp is looked at only when the lambda runs, so the owner can set it once the dialog exists;
  // an empty one is passed over.
  const TDialogButtons standard = AddDialogButtons(*this, *buttons, [this] {
    if (OnHelp) OnHelp();
  });
  connect(standard.OK, &QPushButton::clicked, this, &QDialog::accept);
  buttons->addStretch();
  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  // Follows the check boxes down the first column and then down the second, as they are laid out;
  // a moved box has to move here too.
  SetTabOrder({FMailQuotes, FMaxUndoLevels, FShowLineBreaks, FHorzTracking, FVertTracking, FFileLocking, FBackupFiles,
               FAutoScroll, FSelectAfterPaste, FUseSaveDir, FDoubleClickMode, FTripleClick, FLeaveOutSignature, FCommonKeys, FSoftPageBreaks,
               FLineNumbers, FStartupOptions, standard.OK, standard.Cancel, standard.Help});
}

// The dialog is the parent, so it deletes the box, and CheckBox can find it among the direct
// children. Name and Caption are read as Latin-1.
QCheckBox* TPreferencesDlg::AddCheck(const char* Name, const char* Caption) {
  auto* box = new QCheckBox(QString::fromLatin1(Caption), this);
  box->setObjectName(QString::fromLatin1(Name));
  return box;
}

QCheckBox& TPreferencesDlg::CheckBox(const char* Name) {
  // The result is dereferenced at once, so Name has to be, letter case included, an object name
  // given to a check box in the constructor. A radio group's name does not match here, because the
  // search is by type as well.
  return *findChild<QCheckBox*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
}

TRadioGroup& TPreferencesDlg::RadioGroup(const char* Name) {
  // Finds the group widgets themselves, which are direct children of the dialog; Name has to be
  // one of the three set in the constructor.
  return *findChild<TRadioGroup*>(QString::fromLatin1(Name), Qt::FindDirectChildrenOnly);
}

void TPreferencesDlg::SetFields(const TPreferencesFields& Fields) {
  // The mail quote is UTF-8 in the fields, unlike the undo levels, which go through the ANSI
  // conversion; Fields has to use the same pair in reverse.
  FMailQuotes->setText(QString::fromUtf8(Fields.MailQuote.c_str()));
  FMaxUndoLevels->setText(AnsiToQString(Fields.MaxUndoLevels));
  FShowLineBreaks->setChecked(Fields.ShowLineBreaks);
  FHorzTracking->setChecked(Fields.HorzTracking);
  FVertTracking->setChecked(Fields.VertTracking);
  FSoftPageBreaks->SetItemIndex(Fields.SoftPageBreaks);
  FLineNumbers->SetItemIndex(Fields.LineNumbers);
  FBackupFiles->setChecked(Fields.BackupFiles);
  FFileLocking->setChecked(Fields.FileLocking);
  FStartupOptions->SetItemIndex(Fields.StartupOption);
  FAutoScroll->setChecked(Fields.AutoScroll);
  FSelectAfterPaste->setChecked(Fields.SelectAfterPaste);
  FUseSaveDir->setChecked(Fields.UseSaveDir);
  FDoubleClickMode->setChecked(Fields.ExtendedDoubleClick);
  FTripleClick->setChecked(Fields.TripleClickParagraph);
  FLeaveOutSignature->setChecked(Fields.LeaveOutSignature);
  FCommonKeys->setChecked(Fields.CommonKeys);
}

TPreferencesFields TPreferencesDlg::Fields() const {
  TPreferencesFields f;
  f.MailQuote = FMailQuotes->text().toUtf8().toStdString();
  // Stays text, so that a entry that is no number reaches TPreferencesLogic::Check as it was
  // typed.
  f.MaxUndoLevels = QStringToAnsi(FMaxUndoLevels->text());
  f.ShowLineBreaks = FShowLineBreaks->isChecked();
  f.HorzTracking = FHorzTracking->isChecked();
  f.VertTracking = FVertTracking->isChecked();
  // A group with nothing chosen reports a negative index; it is raised to 0 and so counts as the
  // first item, here Never, instead of becoming a value outside the enumeration.
  f.SoftPageBreaks = static_cast<TPageBreakDisplayModes>(std::max(0, FSoftPageBreaks->ItemIndex()));
  f.LineNumbers = static_cast<TLineNumberModes>(std::max(0, FLineNumbers->ItemIndex()));
  f.BackupFiles = FBackupFiles->isChecked();
  f.FileLocking = FFileLocking->isChecked();
  f.StartupOption = std::max(0, FStartupOptions->ItemIndex());
  f.AutoScroll = FAutoScroll->isChecked();
  f.SelectAfterPaste = FSelectAfterPaste->isChecked();
  f.UseSaveDir = FUseSaveDir->isChecked();
  f.ExtendedDoubleClick = FDoubleClickMode->isChecked();
  f.TripleClickParagraph = FTripleClick->isChecked();
  f.LeaveOutSignature = FLeaveOutSignature->isChecked();
  f.CommonKeys = FCommonKeys->isChecked();
  return f;
}

void TPreferencesDlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  // Each showing starts at the first field with its text selected, so that typing replaces it.
  FMailQuotes->setFocus();
  FMailQuotes->selectAll();
}

void TPreferencesDlg::done(int Result) {
  // The order of the conditions matters: a rejected dialog never reaches Check, so leaving with a
  // bad number brings no error. Returning before QDialog::done keeps the dialog open and its
  // entries as they are.
  if (Result != Rejected && !TPreferencesLogic::Check(Fields())) {
    FMaxUndoLevels->setFocus();
    FMaxUndoLevels->selectAll();
    return;
  }
  QDialog::done(Result);
}
