// The Preferences dialog's form.
#include "app/preferences_form.h"

#include <QButtonGroup>
#include <QCheckBox>
#include <QFormLayout>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/qt_ansi_text.h"

namespace {

void Check(QButtonGroup* Group, int Id) {
  if (QAbstractButton* button = Group->button(Id)) button->setChecked(true);
}

}  // namespace

TPreferencesDlg::TPreferencesDlg(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(tr("Preferences"));
  // Modal to the window it belongs to only: the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  MailQuotes = new QLineEdit(this);
  MaxUndoLevels = new QLineEdit(this);
  MaxUndoLevels->setMaximumWidth(80);
  auto* quoteLabel = new QLabel(tr("&Mail Quote Prefix"), this);
  quoteLabel->setBuddy(MailQuotes);
  auto* undoLabel = new QLabel(tr("Ma&x Undo Levels"), this);
  undoLabel->setBuddy(MaxUndoLevels);
  auto box = [this](const char* Caption) { return new QCheckBox(tr(Caption), this); };
  ShowLineBreaks = box("Show Hard Line &Breaks");
  HorzTracking = box("&Horz. Thumb Tracking");
  VertTracking = box("&Vert. Thumb Tracking");
  FileLocking = box("File Loc&king");
  BackupFiles = box("Create Back&up Files");
  AutoScroll = box("Enable Autos&croll");
  SelectAfterPaste = box("Select Pasted Te&xt");
  UseSaveDir = box("Different Open && Save Directories");
  DoubleClickMode = box("Extended Double Click ");
  TripleClickForParagraph = box("Triple Click Selects Paragraph");
  QGroupBox* pageBreaks = MakeRadioGroup(
      this, tr("Show Soft Page Breaks"), {"&Never", "&Always", "&Only in Wrap to Printer Page Width Mode"}, SoftPageBreaks);
  QGroupBox* lineNumbers =
      MakeRadioGroup(this, tr("Line Numbers"), {"Relative to Top of &File", "Relative to Top of &Page"}, LineNumbers);
  QGroupBox* startup = MakeRadioGroup(this, tr("Startup Options"),
                                  {"Non&e", "Sho&w File Open Dialog", "Open &Last opened file"}, StartupOptions);
  Buttons = MakeDialogButtons(*this, HelpContext, &OnHelp);

  auto* fields = new QFormLayout;
  fields->addRow(quoteLabel, MailQuotes);
  fields->addRow(undoLabel, MaxUndoLevels);
  auto* checks = new QGridLayout;
  const QCheckBox* order[] = {ShowLineBreaks, HorzTracking,     VertTracking, FileLocking,     BackupFiles,
                              AutoScroll,     SelectAfterPaste, UseSaveDir,   DoubleClickMode, TripleClickForParagraph};
  for (int i = 0; i < 10; ++i) checks->addWidget(const_cast<QCheckBox*>(order[i]), i % 5, i / 5);
  auto* groups = new QVBoxLayout;
  groups->addWidget(pageBreaks);
  groups->addWidget(lineNumbers);
  groups->addWidget(startup);
  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addSpacing(8);
  left->addLayout(checks);
  left->addStretch(1);
  auto* row = new QHBoxLayout(this);
  row->addLayout(left, 1);
  row->addLayout(groups);
  row->addLayout(Buttons.Column);

  QWidget* previous = nullptr;
  auto chain = [&previous](QWidget* Next) {
    if (previous != nullptr) QWidget::setTabOrder(previous, Next);
    previous = Next;
  };
  chain(MailQuotes);
  chain(MaxUndoLevels);
  for (const QCheckBox* check : order) chain(const_cast<QCheckBox*>(check));
  for (QButtonGroup* group : {SoftPageBreaks, LineNumbers, StartupOptions}) {
    for (QAbstractButton* button : group->buttons()) chain(button);
  }
  chain(Buttons.OKBtn);
  chain(Buttons.CancelBtn);
  chain(Buttons.HelpBtn);
}

TPreferencesFields TPreferencesDlg::Fields() const {
  TPreferencesFields f;
  f.MailQuote = QStringToAnsi(MailQuotes->text());  // the text's own bytes
  f.MaxUndoLevels = MaxUndoLevels->text().toStdString();
  f.ShowLineBreaks = ShowLineBreaks->isChecked();
  f.HorzTracking = HorzTracking->isChecked();
  f.VertTracking = VertTracking->isChecked();
  f.SoftPageBreaks = static_cast<TPageBreakDisplayModes>(std::max(0, SoftPageBreaks->checkedId()));
  f.LineNumbers = static_cast<TLineNumberModes>(std::max(0, LineNumbers->checkedId()));
  f.BackupFiles = BackupFiles->isChecked();
  f.FileLocking = FileLocking->isChecked();
  f.StartupOption = std::max(0, StartupOptions->checkedId());
  f.AutoScroll = AutoScroll->isChecked();
  f.SelectAfterPaste = SelectAfterPaste->isChecked();
  f.UseSaveDir = UseSaveDir->isChecked();
  f.ExtendedDoubleClick = DoubleClickMode->isChecked();
  f.TripleClickParagraph = TripleClickForParagraph->isChecked();
  return f;
}

void TPreferencesDlg::SetFields(const TPreferencesFields& f) {
  MailQuotes->setText(AnsiToQString(f.MailQuote));
  MaxUndoLevels->setText(QString::fromStdString(f.MaxUndoLevels));
  ShowLineBreaks->setChecked(f.ShowLineBreaks);
  HorzTracking->setChecked(f.HorzTracking);
  VertTracking->setChecked(f.VertTracking);
  Check(SoftPageBreaks, f.SoftPageBreaks);
  Check(LineNumbers, f.LineNumbers);
  BackupFiles->setChecked(f.BackupFiles);
  FileLocking->setChecked(f.FileLocking);
  Check(StartupOptions, f.StartupOption);
  AutoScroll->setChecked(f.AutoScroll);
  SelectAfterPaste->setChecked(f.SelectAfterPaste);
  UseSaveDir->setChecked(f.UseSaveDir);
  DoubleClickMode->setChecked(f.ExtendedDoubleClick);
  TripleClickForParagraph->setChecked(f.TripleClickParagraph);
}

bool TPreferencesDlg::Execute(TFileEditor& Editor, TKorvelSettings& Window) {
  SetFields(TPreferencesLogic::Fill(Editor, Window));
  if (exec() != QDialog::Accepted) return false;
  TPreferencesLogic::Apply(Fields(), Editor, Window);
  return true;
}

void TPreferencesDlg::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  MailQuotes->setFocus();
}

void TPreferencesDlg::done(int Result) {
  if (Result != QDialog::Rejected && !TPreferencesLogic::Check(Fields())) {
    MaxUndoLevels->setFocus();
    MaxUndoLevels->selectAll();
    return;
  }
  QDialog::done(Result);
}
