// What the commands of the menus, the pop-up menu and the speed buttons do.
#include <QAction>
#include <QApplication>
#include <QFileInfo>
#include <QFontDialog>
#include <QInputDialog>
#include <QPrintDialog>
#include <QPrinter>
#include <QProcess>
#include <optional>

#include "app/about_box.h"
#include "app/find_dialog.h"
#include "app/help_window.h"
#include "app/korvel_window.h"
#include "app/pending_commands.h"
#include "app/print_status.h"
#include "app/uudecode_dialog.h"
#include "appcore/command_line.h"
#include "appcore/program_paths.h"
#include "appcore/uu_end_message.h"
#include "platform/date_time.h"
#include "platform/message_dialog.h"
#include "platform/printer.h"
#include "platform/qt/qt_ansi_text.h"
#include "platform/qt/qt_control_host.h"
#include "platform/qt/qt_file_name.h"
#include "platform/qt/qt_printer.h"
#include "textstore/lines_buffer.h"
#include "view/view_state.h"

namespace {

// Null when there is no printer or when it is not the Qt one; callers must check.
TQtPrinter* QtPrinter() { return dynamic_cast<TQtPrinter*>(Printer()); }

// The print dialogs of a PDF printer propose the PDF named after the text (Qt's own proposal is one
// "print.pdf" for every text); a proposal the user kept is not carried over to the next text.
class TPdfProposal {
 public:
  // FProposed stays empty when nothing was proposed, which tells the destructor to leave the
  // printer alone.
  TPdfProposal(TQtPrinter* Printer, const std::string& TextFileName) : FPrinter(Printer) {
    if (FPrinter == nullptr || FPrinter->QtPrinter().outputFormat() != QPrinter::PdfFormat) return;
    if (!FPrinter->QtPrinter().outputFileName().isEmpty()) return;  // the user's own choice holds
    FProposed = FileNameToQString(TQtPrinter::PdfFileNameFor(TextFileName));
    FPrinter->QtPrinter().setOutputFileName(FProposed);
  }
  // Only a name still equal to the proposal is cleared; a different one is the user's choice and
  // stays for later prints.
  ~TPdfProposal() {
    if (!FProposed.isEmpty() && FPrinter->QtPrinter().outputFileName() == FProposed) {
      FPrinter->QtPrinter().setOutputFileName(QString());
    }
  }
  // A copy would withdraw the same proposal a second time, at the end of its own life.
  TPdfProposal(const TPdfProposal&) = delete;
  TPdfProposal& operator=(const TPdfProposal&) = delete;

 private:
  TQtPrinter* FPrinter;
  QString FProposed;
};

}  // namespace

// ---- File

void TKorvel::New1Click() {
  Guarded([this] { FEditor->Clear(); });
  // Kept, with the print title, when the user chose to keep the text.
  if (FEditor->GetModified()) return;
  // A new text is UTF-8.
  Guarded([this] { FEditor->ChangeEncoding(teUtf8); });
  ShowEncoding();
  ClearBookmarks();
  FPrintTitle.clear();
}

void TKorvel::NewWindow1Click() {
  // The new copy starts with the current settings.
  Guarded([this] { SaveSettingsFile(); });
  // The new copy starts with this window's options; it opens no file.
  const QString options = QString::fromStdString(NewWindowOptions(AutoSave, ForceLineBreaks)).trimmed();
  // The trimmed options travel as a single argument, with no shell in between to split them.
  if (!QProcess::startDetached(FileNameToQString(ProgramPath()), {options})) {
    MessageDlg("Unable to start " + ProgramPath(), mtError, mbOK);
  }
  FocusText();
}

void TKorvel::OpenItemClick() {
  bool readOnly = false;
  // With no AskOpenFileName set the name stays empty, which counts as a cancelled dialog.
  const std::string name = AskOpenFileName ? AskOpenFileName(readOnly) : std::string();
  FocusText();
  if (name.empty()) return;
  FSettings.OpenDir = DirectoryPart(name);
  FEditor->SetReadOnly(readOnly);
  OpenFile(name);
}

void TKorvel::RevertItemClick() {
  const std::string name = FEditor->GetFileName();
  if (name.empty()) return;
  // An unmodified text is reopened without a question.
  if (FEditor->GetModified() &&
      MessageDlg("Revert to Original Text and lose all Changes?", mtInformation, mbYes | mbNo) != mrYes) {
    FocusText();
    return;
  }
  // Cleared so that reopening asks no save question; a reopening that fails (the file vanished or is
  // locked) changes nothing, so the mark comes back and closing still offers the edits for saving.
  const bool modified = FEditor->GetModified();
  FEditor->SetModified(false);
  // Setting the name of the file being edited opens it again (in the encoding the user sees it in).
  if (Guarded([&] { FEditor->SetFileName(name); })) {
    ClearBookmarks();
  } else if (modified) {
    FEditor->SetModified(true);
  }
}

void TKorvel::Encoding1Click() {
  // Switches between two encodings: UTF-8 becomes Windows-1252, and anything else becomes UTF-8.
  Guarded([this] { FEditor->ChangeEncoding(FEditor->GetTextEncoding() == teUtf8 ? teWindows1252 : teUtf8); });
  ShowEncoding();
  FocusText();
}

void TKorvel::Save1Click() { Save(); }

void TKorvel::SaveItemClick() {
  // With UseSaveDir off, saving and opening share one directory: the proposal comes from OpenDir,
  // and below the chosen directory is written back to both settings.
  const std::string& saveDir = FSettings.UseSaveDir ? FSettings.SaveDir : FSettings.OpenDir;
  // Paths are not cut: a shortened one would name another file.
  const std::string suggested = FEditor->GetFileName().empty() ? saveDir : FEditor->GetFileName();
  // An existing file name is proposed whole; an untitled text offers just the directory.
  const std::string name = AskSaveFileName ? AskSaveFileName("Save As", suggested) : std::string();
  if (name.empty()) {
    FocusText();
    return;
  }
  FSettings.SaveDir = DirectoryPart(name);
  if (!FSettings.UseSaveDir) FSettings.OpenDir = FSettings.SaveDir;
  Guarded([&] { FEditor->SaveToFile(name); });
}

void TKorvel::SaveSelection1Click() {
  const std::string name = AskSaveFileName ? AskSaveFileName("Save Selection", FSettings.SaveDir) : std::string();
  if (name.empty()) {
    FocusText();
    return;
  }
  // Unlike Save As, this leaves OpenDir alone even when UseSaveDir is off.
  FSettings.SaveDir = DirectoryPart(name);
  Guarded([&] { FEditor->SaveSelectionToFile(name); });
}

void TKorvel::UUDecode1Click() { Guarded([this] { FEditor->UUDecode(); }); }

void TKorvel::MailEditor1EndDecode(TUdStates State, TUUErrors Error, const std::string& FileName,
                                   Longint DamagedLines) {
  // An empty result means this end of decoding needs no message.
  const std::optional<TUUEndMessage> message = UUEndMessage(static_cast<int>(State), Error, FileName, DamagedLines);
  if (message) MessageDlg(message->Text, message->Kind, message->Buttons);
}

void TKorvel::MailEditor1ReplaceAll(int Count) {
  // The count of a Replace All is worth telling: the text may be far larger than the window.
  Application().MessageBeep();
  MessageDlg(std::to_string(Count) + " items replaced", mtInformation, mbOK);
}

void TKorvel::MailEditor1StartDecode(std::string& FileName, bool& Cancel) {
  // Made on the first decode and kept; the window is its parent and deletes it.
  if (FUUDecodeDlg == nullptr) {
    FUUDecodeDlg = new TUUDecodeDlg(this);
    FUUDecodeDlg->OnHelp = [this] { ShowHelpContext(TUUDecodeDlg::HelpContext); };
  }
  Cancel = false;
  FUUDecodeDlg->SetFileName(FileName);
  // AskUUDecode, when set, answers in place of the modal dialog.
  const bool save = AskUUDecode ? AskUUDecode(*FUUDecodeDlg) : FUUDecodeDlg->exec() == QDialog::Accepted;
  if (!save) {
    Cancel = true;
    FocusText();
    return;
  }
  const std::string chosen = AskSaveFileName ? AskSaveFileName("Save", FileName) : std::string();
  if (!chosen.empty()) FileName = chosen;
  FocusText();
}

void TKorvel::PrintSetup1Click() {
  if (TQtPrinter* printer = QtPrinter()) {
    // Lives only inside this block, so an untouched proposal is withdrawn before the editor hears
    // of the printer below.
    const TPdfProposal proposal(printer, FEditor->GetFileName());
    QPrintDialog dialog(&printer->QtPrinter(), this);
    dialog.setWindowTitle(QStringLiteral("Print Setup"));
    dialog.exec();
  }
  // Runs whatever the dialog's result was, and also when no Qt printer exists.
  Guarded([this] { FEditor->PrinterChanged(); });
}

// Drives the editor's idle work to its end in one go instead of waiting for idle time. It returns
// only once IdleHandler sets done.
void TKorvel::FinishLayout() {
  // The page count must be final before the print dialog offers pages.
  bool done = false;
  for (int step = 0; !done; ++step) {
    FEditor->IdleHandler(Application(), done);
    // Every 64th step (63, 127, ...) lets pending events such as repaints through. User input is
    // held back, so no key or click can change the text or start another command in the middle of
    // the layout.
    if (step % 64 == 63) QCoreApplication::processEvents(QEventLoop::ExcludeUserInputEvents);
  }
}

// Fills Choice from the print dialog: Range 0 is all pages, 1 the selection, 2 the pages FromPage
// to ToPage. False means the user cancelled, and Choice is then unchanged.
bool TKorvel::DialogPrint(bool HasSelection, Longint PageCount, TPrintChoice& Choice) {
  TQtPrinter* printer = QtPrinter();
  if (printer == nullptr) return true;  // PrintText reports the missing printer
  QPrinter& qt = printer->QtPrinter();
  QPrintDialog dialog(&qt, this);
  // Capped at 2^30 = 1073741824 so that the cast to int cannot overflow.
  dialog.setMinMax(1, static_cast<int>(std::min<Longint>(PageCount, 1 << 30)));
  dialog.setOption(QAbstractPrintDialog::PrintSelection, HasSelection);
  dialog.setOption(QAbstractPrintDialog::PrintPageRange, true);
  dialog.setOption(QAbstractPrintDialog::PrintCollateCopies, true);
  dialog.setOption(QAbstractPrintDialog::PrintToFile, true);
  // The print button asks for the selection; otherwise the dialog starts at all pages or the pages
  // chosen last, never at a selection that is gone.
  if (HasSelection && Choice.Range == 1) {
    qt.setPrintRange(QPrinter::Selection);
  } else if (qt.printRange() == QPrinter::Selection) {
    qt.setPrintRange(QPrinter::AllPages);
  }
  if (dialog.exec() != QDialog::Accepted) return false;
  // Must be read before the printer's own count is reset: with 3 copies chosen, the editor prints
  // 3 jobs of one copy, while a count left at 3 could turn them into 9.
  Choice.Copies = std::max(1, qt.copyCount());
  // The copies are the editor's: one job per copy.
  qt.setCopyCount(1);
  // FromPage and ToPage are set only for a page range; the other choices leave them as they came.
  switch (qt.printRange()) {
    case QPrinter::Selection:
      Choice.Range = 1;
      break;
    case QPrinter::PageRange:
      Choice.Range = 2;
      Choice.FromPage = qt.fromPage();
      Choice.ToPage = qt.toPage();
      break;
    default:
      Choice.Range = 0;
      break;
  }
  return true;
}

void TKorvel::Print1Click() { AskAndPrint(false); }

// Shared by the Print command and the print button; they differ only in whether an existing
// selection is chosen in advance.
void TKorvel::AskAndPrint(bool PreselectSelection) {
  FinishLayout();
  const bool hasSelection = (FEditor->GetState() & stSelection) != 0;
  // At least 1, so that the dialog's page range, which starts at 1, is never empty.
  const Longint pages = FEditor->GetPageCount() > 0 ? FEditor->GetPageCount() : 1;
  TPrintChoice choice;
  if (PreselectSelection && hasSelection) choice.Range = 1;
  // Must outlive PrintText: while the proposed name is set on the printer, MayReplacePdf takes the
  // file as settled in the dialog and does not ask again.
  const TPdfProposal proposal(QtPrinter(), FEditor->GetFileName());
  // Without an AskPrint handler nothing is confirmed and nothing is printed.
  const bool confirmed = AskPrint && AskPrint(hasSelection, pages, choice);
  FocusText();
  if (confirmed) PrintText(choice.Copies, choice.Range, choice.FromPage, choice.ToPage);
}

// With no selection, one copy of the whole text is printed without the print dialog; PrintText may
// still ask about wrapping or replacing a PDF.
void TKorvel::PrintBtnClick() {
  if ((FEditor->GetState() & stSelection) == 0) {
    PrintText(1, 0, 0, 0);
    return;
  }
  AskAndPrint(true);
}

// True means printing may go on. The question comes up only when the output is a file whose name
// is derived from the text's name, as no print dialog has then dealt with it.
bool TKorvel::MayReplacePdf(const std::string& TextFileName) {
  TQtPrinter* printer = QtPrinter();
  // A file chosen in a print dialog was confirmed there.
  if (printer == nullptr || !printer->PrintsToFile() || !printer->QtPrinter().outputFileName().isEmpty()) return true;
  const std::string pdf = TQtPrinter::PdfFileNameFor(TextFileName);
  const QFileInfo existing(FileNameToQString(pdf));
  // exists() follows links and is false for one whose target is gone, so the link itself is tested
  // too; such a name is taken as well.
  if (!existing.exists() && !existing.isSymLink()) return true;
  // The print dialog's own question.
  return MessageDlg(pdf + " already exists.\nDo you want to overwrite it?", mtConfirmation, mbYes | mbNo) == mrYes;
}

// False means there is no printer or the printing failed. A user who declines one of the questions
// gets true, although nothing was printed.
bool TKorvel::PrintText(int Copies, int Range, Longint FromPage, Longint ToPage) {
  if (Printer() == nullptr) {
    MessageDlg("Unable to access Printer - Please check your printer setup", mtError, mbOK);
    FocusText();
    return false;
  }
  const std::string& fileName = FEditor->GetFileName();
  if (!MayReplacePdf(fileName)) {
    FocusText();
    return true;
  }
  // The title set in Page Setup comes first, then the file name, then a fixed text for an untitled
  // file.
  const std::string title = !FPrintTitle.empty() ? FPrintTitle : !fileName.empty() ? fileName : "<untitled file>";
  bool wrap = true;
  if (FEditor->GetWrapMode() != opPrinter) {
    // Yes and No both print, with and without wrapping; any other answer gives up the print. An
    // editor already in printer wrap mode is not asked and keeps wrap true.
    const TModalResult answer = MessageDlg("Wrap text to printer width?", mtConfirmation, mbYesNoCancel);
    if (answer != mrYes && answer != mrNo) {
      FocusText();
      return true;
    }
    wrap = answer == mrYes;
  }
  if (TQtPrinter* printer = QtPrinter()) printer->SetTextFileName(fileName);
  if (!FPrintStatus) FPrintStatus = new TPrintStatus(this);
  // The job is named after the window's caption, whatever characters the file name has.
  const std::string jobName = windowTitle().toUtf8().toStdString();
  // One guard spans all copies: an exception in copy 2 of 5 leaves the loop, so copies 3 to 5 are
  // not tried.
  const bool printed = Guarded([&] {
    for (int copy = 0; copy < Copies; ++copy) {
      FEditor->Print(title, jobName, FPrintPageNumbers, wrap, Range, FromPage, ToPage);
    }
  });
  // The editor reports the end of printing only while it has the focus, which the status window took.
  FPrintStatus->hide();
  FocusText();
  MailEditor1StateChange();
  return printed;
}

// close() sends a close event, so leaving by the menu takes the same path as the window's close
// button.
void TKorvel::ExitItemClick() { close(); }

// ---- Edit

void TKorvel::Undo1Click() {
  Guarded([this] { FEditor->Undo(); });
  // The undone step may have been a conversion of the line ends, so the panel is brought up to
  // date.
  UpdateLineEndsPanel();
}

void TKorvel::Redo1Click() {
  Guarded([this] { FEditor->Redo(); });
  UpdateLineEndsPanel();
}
void TKorvel::Cut1Click() { Guarded([this] { FEditor->CutToClipboard(); }); }
void TKorvel::Copy1Click() { Guarded([this] { FEditor->CopyToClipboard(); }); }
void TKorvel::Paste1Click() { Guarded([this] { FEditor->PasteFromClipboard(); }); }
void TKorvel::PasteQuote1Click() { Guarded([this] { FEditor->PasteQuoted(); }); }
void TKorvel::SelectAll1Click() { Guarded([this] { FEditor->SelectAll(); }); }
void TKorvel::CapitaliseWords1Click() { Guarded([this] { FEditor->CapitaliseWords(); }); }

void TKorvel::FlowText1Click() {
  if ((FEditor->GetState() & stSelection) == 0 &&
      MessageDlg("Reformat text from this point onwards?", mtConfirmation, mbYes | mbNo) == mrNo) {
    FocusText();
    return;
  }
  Guarded([this] { FEditor->FlowText(); });
}

void TKorvel::InsertDateTime1Click() { Guarded([this] { FEditor->InsertDateTime(Now()); }); }
// The page break is a form feed character, entered like a typed key.
void TKorvel::InsertPageBreak1Click() { Guarded([this] { FEditor->TypeChar('\f'); }); }

void TKorvel::ReplaceBlock1Click() {
  bool ok = false;
  const QString text = QInputDialog::getText(this, QStringLiteral("Replace Block"),
                                             QStringLiteral("Enter text to replace each line of the selection:"),
                                             QLineEdit::Normal, QString::fromUtf8(FSettings.BlockReplaceStr.c_str()), &ok);
  if (!ok) {
    FocusText();
    return;
  }
  // The replacement uses the stored, limited text, so what goes into the block is what the
  // settings will offer next time.
  FSettings.BlockReplaceStr = LimitSettingsText(text.toUtf8().toStdString());
  const std::string& line = FSettings.BlockReplaceStr;
  // The setting is kept in UTF-8, but the editor takes bytes in the text's encoding: "é" is C3 A9
  // in a UTF-8 text and the single byte E9 in a Windows-1252 one.
  const std::string bytes = FEditor->GetTextEncoding() == teUtf8 ? line : Utf8ToWindows1252(line);
  Guarded([&] { FEditor->ReplaceColumnBlock(bytes, false); });
}

// ---- View

void TKorvel::ZoomIn1Click() { Guarded([this] { FEditor->SetZoom(FEditor->GetZoom() + 1); }); }
void TKorvel::ZoomOut1Click() { Guarded([this] { FEditor->SetZoom(FEditor->GetZoom() - 1); }); }

// ---- Search

TFindDialog& TKorvel::EnsureFindDialog(bool Replace) {
  // A reference to the member pointer, so that the assignment below fills the right slot. Find and
  // Replace each keep their own dialog and with it their own text and options.
  TFindDialog*& dialog = Replace ? FReplaceDialog : FFindDialog;
  if (dialog == nullptr) {
    dialog = new TFindDialog(Replace, this);
    // Set only at creation; options chosen later last as long as the dialog is kept.
    dialog->SetOptions(frDown);
    dialog->OnFind = [this](TFindDialog& Sender) { FindRequested(Sender); };
    dialog->OnReplace = [this](TFindDialog& Sender, bool) { ReplaceRequested(Sender); };
    dialog->OnHelp = [this](TFindDialog& Sender) { ShowHelpContext(Sender.IsReplace() ? 11 : 10); };
    dialog->OnClosed = [this](TFindDialog&) { FocusText(); };
  }
  return *dialog;
}

void TKorvel::ShowTextNotFound() { MessageDlg("Text not found", mtError, mbOK); }

void TKorvel::FindRequested(TFindDialog& Dialog) {
  // Starts as true so that a search ending in an exception shows that message alone, without "Text
  // not found" after it.
  bool found = true;
  try {
    found = FEditor->Find(&Dialog, Dialog.FindText(FEditor->GetTextEncoding()), Dialog.Options());
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, mbOK);
  }
  // The message box comes before the focus is handed back; the other way round it would take the
  // focus from the dialog again.
  if (!found) ShowTextNotFound();
  // The dialog stays where the user works with it.
  if (Dialog.isVisible()) Dialog.FocusWindow();
}

void TKorvel::ReplaceRequested(TFindDialog& Dialog) {
  bool found = true;
  // As in FindRequested, true keeps an exception from being reported as a failed search too.
  try {
    found = FEditor->ReplaceNext(&Dialog, Dialog.FindText(FEditor->GetTextEncoding()),
                                 Dialog.ReplaceText(FEditor->GetTextEncoding()), Dialog.Options());
  } catch (const std::exception& e) {
    MessageDlg(e.what(), mtError, mbOK);
  }
  if (!found) ShowTextNotFound();
  if (Dialog.isVisible()) Dialog.FocusWindow();
}

void TKorvel::Find1Click() {
  TFindDialog& dialog = EnsureFindDialog(false);
  // An open Find dialog is closed and shown afresh with the word at the caret, replacing what was
  // typed there.
  if (dialog.isVisible()) dialog.close();
  dialog.SetFindText(FEditor->GetWordAtCaret(), FEditor->GetTextEncoding());
  dialog.show();
  dialog.FocusWindow();
}

void TKorvel::Replace1Click() {
  TFindDialog& dialog = EnsureFindDialog(true);
  // Unlike Find, an open Replace dialog keeps its text, so calling the command again does not
  // discard a search in progress.
  if (!dialog.isVisible()) dialog.SetFindText(FEditor->GetWordAtCaret(), FEditor->GetTextEncoding());
  dialog.show();
  dialog.FocusWindow();
}

void TKorvel::FindAgain1Click() {
  // If the guarded call fails, found stays true and no second message appears.
  bool found = true;
  Guarded([&] { found = FEditor->FindAgain(); });
  if (!found) {
    ShowTextNotFound();
    FocusText();
  }
}

// ---- Format and set-up

void TKorvel::Font1Click() {
  // A reference to the editor's live font, not a copy; it is changed only by the Assign below.
  const TFont& font = FEditor->Font();
  QFont current(AnsiToQString(font.GetName()), font.GetSize());
  current.setBold((font.GetStyle() & fsBold) != 0);
  current.setItalic((font.GetStyle() & fsItalic) != 0);
  current.setUnderline((font.GetStyle() & fsUnderline) != 0);
  current.setStrikeOut((font.GetStyle() & fsStrikeOut) != 0);
  bool ok = false;
  const QFont chosen = QFontDialog::getFont(&ok, current, this, QStringLiteral("Font"));
  if (ok) {
    Guarded([&] {
      // The changes are gathered in a copy and assigned together, so the editor's font never
      // passes through a half-changed state.
      TFont next = font;
      next.SetName(QStringToAnsi(chosen.family()));
      // Qt gives a point size of -1 for a font sized in pixels; the present size is then kept.
      next.SetSize(chosen.pointSize() > 0 ? chosen.pointSize() : font.GetSize());
      // The styles are bit flags: bold and italic together give fsBold | fsItalic, and no style
      // gives 0.
      next.SetStyle((chosen.bold() ? fsBold : 0u) | (chosen.italic() ? fsItalic : 0u) |
                    (chosen.underline() ? fsUnderline : 0u) | (chosen.strikeOut() ? fsStrikeOut : 0u));
      FEditor->Font().Assign(next);
    });
    UpdateMinimumSize();
  }
  FocusText();
}

void TKorvel::ToggleWrapMode1Click() { Guarded([this] { FEditor->ToggleWrapMode(); }); }

void TKorvel::SetWrapMode(TWrapModes Mode) { Guarded([&] { FEditor->SetWrapMode(Mode); }); }

void TKorvel::WPMode1Click() {
  // Qt flips a checkable action before it reports the trigger, so the state read here is already
  // the new one.
  FEditor->WPMode = Command("WPMode1")->isChecked();
  FocusText();
}

void TKorvel::BlockSelection1Click() {
  FEditor->BlockSelection = Command("BlockSelection1")->isChecked();
  FocusText();
}

void TKorvel::LineEndsLF1Click() {
  // The argument selects the line end: false for LF, true for CRLF.
  Guarded([this] { FEditor->ConvertLineEnds(false); });
  UpdateLineEndsPanel();
}

void TKorvel::LineEndsCRLF1Click() {
  Guarded([this] { FEditor->ConvertLineEnds(true); });
  UpdateLineEndsPanel();
}

// ---- Help

THelpWindow& TKorvel::EnsureHelpWindow() {
  // Made without a parent, so that SetOwner alone decides which window it stays in front of.
  if (FHelpWindow == nullptr) FHelpWindow = new THelpWindow(HelpDirectory, nullptr);
  return *FHelpWindow;
}

void TKorvel::Contents1Click() {
  // Also creates the window on first use, which the direct use of FHelpWindow on the next line
  // relies on.
  EnsureHelpWindow().SetOwner(nullptr);
  FHelpWindow->ShowContents();
}

void TKorvel::Search1Click() {
  EnsureHelpWindow().SetOwner(nullptr);
  FHelpWindow->ShowSearch();
}

// Goes by context number, so a help directory in which no page lists 3 shows the contents instead.
void TKorvel::Introduction1Click() { ShowHelpContext(3); }

void TKorvel::ShowHelpContext(int Context) {
  // Asked from a dialog (modal or not): in front of it and usable while it stays open.
  QWidget* asking = QApplication::activeModalWidget();
  // A modal dialog is looked for first. Otherwise the active window counts: the main window leads
  // to no owner, and the help window itself keeps the owner it has, because SetOwner ignores it.
  if (asking == nullptr) asking = QApplication::activeWindow();
  EnsureHelpWindow().SetOwner(asking == this ? nullptr : asking);
  FHelpWindow->ShowContext(Context);
}

void TKorvel::About1Click() {
  // Built anew on each call; exec() returns only when the box is closed, so a local object is
  // enough.
  TAboutBox box(this);
  box.exec();
  FocusText();
}
