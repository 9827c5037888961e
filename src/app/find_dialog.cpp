#include "app/find_dialog.h"

#include <QCheckBox>
#include <QDialogButtonBox>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>

#include "platform/qt/qt_ansi_text.h"
#include "textstore/lines_buffer.h"

namespace {

// Limits typing through setMaxLength and the texts set by the program through substr: of 300 bytes
// given, the first 255 are kept.
constexpr int MaxSearchText = 255;
// Request tells Replace All from the other commands by comparing with this value, so it must
// differ from frFindNext and frReplace.
constexpr Word frReplaceAllBit = 0x0400;

}  // namespace

TFindDialog::TFindDialog(bool Replace, QWidget* Parent) : QDialog(Parent), FReplace(Replace) {
  setObjectName(Replace ? QStringLiteral("ReplaceDialog1") : QStringLiteral("FindDialog1"));
  setWindowTitle(Replace ? QStringLiteral("Replace") : QStringLiteral("Find"));
  setModal(false);
  auto* fields = new QGridLayout;
  FFindEdit = new QLineEdit(this);
  FFindEdit->setMaxLength(MaxSearchText);
  auto* findLabel = new QLabel(QStringLiteral("Fi&nd what:"), this);
  findLabel->setBuddy(FFindEdit);
  fields->addWidget(findLabel, 0, 0);
  fields->addWidget(FFindEdit, 0, 1);
  if (Replace) {
    FReplaceEdit = new QLineEdit(this);
    FReplaceEdit->setMaxLength(MaxSearchText);
    auto* replaceLabel = new QLabel(QStringLiteral("Re&place with:"), this);
    replaceLabel->setBuddy(FReplaceEdit);
    fields->addWidget(replaceLabel, 1, 0);
    fields->addWidget(FReplaceEdit, 1, 1);
  }
  FMatchCase = new QCheckBox(QStringLiteral("Match &case"), this);
  FWholeWord = new QCheckBox(QStringLiteral("Match &whole word only"), this);
  auto* direction = new QGroupBox(QStringLiteral("Direction"), this);
  FUp = new QRadioButton(QStringLiteral("&Up"), direction);
  FDown = new QRadioButton(QStringLiteral("&Down"), direction);
  // Up and Down exclude each other because they share a parent, so checking one is enough to clear
  // the other.
  FDown->setChecked(true);
  auto* directionLayout = new QHBoxLayout(direction);
  directionLayout->addWidget(FUp);
  directionLayout->addWidget(FDown);
  auto* checks = new QVBoxLayout;
  checks->addWidget(FWholeWord);
  checks->addWidget(FMatchCase);
  auto* options = new QHBoxLayout;
  options->addLayout(checks);
  options->addWidget(direction);
  auto* left = new QVBoxLayout;
  left->addLayout(fields);
  left->addLayout(options);
  left->addStretch();

  auto* buttons = new QVBoxLayout;
  FFindNext = new QPushButton(QStringLiteral("&Find Next"), this);
  FFindNext->setDefault(true);
  buttons->addWidget(FFindNext);
  connect(FFindNext, &QPushButton::clicked, this, [this] { Request(frFindNext); });
  if (Replace) {
    FReplaceButton = new QPushButton(QStringLiteral("&Replace"), this);
    FReplaceAll = new QPushButton(QStringLiteral("Replace &All"), this);
    buttons->addWidget(FReplaceButton);
    buttons->addWidget(FReplaceAll);
    connect(FReplaceButton, &QPushButton::clicked, this, [this] { Request(frReplace); });
    connect(FReplaceAll, &QPushButton::clicked, this, [this] { Request(frReplaceAllBit); });
  }
  auto* cancel = new QPushButton(QStringLiteral("Cancel"), this);
  buttons->addWidget(cancel);
  connect(cancel, &QPushButton::clicked, this, &QDialog::close);
  auto* help = new QPushButton(QStringLiteral("&Help"), this);
  buttons->addWidget(help);
  connect(help, &QPushButton::clicked, this, [this] {
    if (OnHelp) OnHelp(*this);
  });
  buttons->addStretch();

  auto* layout = new QHBoxLayout(this);
  layout->addLayout(left, 1);
  layout->addLayout(buttons);
  // textChanged also comes for a text set by SetFindText, so the buttons follow it too. The direct
  // call after this covers the start, when the field is empty and no change has been signalled.
  connect(FFindEdit, &QLineEdit::textChanged, this, [this] { UpdateButtons(); });
  UpdateButtons();
}

std::string TFindDialog::FindText(TTextEncoding Encoding) const { return QStringToText(FFindEdit->text(), Encoding); }
void TFindDialog::SetFindText(const std::string& Text, TTextEncoding Encoding) {
  FFindEdit->setText(TextToQString(Text, Encoding).left(MaxSearchText));
}

std::string TFindDialog::ReplaceText(TTextEncoding Encoding) const {
  return FReplaceEdit != nullptr ? QStringToText(FReplaceEdit->text(), Encoding) : std::string();
}
void TFindDialog::SetReplaceText(const std::string& Text, TTextEncoding Encoding) {
  if (FReplaceEdit != nullptr) FReplaceEdit->setText(TextToQString(Text, Encoding).left(MaxSearchText));
}

// Takes the options as a whole: a bit that is missing clears its box, and a missing frDown chooses
// Up. With frDown | frMatchCase, Down and Match case are checked and Whole word is cleared.
void TFindDialog::SetOptions(Word Options) {
  FOptions = Options;
  FMatchCase->setChecked((Options & frMatchCase) != 0);
  FWholeWord->setChecked((Options & frWholeWord) != 0);
  ((Options & frDown) != 0 ? FDown : FUp)->setChecked(true);
}

void TFindDialog::UpdateButtons() {
  // Nothing to search for: the buttons that search stay off.
  const bool any = !FFindEdit->text().isEmpty();
  FFindNext->setEnabled(any);
  if (FReplaceButton != nullptr) FReplaceButton->setEnabled(any && FReplaceAvailable);
  if (FReplaceAll != nullptr) FReplaceAll->setEnabled(any && FReplaceAvailable);
}

void TFindDialog::SetReplaceAvailable(bool Available) {
  FReplaceAvailable = Available;
  UpdateButtons();
}

// FOptions is built anew from the command and the controls, before the callback runs, because the
// callback reads it through Options. Replace All with Down and Match case checked gives
// frReplaceAllBit | frDown | frMatchCase; Up has no bit of its own and shows as the absence of
// frDown.
void TFindDialog::Request(Word RequestBit) {
  FOptions = RequestBit;
  if (FDown->isChecked()) FOptions |= frDown;
  if (FMatchCase->isChecked()) FOptions |= frMatchCase;
  if (FWholeWord->isChecked()) FOptions |= frWholeWord;
  if (RequestBit == frFindNext) {
    if (OnFind) OnFind(*this);
  } else if (OnReplace) {
    OnReplace(*this, RequestBit == frReplaceAllBit);
  }
}

// Cancel, Escape and the frame's button all end in hiding the window, so this one place reports
// them. A caller that hides the visible dialog itself gets OnClosed as well.
void TFindDialog::hideEvent(QHideEvent* Event) {
  QDialog::hideEvent(Event);
  if (OnClosed) OnClosed(*this);
}

TRect TFindDialog::GetWindowRect() const {
  // The rectangle includes the window frame, as the position given to move does. Right and bottom
  // lie one past the last pixel: a frame at 100 with width 300 gives 400, where QRect::right()
  // would give 399.
  const QRect frame = frameGeometry();
  return TRect{frame.left(), frame.top(), frame.left() + frame.width(), frame.top() + frame.height()};
}

void TFindDialog::MoveWindow(int Left, int Top) { move(Left, Top); }

void TFindDialog::FocusWindow() {
  activateWindow();
  raise();
  FFindEdit->setFocus();
  // Typing replaces the proposed text, as in any find dialog.
  FFindEdit->selectAll();
}
