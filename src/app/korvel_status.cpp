// The status bar and the editor's events: hints, the command-enabling table, the caret position, the
// modified, insert and wrap panels, progress with "ESC to Cancel", the print status window and the
// abort question.
#include <QAction>
#include <QActionGroup>
#include <QContextMenuEvent>
#include <QHBoxLayout>
#include <QLabel>
#include <QMenu>
#include <QStatusBar>
#include <QStatusTipEvent>

#include "app/korvel_window.h"
#include "app/pending_commands.h"
#include "app/print_status.h"
#include "editor/progress_meter.h"
#include "platform/message_dialog.h"
#include "platform/qt/qt_control_host.h"
#include "view/view_state.h"

namespace {

QLabel* NewPanel(QWidget* Parent, const char* Name, int MinimumWidth) {
  auto* panel = new QLabel(Parent);
  panel->setObjectName(QString::fromLatin1(Name));
  panel->setMinimumWidth(MinimumWidth);
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setContentsMargins(4, 0, 4, 0);
  return panel;
}

constexpr TColor Aqua = 0x00FFFF00;  // 0x00BBGGRR

}  // namespace

void TKorvel::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setSizeGripEnabled(true);
  FStatusPanel = NewPanel(bar, "StatusPanel", 120);
  FPositionPanel = NewPanel(bar, "PositionPanel", 170);
  FModifiedPanel = NewPanel(bar, "ModifiedPanel", 70);
  FInsertPanel = NewPanel(bar, "InsertPanel", 75);
  FInsertPanel->setText(QStringLiteral("Overwrite"));
  FWrapInfoPanel = NewPanel(bar, "WrapInfoPanel", 210);
  bar->addWidget(FStatusPanel, 1);
  bar->addPermanentWidget(FPositionPanel);
  bar->addPermanentWidget(FModifiedPanel);
  bar->addPermanentWidget(FInsertPanel);
  bar->addPermanentWidget(FWrapInfoPanel);
  // The progress meter fills the wrap panel while a long operation runs.
  FProgressMeter = std::make_unique<TProgressMeter>();
  FProgressMeter->ParentColor = false;
  FProgressMeter->SetColor(Aqua);
  FProgressHost = new TQtControlHost(*FProgressMeter, FWrapInfoPanel);
  FProgressHost->setObjectName(QStringLiteral("ProgressMeter1"));
  FProgressHost->setFocusPolicy(Qt::NoFocus);
  auto* layout = new QHBoxLayout(FWrapInfoPanel);
  layout->setContentsMargins(1, 1, 1, 1);
  layout->addWidget(FProgressHost);
  FProgressHost->hide();
}

QString TKorvel::StatusText() const { return FStatusPanel->text(); }
QString TKorvel::PositionText() const { return FPositionPanel->text(); }
QString TKorvel::ModifiedText() const { return FModifiedPanel->text(); }
QString TKorvel::InsertText() const { return FInsertPanel->text(); }
QString TKorvel::WrapInfoText() const { return FWrapInfoPanel->text(); }
bool TKorvel::ProgressVisible() const { return !FProgressHost->isHidden(); }

void TKorvel::SetStatusText(const QString& Text) { FStatusPanel->setText(Text); }

bool TKorvel::event(QEvent* Event) {
  switch (Event->type()) {
    case QEvent::StatusTip:
      // The hint of a highlighted menu item or a button goes to the status panel.
      FHintText = static_cast<QStatusTipEvent*>(Event)->tip();
      SetStatusText(FHintText);
      return true;
    case QEvent::ContextMenu:
      FLocalMenu->popup(static_cast<QContextMenuEvent*>(Event)->globalPos());
      return true;
    default:
      return QMainWindow::event(Event);
  }
}

void TKorvel::MailEditor1StateChange() {
  // The editor reports only while it has the focus; otherwise the commands show the empty state.
  const Word state = FHost->hasFocus() ? FEditor->GetState() : Word(0);
  if (FStateShown && state == FLastEditorState) return;
  FStateShown = true;
  const bool wasBusy = (FLastEditorState & stBusy) != 0;
  const bool busy = (state & stBusy) != 0;
  if (busy && !wasBusy) {
    if ((state & stPrinting) != 0) {
      if (!FPrintStatus) FPrintStatus = new TPrintStatus(this);
      FPrintStatus->show();
    } else if (FProgressHost->isHidden()) {
      FProgressHost->show();
      FProgressMeter->SetPercent(0);
      SetStatusText(QStringLiteral("ESC to Cancel"));
    }
    FLastEditorState = state;
    return;
  }
  if (wasBusy && !busy) {
    if (!FProgressHost->isHidden()) {
      FProgressHost->hide();
      SetStatusText(FHintText);
    }
    if (FPrintStatus) FPrintStatus->hide();
  }
  UpdateCommandStates(state);
  if ((state & stSelection) != 0 && !FHadSelection) OfferPrimarySelection();
  FHadSelection = (state & stSelection) != 0;
  FLastEditorState = state;
}

void TKorvel::UpdateCommandStates(Word State) {
  const bool any = (State & stEmpty) == 0;
  const bool sel = (State & stSelection) != 0;
  const bool clip = (State & stClipboardText) != 0;
  const bool mod = (State & stModified) != 0;
  const auto enable = [this](std::initializer_list<const char*> Names, bool On) {
    for (const char* name : Names) {
      if (QAction* action = Command(name)) action->setEnabled(On && !CommandPending(name));
    }
  };
  enable({"PrintBtn", "FindBtn", "Print1", "SaveItem", "SelectAll1", "SelectAll2", "FlowText1", "FlowText2",
          "FlowTextBtn", "Find1", "Find2", "UUDecode1", "Replace1", "ReformatQuotedText1", "ReformatBtn", "ZoomIn1",
          "ZoomOut1", "ZoomInBtn", "ZoomOutBtn"},
         any);
  enable({"FindAgain1"}, any && (State & stSearchText) != 0);
  enable({"CutBtn", "CopyBtn", "Cut1", "Copy1", "Cut2", "Copy2", "SaveSelection1"}, sel);
  enable({"PasteBtn", "Paste1", "Paste2", "PasteQuote1", "PasteQuote2"}, clip);
  enable({"Undo1"}, (State & stUndoPossible) != 0);
  enable({"Redo1"}, (State & stRedoPossible) != 0);
  enable({"Save1", "SaveBtn"}, mod);
  enable({"RevertItem"}, mod && !FEditor->GetFileName().empty());
  enable({"ReplaceBlock1", "ReplaceBlock2"}, sel && FEditor->GetSelMode() == slColumn);
  FModifiedPanel->setText(mod ? QStringLiteral("Modified") : QString());
  if (FHost->hasFocus()) FInsertPanel->setText((State & stInsertOn) != 0 ? QStringLiteral("Insert") : QStringLiteral("Overwrite"));
}

void TKorvel::MailEditor1CaretMoved() {
  if ((FEditor->GetState() & stEmpty) != 0) {
    FPositionPanel->clear();
    return;
  }
  const Longint col = FEditor->GetCaretCol();
  if (FEditor->RenumberPending()) {
    FPositionPanel->setText(QStringLiteral("Ln ??? Ch %1 Pg ??/??").arg(col));
    return;
  }
  FPositionPanel->setText(QStringLiteral("Ln %1 Ch %2 Pg %3/%4")
                              .arg(FEditor->GetCaretLineNumber() + 1)
                              .arg(col)
                              .arg(FEditor->GetPageOfCaret())
                              .arg(FEditor->GetPageCount()));
}

void TKorvel::MailEditor1WrapModeChange() {
  const char* button = "WrapNoneBtn";
  QString text;
  switch (FEditor->GetWrapMode()) {
    case opNone:
      text = QStringLiteral("Wrap on Line Breaks");
      break;
    case opWrapScreenWidth:
      text = QStringLiteral("Wrap on Window boundaries");
      button = "WrapScreenBtn";
      break;
    case opAbsoluteWrap:
      text = QStringLiteral("%1 Characters Max. Line Length").arg(FEditor->GetMaxLineLength());
      button = "WrapAbsBtn";
      break;
    case opPrinter:
      text = QStringLiteral("Wrap on Printer Page Width");
      button = "WrapPrinterBtn";
      break;
  }
  FWrapInfoPanel->setText(text);
  Command(button)->setChecked(true);
}

void TKorvel::MailEditor1ProgressEvent(Longint Done, Longint Total, bool& Cancel) {
  Cancel = false;
  if ((FEditor->GetState() & stPrinting) != 0) {
    if (!FPrintStatus) FPrintStatus = new TPrintStatus(this);
    FPrintStatus->SetPage(Done, Total);
    Cancel = FPrintStatus->Cancelled();
    return;
  }
  const Longint percent = Total > 0 ? static_cast<Longint>(static_cast<double>(Done) / static_cast<double>(Total) * 100.0) : 0;
  FProgressMeter->SetPercent(static_cast<SmallInt>(std::clamp<Longint>(percent, -32768, 32767)));
}

void TKorvel::MailEditor1AbortRequest(int& Response) {
  Response = MessageDlg("Abandon Operation?", mtConfirmation, mbYes | mbNo);
}
