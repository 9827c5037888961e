// The Qt printer writing PDF files: real text on every page, the file named after the text, complete
// files only; and a text printed by the viewer through it.
#include "platform/qt/qt_printer.h"

#include <QDir>
#include <QFile>
#include <QProcess>
#include <QTemporaryDir>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/exceptions.h"
#include "platform/memory_stream.h"
#include "platform/qt/qt_control_host.h"
#include "qt_test_application.h"
#include "textstore/text_stream.h"
#include "view/text_viewer.h"

namespace {

// The text of each page of a PDF, as pdftotext extracts it.
std::vector<std::string> PdfPages(const QString& File) {
  QProcess process;
  // With "-layout" the text keeps its arrangement on the page, and the last "-" sends it to
  // standard output instead of a file.
  process.start(QStringLiteral("pdftotext"), {QStringLiteral("-layout"), File, QStringLiteral("-")});
  EXPECT_TRUE(process.waitForFinished(60000)) << "pdftotext (poppler-utils) must be installed";
  EXPECT_EQ(process.exitCode(), 0) << process.readAllStandardError().toStdString();
  const std::string text = process.readAllStandardOutput().toStdString();
  std::vector<std::string> pages;
  std::string::size_type from = 0;
  // The tool ends each page with a form feed, so the text is cut at every one and the rest after
  // the last is dropped: "A\fB\f" gives the two pages "A" and "B".
  for (std::string::size_type ff; (ff = text.find('\f', from)) != std::string::npos; from = ff + 1) {
    pages.push_back(text.substr(from, ff - from));
  }
  return pages;
}

std::vector<std::string> Entries(const QString& Dir) {
  std::vector<std::string> names;
  // Hidden files are listed too, so that a leftover temporary file with a leading dot would be
  // noticed.
  for (const QString& name : QDir(Dir).entryList(QDir::Files | QDir::Hidden | QDir::NoDotAndDotDot)) {
    names.push_back(name.toStdString());
  }
  return names;
}

class QtPrinterTest : public ::testing::Test {
 protected:
  QtPrinterTest() {
    printer.QtPrinter().setOutputFormat(QPrinter::PdfFormat);  // whatever printers this machine has
    dirPath = dir.path();
  }

  std::string PathIn(const char* Name) const { return (dirPath + QLatin1Char('/') + Name).toStdString(); }

  void PrintPages(const std::vector<std::string>& Texts) {
    printer.Title = "Job";
    // BeginDoc already opens the first page, so NewPage is called only between texts: three texts
    // need two calls.
    printer.BeginDoc();
    TCanvas& canvas = printer.Canvas();
    // The font is set once, and the same canvas reference serves all pages of the job.
    canvas.Font().SetSize(12);
    for (size_t i = 0; i < Texts.size(); ++i) {
      if (i > 0) printer.NewPage();
      // The position is a fraction of the page, so the text lies well inside the sheet at any
      // resolution.
      canvas.TextOut(printer.PageWidth() / 4, printer.PageHeight() / 3, Texts[i].data(),
                     static_cast<int>(Texts[i].size()));
    }
    printer.EndDoc();
  }

  QApplication& application = TestApplication();  // before the printer
  // Members are destroyed in reverse order, so the printer is gone before QTemporaryDir deletes
  // the directory it writes to.
  QTemporaryDir dir;
  QString dirPath;
  TQtPrinter printer;
};

TEST_F(QtPrinterTest, PdfPagesHoldTheTextDrawnOnThemAtThePdfResolution) {
  EXPECT_TRUE(printer.PrintsToFile());
  EXPECT_EQ(printer.Canvas().PixelsPerInchX(), TQtPrinter::PdfPixelsPerInch);
  // Common sheets, A4 and Letter, are a little over 8 inches wide; taking off the usual margins
  // would bring the width below that.
  EXPECT_GT(printer.PageWidth(), 8 * TQtPrinter::PdfPixelsPerInch) << "the whole sheet is the page";
  EXPECT_GT(printer.PageHeight(), printer.PageWidth());
  printer.SetTextFileName(PathIn("mail.txt"));
  // Each accented letter is one Windows-1252 byte here, while the extracted text is compared in
  // UTF-8, where it takes two.
  PrintPages({"First page", "Second page \xE9t\xE9", "Third page"});
  EXPECT_FALSE(printer.Printing());
  // The PDF goes into the directory of the text, with the suffix replaced.
  EXPECT_EQ(printer.GetLastOutputFile(), PathIn("mail.pdf"));
  const std::vector<std::string> pages = PdfPages(QString::fromStdString(PathIn("mail.pdf")));
  ASSERT_EQ(pages.size(), 3u);
  EXPECT_NE(pages[0].find("First page"), std::string::npos) << pages[0];
  EXPECT_NE(pages[1].find("Second page \u00E9t\u00E9"), std::string::npos) << "Windows-1252 text" << pages[1];
  EXPECT_NE(pages[2].find("Third page"), std::string::npos) << pages[2];
  EXPECT_EQ(Entries(dirPath), std::vector<std::string>{"mail.pdf"}) << "no temporary file is left";
}

TEST_F(QtPrinterTest, ThePdfIsNamedAfterTheTextOrUntitledAndTheDialogsChoiceWins) {
  // Only the last suffix is replaced, so "notes.2024.txt" keeps its ".2024". A name without a
  // suffix gets one added.
  EXPECT_EQ(TQtPrinter::PdfFileNameFor(PathIn("notes.2024.txt")), PathIn("notes.2024.pdf"));
  EXPECT_EQ(TQtPrinter::PdfFileNameFor(PathIn("README")), PathIn("README.pdf"));
  // Only the file name is compared, as the directory for an unnamed text depends on the machine.
  EXPECT_EQ(QFileInfo(QString::fromStdString(TQtPrinter::PdfFileNameFor(""))).fileName(), "untitled.pdf");

  printer.SetTextFileName(PathIn("mail.txt"));
  // A name set on the QPrinter itself takes precedence over the one derived from the text, so no
  // mail.pdf may appear.
  printer.QtPrinter().setOutputFileName(QString::fromStdString(PathIn("chosen.pdf")));
  PrintPages({"Chosen"});
  EXPECT_EQ(printer.GetLastOutputFile(), PathIn("chosen.pdf"));
  EXPECT_EQ(printer.QtPrinter().outputFileName().toStdString(), PathIn("chosen.pdf")) << "kept for the next job";
  EXPECT_EQ(Entries(dirPath), std::vector<std::string>{"chosen.pdf"});
}

TEST_F(QtPrinterTest, AnAbortedDocumentLeavesTheEarlierFileAsItWas) {
  const std::string target = PathIn("mail.pdf");
  {
    // The inner block closes the file, so its content is on disk before the print job starts.
    QFile earlier(QString::fromStdString(target));
    ASSERT_TRUE(earlier.open(QIODevice::WriteOnly));
    earlier.write("earlier");
  }
  printer.SetTextFileName(PathIn("mail.txt"));
  printer.BeginDoc();
  // Something is drawn first, so that the abort has a started page to discard.
  printer.Canvas().TextOut(100, 100, "x", 1);
  printer.Abort();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_FALSE(printer.Printing());
  // An aborted job reports no output file, not the name it would have had.
  EXPECT_EQ(printer.GetLastOutputFile(), "");
  QFile earlier(QString::fromStdString(target));
  ASSERT_TRUE(earlier.open(QIODevice::ReadOnly));
  // The old content is unchanged, so the job must not have opened the target for writing before it
  // was complete.
  EXPECT_EQ(earlier.readAll().toStdString(), "earlier");
  EXPECT_EQ(Entries(dirPath), std::vector<std::string>{"mail.pdf"});

  // The same printer is used again: the next BeginDoc clears the aborted state, and the text's
  // file name still applies.
  PrintPages({"Replaced"});
  EXPECT_FALSE(printer.Aborted());
  EXPECT_EQ(PdfPages(QString::fromStdString(target)).size(), 1u) << "a complete document replaces it";
}

TEST_F(QtPrinterTest, AFileThatCannotBeCreatedIsReportedByName) {
  // A regular file where a directory should be: no user, root included, can create the PDF.
  QFile blocker(dirPath + QStringLiteral("/blocker"));
  ASSERT_TRUE(blocker.open(QIODevice::WriteOnly));
  blocker.close();
  const std::string target = PathIn("blocker/out.pdf");
  printer.QtPrinter().setOutputFileName(QString::fromStdString(target));
  // The exception is caught by hand because its message is checked too: it has to contain the full
  // path of the target.
  try {
    // The error must come here, at the start of the job, not after all pages have been drawn.
    printer.BeginDoc();
    ADD_FAILURE() << "BeginDoc succeeded";
  } catch (const Exception& e) {
    EXPECT_NE(std::string(e.what()).find(target), std::string::npos) << e.what();
  }
  // After the failure the printer is not left inside a job.
  EXPECT_FALSE(printer.Printing());
  EXPECT_EQ(Entries(dirPath), std::vector<std::string>{"blocker"});

  // A text whose directory cannot be written to prints into the user's documents instead.
  const std::string fallback = TQtPrinter::PdfFileNameFor(PathIn("blocker/mail.txt"));
  EXPECT_EQ(QFileInfo(QString::fromStdString(fallback)).fileName(), "mail.pdf");
  // The name still follows the text, but no part of the path may lie below the blocker.
  EXPECT_EQ(fallback.find(PathIn("blocker")), std::string::npos) << fallback;
}

TEST_F(QtPrinterTest, AViewerPrintsItsTextWithTitlesAndPageNumbersIntoThePdf) {
  // Installed before the viewer is made, as the lines per page asked for below come from the
  // printer.
  SetPrinter(&printer);
  TTextViewer viewer;
  auto host = std::make_unique<TQtControlHost>(viewer);
  host->resize(600, 400);
  const int perPage = viewer.GetLinesPerPage();
  ASSERT_GT(perPage, 20) << "the printer's font and margins give the lines of a page";
  ASSERT_LT(perPage, 66);

  // Two full pages and a bit, then a form feed and one more page.
  std::string text;
  // With 60 lines a page this makes 125 lines: 0 to 59, 60 to 119, and 120 to 124 on a third page.
  const int lines = 2 * perPage + 5;
  for (int i = 0; i < lines; ++i) text += "line " + std::to_string(i) + "\n";
  // The form feed starts a new page although the third one has room left, which gives the four
  // pages expected below.
  text += "\fafter the form feed\n";
  auto memory = std::make_unique<TMemoryStream>();
  memory->WriteBuffer(text.data(), static_cast<Longint>(text.size()));
  auto store = std::make_unique<TTextStream>();
  store->AttachStream(std::move(memory));
  viewer.SetWrapMode(opNone);
  viewer.SetTextStore(std::move(store));
  printer.SetTextFileName(PathIn("report.txt"));
  viewer.Print("report.txt", "Korvel - report.txt", true, false, 0, 0, 0);
  host.reset();
  // The printer belongs to the fixture, so the global pointer to it is cleared before the test
  // ends.
  SetPrinter(nullptr);

  ASSERT_EQ(printer.GetLastOutputFile(), PathIn("report.pdf"));
  const std::vector<std::string> pages = PdfPages(QString::fromStdString(PathIn("report.pdf")));
  ASSERT_EQ(pages.size(), 4u);
  const auto has = [](const std::string& Page, const std::string& Text) {
    return Page.find(Text) != std::string::npos;
  };
  for (size_t i = 0; i < pages.size(); ++i) {
    SCOPED_TRACE(i + 1);
    EXPECT_TRUE(has(pages[i], "report.txt")) << pages[i];
    // The page number is the page's last text.
    const std::string number = "Page " + std::to_string(i + 1);
    // The search runs from the end, so an earlier "Page 1" in a title or the text would not be
    // taken for the page number.
    const std::string::size_type at = pages[i].rfind(number);
    ASSERT_NE(at, std::string::npos) << pages[i];
    // Only blanks and line ends may follow the number. A digit would fail as well, so "Page 12"
    // does not pass for page 1.
    EXPECT_EQ(pages[i].find_first_not_of(" \n", at + number.size()), std::string::npos) << pages[i];
  }
  const std::string last = "line " + std::to_string(perPage - 1) + "\n";
  // The first page must end exactly at line perPage - 1: that line is present and the next one is
  // not.
  EXPECT_TRUE(has(pages[0], "line 0\n") && has(pages[0], last) && !has(pages[0], "line " + std::to_string(perPage) + "\n"));
  EXPECT_TRUE(has(pages[1], "line " + std::to_string(perPage) + "\n"));
  // The last numbered line is 2 * perPage + 4, the fifth line of the third page.
  EXPECT_TRUE(has(pages[2], "line " + std::to_string(lines - 1) + "\n"));
  EXPECT_TRUE(has(pages[3], "after the form feed"));
}

}  // namespace
