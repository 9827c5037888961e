// The window's start and end and the commands that replace or print the whole text: the exit status of
// a start that shows no text, printing from the command line and the print button over an existing
// PDF, the window state a command-line print leaves in the settings, and a Revert that fails.
#include <QFileInfo>
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include "main_window_fixture.h"

namespace {

// Another program's advisory lock on a file, held while the object lives.
class TForeignLock {
 public:
  // flock ties a lock to the open file description, not to the process. A second open of the same
  // file within this test program therefore meets the lock as if another program held it. LOCK_NB
  // turns a conflict into a failed check here instead of a hang.
  explicit TForeignLock(const std::string& File) : FFd(::open(File.c_str(), O_RDONLY)) {
    EXPECT_GE(FFd, 0);
    EXPECT_EQ(::flock(FFd, LOCK_EX | LOCK_NB), 0);
  }
  // Closing the only descriptor also drops the lock, so no explicit unlock is needed.
  ~TForeignLock() { ::close(FFd); }
  // A copy would close the same descriptor twice.
  TForeignLock(const TForeignLock&) = delete;
  TForeignLock& operator=(const TForeignLock&) = delete;

 private:
  int FFd;
};

// A PDF printer for the test's duration, or none when the machine has a real printer installed.
class TPdfPrinterScope {
 public:
  // Registers the address of a member, so the object must stay where it is; copying is ruled out
  // below for that reason.
  TPdfPrinterScope() { SetPrinter(&FPrinter); }
  // The destructor body runs before FPrinter is destroyed, so the registered pointer is cleared
  // while it still points to a live printer.
  ~TPdfPrinterScope() { SetPrinter(nullptr); }
  TPdfPrinterScope(const TPdfPrinterScope&) = delete;
  TPdfPrinterScope& operator=(const TPdfPrinterScope&) = delete;
  // The tests that really print check this first and skip when it is false, so that nothing comes
  // out of an installed printer.
  bool PrintsPdf() { return FPrinter.QtPrinter().outputFormat() == QPrinter::PdfFormat; }
  TQtPrinter& Printer() { return FPrinter; }

 private:
  TQtPrinter FPrinter;
};

std::string OverwriteQuestion(const std::string& Pdf) { return Pdf + " already exists.\nDo you want to overwrite it?"; }

// The -P case counts as a failure only while no printer is registered, hence the check of
// Printer() before the cases run. The lock lives to the end of the test and so covers each case
// that names the locked file.
TEST_F(KorvelMainWindowTest, AStartThatShowsNoTextBecauseOfAnErrorEndsWithStatus1) {
  const std::string locked = temp.Path("locked by another editor.txt");
  TTempDir::Put(locked, "Dear all,\n");
  const std::string fine = temp.Path("fine.txt");
  TTempDir::Put(fine, "text\n");
  const TForeignLock lock(locked);
  ASSERT_EQ(Printer(), nullptr);
  const struct {
    std::vector<std::string> Args;
    bool Runs;
    int Status;
  } cases[] = {
      {{locked}, false, 1},
      {{"-W", "SCREEN", locked}, false, 1},
      {{temp.Path("missing.txt")}, false, 1},
      {{"-W", "abc", fine}, false, 1},
      {{"-X"}, false, 1},
      {{"-P", fine}, false, 1},  // no printer: the print failed
      {{fine}, true, 0},
  };
  // Each case gets its own window, so an exit status of 1 cannot carry over to the next. The list
  // of shown messages is emptied after show(), which leaves only those of the command line to be
  // counted.
  for (const auto& c : cases) {
    TKorvel other;
    other.show();
    dialogs.Shown.clear();
    EXPECT_EQ(other.ApplyCommandLine(ParseCommandLine(c.Args)), c.Runs) << c.Args.back();
    EXPECT_EQ(other.ExitStatus(), c.Status) << c.Args.back();
    if (!c.Runs) {
      EXPECT_FALSE(dialogs.Shown.empty()) << "the reason is shown: " << c.Args.back();
    }
    other.Editor().Clear();
  }
}

TEST_F(KorvelMainWindowTest, PrintingFromTheCommandLineAsksBeforeReplacingAnExistingPdf) {
  TPdfPrinterScope printer;
  if (!printer.PrintsPdf()) GTEST_SKIP() << "a printer is installed";
  const std::string text = temp.Path("r\xC3\xA9sum\xC3\xA9-2027.txt");
  TTempDir::Put(text, "Curriculum vitae\n");
  const std::string pdf = temp.Path("r\xC3\xA9sum\xC3\xA9-2027.pdf");
  TTempDir::Put(pdf, "the PDF printed last week");
  {
    TKorvel other;
    other.show();
    dialogs.Answers = {mrNo};
    EXPECT_FALSE(other.ApplyCommandLine(ParseCommandLine({"-P", text})));
    ASSERT_EQ(dialogs.Shown.size(), 1u) << "No prints nothing, so nothing else is asked";
    EXPECT_EQ(dialogs.Shown[0].Msg, OverwriteQuestion(pdf));
    EXPECT_EQ(dialogs.Shown[0].Type, mtConfirmation);
    EXPECT_TRUE(TTempDir::Content(pdf) == "the PDF printed last week");
    EXPECT_EQ(other.ExitStatus(), 0) << "the user's No is no failure";
    // The folder holds just these two files, so a refused print leaves no partial output beside
    // them.
    EXPECT_EQ(temp.Names(), (std::vector<std::string>{FileNamePart(pdf), FileNamePart(text)}));
  }
  dialogs.Shown.clear();
  {
    TKorvel other;
    other.show();
    dialogs.Answers = {mrYes, mrNo};  // replace it; not wrapped to the printer's width
    // A finished print returns false just as a refused or failed one does: the result says whether
    // the window goes on running, and ExitStatus() tells success from failure.
    EXPECT_FALSE(other.ApplyCommandLine(ParseCommandLine({"-P", text})));
    ASSERT_EQ(dialogs.Shown.size(), 2u);
    EXPECT_EQ(dialogs.Shown[1].Msg, "Wrap text to printer width?");
    // rfind with position 0 can match only at the very start, so this checks that the content
    // begins with the PDF signature and no longer with the old text.
    EXPECT_EQ(TTempDir::Content(pdf).rfind("%PDF", 0), 0u);
    EXPECT_EQ(other.ExitStatus(), 0);
  }
}

TEST_F(KorvelMainWindowTest, ThePrintButtonAsksBeforeReplacingAnExistingPdfButNotAFreshName) {
  TPdfPrinterScope printer;
  if (!printer.PrintsPdf()) GTEST_SKIP() << "a printer is installed";
  Open("Subject: minutes\n\nhttps://example.org/a-b\n", "minutes.txt");
  window.Editor().SetWrapMode(opPrinter);  // no wrap question
  const std::string pdf = temp.Path("minutes.pdf");
  window.Command("PrintBtn")->trigger();
  EXPECT_TRUE(dialogs.Shown.empty()) << "a new PDF asks nothing";
  ASSERT_TRUE(TTempDir::Exists(pdf));
  // The inode identifies the file itself: it stays the same after No and differs after Yes, when a
  // new file has taken the name.
  const ino_t first = TTempDir::Inode(pdf);
  dialogs.Answers = {mrNo};
  window.Command("PrintBtn")->trigger();
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, OverwriteQuestion(pdf));
  EXPECT_EQ(TTempDir::Inode(pdf), first) << "No leaves the PDF as it was";
  dialogs.Answers = {mrYes};
  window.Command("PrintBtn")->trigger();
  // Shown is not cleared between the prints, so the count is cumulative: one question from the No,
  // one from the Yes.
  EXPECT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_NE(TTempDir::Inode(pdf), first);
  QCoreApplication::processEvents();
  EXPECT_TRUE(Host().hasFocus());
}

// Every print dialog is rejected, so nothing is printed and no skip is needed for a real printer.
TEST_F(KorvelMainWindowTest, ThePrintButtonWithASelectionPreselectsSelectionAndThePrintCommandDoesNot) {
  TPdfPrinterScope printer;
  Open("one\n\ftwo\n");
  for (int i = 0; i < 3; ++i) Key(Qt::Key_Right, Qt::ShiftModifier);
  std::vector<QAbstractPrintDialog::PrintRange> ranges;
  // trigger() does not return while the modal dialog is open, so the answer has to be scheduled
  // beforehand and runs inside the dialog's own event loop. Without the reject() the test would
  // hang. If no print dialog is active, no range is recorded and the comparison at the end fails.
  const auto answerDialog = [&] {
    QTimer::singleShot(50, [&] {
      if (auto* dialog = qobject_cast<QPrintDialog*>(QApplication::activeModalWidget())) {
        ranges.push_back(dialog->printRange());
        dialog->reject();
      }
    });
  };
  // The button comes again after the command to show that the command's AllPages does not stick.
  for (const char* command : {"PrintBtn", "Print1", "PrintBtn"}) {
    answerDialog();
    window.Command(command)->trigger();
  }
  EXPECT_EQ(ranges, (std::vector<QAbstractPrintDialog::PrintRange>{QAbstractPrintDialog::Selection,
                                                                     QAbstractPrintDialog::AllPages,
                                                                     QAbstractPrintDialog::Selection}));
  EXPECT_TRUE(dialogs.Shown.empty());
}

TEST_F(KorvelMainWindowTest, PrintingFromTheCommandLineLeavesTheStoredWindowStateAlone) {
  TPdfPrinterScope printer;
  if (!printer.PrintsPdf()) GTEST_SKIP() << "a printer is installed";
  const std::string ini = temp.Path("korvel.ini");
  TTempDir::Put(ini, "[Editor]\nState=0\nTop=40\nLeft=20\nHeight=300\nWidth=500\nWrap=3\n");
  const std::string text = temp.Path("print me.txt");
  TTempDir::Put(text, "text\n");
  {
    TKorvel other;
    // The file lies in a temporary folder; here it is no mail draft.
    other.DraftFolders.clear();
    other.SettingsFile = ini;
    other.LoadSettingsFile();
    other.show();
    EXPECT_FALSE(other.ApplyCommandLine(ParseCommandLine({"-P", text})));
    EXPECT_TRUE(dialogs.Shown.empty());
  }
  // Read only after the window is gone, so that settings written while it closes are included.
  const std::string written = TTempDir::Content(ini);
  // The line end belongs to each key: "Top=40\n" does not match "Top=400\n", which a bare "Top=40"
  // would.
  for (const char* key : {"State=0\n", "Top=40\n", "Left=20\n", "Height=300\n", "Width=500\n"}) {
    EXPECT_NE(written.find(key), std::string::npos) << key << " in\n" << written;
  }
  // Also proves that the file was written at all; otherwise the unchanged window state would show
  // nothing.
  EXPECT_NE(written.find(text), std::string::npos) << "the other settings are stored: the recent file";
}

TEST_F(KorvelMainWindowTest, AFailedRevertLeavesTheTextItsModifiedMarkAndItsNameAndClosingAsks) {
  // The literal is split because a hex escape takes in every hex digit that follows: "\xDFe" would
  // be read as one escape, too large for a char.
  const std::string path = Open("Gr\xFC\xDF" "e aus K\xF6ln\n", "vanishing.txt");
  QTest::keyClicks(&Host(), "Re: ");
  ASSERT_EQ(::unlink(path.c_str()), 0);  // another program removes the file
  // Yes confirms the Revert, which then fails to read the file; OK closes the error box. That is
  // why the error is the second message, at index 1.
  dialogs.Answers = {mrYes, mrOk};
  window.Command("RevertItem")->trigger();
  ASSERT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_EQ(dialogs.Shown[1].Type, mtError);
  EXPECT_NE(dialogs.Shown[1].Msg.find(path), std::string::npos) << dialogs.Shown[1].Msg;
  EXPECT_EQ(Text(), "Re: Gr\xFC\xDF" "e aus K\xF6ln\n");
  EXPECT_TRUE(window.Editor().GetModified());
  EXPECT_EQ(window.ModifiedText().toStdString(), "Modified");
  EXPECT_EQ(window.FileName(), path);
  // Alt+X: the edits are offered for saving; Cancel keeps the window.
  dialogs.Shown.clear();
  dialogs.Answers = {mrCancel};
  Key(Qt::Key_X, Qt::AltModifier);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, TKorvel::SaveQuestion(path));
  EXPECT_TRUE(window.isVisible());
  EXPECT_EQ(Text(), "Re: Gr\xFC\xDF" "e aus K\xF6ln\n");
  // Clears the mark so that the test does not end with edits still waiting to be saved.
  window.Editor().SetModified(false);
}

}  // namespace
