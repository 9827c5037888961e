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

#include "app/bookmark_dialog.h"
#include "app/korvel_window.h"
#include "app/pending_commands.h"
#include "app/print_status.h"
#include "appcore/command_state.h"
#include "appcore/save_questions.h"
#include "editor/progress_meter.h"
#include "platform/message_dialog.h"
#include "platform/qt/qt_control_host.h"
#include "view/view_state.h"

namespace {

// A panel as wide as Widest, the longest text it usually shows, so that it does not jump as its text
// changes; a longer text widens it. The widths follow the font, so the whole bar fits the window of
// the settings' default size (600 pixels).
QLabel* NewPanel(QWidget* Parent, const char* Name, const char* Widest) {
  auto* panel = new QLabel(Parent);
  panel->setObjectName(QString::fromLatin1(Name));
  panel->setFrameShape(QFrame::Panel);
  panel->setFrameShadow(QFrame::Sunken);
  panel->setContentsMargins(4, 0, 4, 0);
  // The widest text is set only to be measured: sizeHint() covers the text in the current font
  // plus frame and margins, and that width becomes the minimum. Clearing before the measurement
  // would leave just the frame and margins.
  panel->setText(QString::fromLatin1(Widest));
  panel->setMinimumWidth(panel->sizeHint().width());
  panel->clear();
  return panel;
}

// Blue is the high byte here, so 0x00FFFF00 reads as blue 255, green 255, red 0.
constexpr TColor Aqua = 0x00FFFF00;  // 0x00BBGGRR

}  // namespace

void TKorvel::CreateStatusBar() {
  QStatusBar* bar = statusBar();
  bar->setObjectName(QStringLiteral("StatusBar"));
  bar->setSizeGripEnabled(true);
  // The hints take what the other panels leave.
  FStatusPanel = NewPanel(bar, "StatusPanel", "");
  FStatusPanel->setSizePolicy(QSizePolicy::Ignored, QSizePolicy::Preferred);
  // Room for the numbers of a text of gigabytes.
  FPositionPanel = NewPanel(bar, "PositionPanel", WidestPositionText);
  FModifiedPanel = NewPanel(bar, "ModifiedPanel", "Modified");
  FInsertPanel = NewPanel(bar, "InsertPanel", "Overwrite");
  // The editor's own mode from the start, also while a start-up dialog or error holds the focus (the
  // panel follows the editor only while it has the focus).
  FInsertPanel->setText(QString::fromStdString(InsertPanelText(FEditor->GetState())));
  FWrapInfoPanel = NewPanel(bar, "WrapInfoPanel", "Wrap on Window boundaries");
  FLineEndsPanel = NewPanel(bar, "LineEndsPanel", "CR LF");
  bar->addWidget(FStatusPanel, 1);
  bar->addPermanentWidget(FPositionPanel);
  bar->addPermanentWidget(FModifiedPanel);
  bar->addPermanentWidget(FInsertPanel);
  bar->addPermanentWidget(FWrapInfoPanel);
  bar->addPermanentWidget(FLineEndsPanel);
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
QString TKorvel::LineEndsText() const { return FLineEndsPanel->text(); }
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
    case QEvent::WindowActivate:
      ScheduleFileCheck();
      return QMainWindow::event(Event);
    default:
      return QMainWindow::event(Event);
  }
}

void TKorvel::MailEditor1StateChange(bool EditorNotified) {
  // A long operation that a dialog started shows its progress, and its end the editor's new state.
  const Word state = ShownEditorState(FEditor->GetState(), EditorNotified || FHost->hasFocus());
  const TStateChange change = StateChange(FLastEditorState, state);
  if (!change.Changed && FStateShown) return;
  FStateShown = true;
  if (change.EnterBusy) {
    if (change.Printing) {
      if (!FPrintStatus) FPrintStatus = new TPrintStatus(this);
      FPrintStatus->show();
    } else if (FProgressHost->isHidden()) {
      FProgressHost->show();
      FProgressMeter->SetPercent(0);
      SetStatusText(QString::fromLatin1(BusyPanelText));
    }
  }
  if (change.LeaveBusy) {
    if (!FProgressHost->isHidden()) {
      FProgressHost->hide();
      SetStatusText(FHintText);
    }
    if (FPrintStatus) FPrintStatus->hide();
  }
  if (change.UpdateCommands || !change.Changed) {
    UpdateCommandStates(state);
    if ((state & stSelection) != 0 && !FHadSelection) OfferPrimarySelection();
    FHadSelection = (state & stSelection) != 0;
  }
  FLastEditorState = state;
}

void TKorvel::UpdateCommandStates(Word State) {
  // Until the Add Bookmark dialog has been made there is no last bookmark, which is passed as -1.
  const TCommandStates states =
      CommandStates(State, !FEditor->GetFileName().empty(), FEditor->GetSelMode() == slColumn,
                    FAddBookmarkDlg != nullptr ? FAddBookmarkDlg->Logic().LastBookmark() : -1);
  // A name without an action is skipped, and a pending command stays disabled even when the state
  // would allow it.
  const auto enable = [this](std::initializer_list<const char*> Names, bool On) {
    for (const char* name : Names) {
      if (QAction* action = Command(name)) action->setEnabled(On && !CommandPending(name));
    }
  };
  enable({"PrintBtn", "FindBtn", "Print1", "SaveItem", "SelectAll1", "SelectAll2", "FlowText1", "FlowText2",
          "FlowTextBtn", "Find1", "Find2", "UUDecode1", "Replace1", "ReformatQuotedText1", "ReformatBtn", "ZoomIn1",
          "ZoomOut1", "ZoomInBtn", "ZoomOutBtn", "Goto1", "AddBookmark1"},
         states.TextCommands);
  enable({"FindAgain1"}, states.FindAgain);
  enable({"CutBtn", "CopyBtn", "Cut1", "Copy1", "Cut2", "Copy2", "SaveSelection1"}, states.SelectionCommands);
  enable({"PasteBtn", "Paste1", "Paste2", "PasteQuote1", "PasteQuote2"}, states.PasteCommands);
  enable({"Undo1"}, states.Undo);
  enable({"Redo1"}, states.Redo);
  enable({"Save1", "SaveBtn"}, states.Save);
  enable({"RevertItem"}, states.Revert);
  enable({"GotoBookmark1"}, states.GotoLastBookmark);
  enable({"ReplaceBlock1", "ReplaceBlock2"}, states.ReplaceBlock);
  FModifiedPanel->setText(QString::fromStdString(ModifiedPanelText(State)));
  // While the focus is elsewhere, the panel keeps the last text it showed.
  if (FHost->hasFocus()) FInsertPanel->setText(QString::fromStdString(InsertPanelText(State)));
}

void TKorvel::MailEditor1CaretMoved() {
  FPositionPanel->setText(QString::fromStdString(CaretPositionText(*FEditor)));
  // An edit before the first break can change the text's convention; the answer is kept by the store.
  UpdateLineEndsPanel();
}

void TKorvel::UpdateLineEndsPanel() {
  const bool crlf = FEditor->TextLineBreak() == "\r\n";
  FLineEndsPanel->setText(crlf ? QStringLiteral("CR LF") : QStringLiteral("LF"));
  Command(crlf ? "LineEndsCRLF1" : "LineEndsLF1")->setChecked(true);
}

// Besides the editor's event, the constructor, LoadSettingsFile and showEvent call this directly,
// to bring the panel and the button in line with the editor's current mode.
void TKorvel::MailEditor1WrapModeChange() {
  const char* button = "WrapNoneBtn";
  switch (FEditor->GetWrapMode()) {
    case opNone: break;
    case opWrapScreenWidth: button = "WrapScreenBtn"; break;
    case opAbsoluteWrap: button = "WrapAbsBtn"; break;
    case opPrinter: button = "WrapPrinterBtn"; break;
  }
  FWrapInfoPanel->setText(QString::fromStdString(WrapModeText(FEditor->GetWrapMode(), FEditor->GetMaxLineLength())));
  Command(button)->setChecked(true);
}

// Done and Total are pages while printing, and otherwise amounts that ProgressPercent turns into a
// percentage. Only the print status window can set Cancel here; for other work it stays false.
void TKorvel::MailEditor1ProgressEvent(Longint Done, Longint Total, bool& Cancel) {
  Cancel = false;
  if ((FEditor->GetState() & stPrinting) != 0) {
    // Also made here, so that a progress report does not depend on MailEditor1StateChange having
    // created the window first.
    if (!FPrintStatus) FPrintStatus = new TPrintStatus(this);
    FPrintStatus->SetPage(Done, Total);  // "Page N of M"
    Cancel = FPrintStatus->Cancelled();
    return;
  }
  FProgressMeter->SetPercent(static_cast<SmallInt>(ProgressPercent(Done, Total)));
}

void TKorvel::MailEditor1AbortRequest(int& Response) {
  Response = AskAbandon();
}
