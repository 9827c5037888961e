/*
 * Runs a print job from BeginDoc through NewPage to EndDoc or Abort, on a printer or into a PDF
 * file. An open FPainter is what marks a job as running, and the shared canvas draws through it
 * until ClosePainter detaches it. For a PDF, BeginDoc points the Qt printer at a temporary file,
 * and EndDoc renames that file to the target once the painter has ended. PreparePdfOutput
 * reapplies the PDF page settings before sizes are measured, since dialogs can change them between
 * jobs.
 */
#include "platform/qt/qt_printer.h"

#include <QDir>
#include <QFile>
#include <QFileInfo>
#include <QPainter>
#include <QPrinterInfo>
#include <QStandardPaths>
#include <unistd.h>

#include <cstring>

#include "platform/exceptions.h"
#include "platform/qt/qt_ansi_text.h"
#include "platform/qt/qt_canvas.h"
#include "platform/safe_save.h"

namespace {

std::string ToLocalPath(const QString& Path) { return QFile::encodeName(Path).toStdString(); }
QString FromLocalPath(const std::string& Path) { return QFile::decodeName(QByteArray::fromStdString(Path)); }

// Creating a file in a directory takes both write and search permission, hence W_OK and X_OK
// together.
bool DirectoryWritable(const QString& Directory) {
  return !Directory.isEmpty() && QFileInfo(Directory).isDir() &&
         ::access(QFile::encodeName(Directory).constData(), W_OK | X_OK) == 0;
}

QString DocumentsDirectory() {
  QString dir = QStandardPaths::writableLocation(QStandardPaths::DocumentsLocation);
  if (DirectoryWritable(dir)) return dir;
  return QDir::homePath();
}

}  // namespace

TQtPrinter::TQtPrinter() {
  const QPrinterInfo installed = QPrinterInfo::defaultPrinter();
  if (!installed.isNull()) {
    FPrinter = std::make_unique<QPrinter>(installed, QPrinter::HighResolution);
  } else {
    FPrinter = std::make_unique<QPrinter>(QPrinter::HighResolution);
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
  }
  FPrinter->setCreator(QStringLiteral("Korvel"));
  PreparePdfOutput();
}

TQtPrinter::~TQtPrinter() {
  if (Printing()) Abort();
}

// A file name set on a real printer counts too, so such a job is switched to PDF by
// PreparePdfOutput.
bool TQtPrinter::PrintsToFile() const {
  return FPrinter->outputFormat() == QPrinter::PdfFormat || !FPrinter->outputFileName().isEmpty();
}

void TQtPrinter::PreparePdfOutput() const {
  // While a job runs, the device settings stay as they were when it began.
  if (!PrintsToFile() || Printing()) return;
  // A PDF has no unprintable border: the viewer's print margins are the only blank space.
  if (FPrinter->outputFormat() != QPrinter::PdfFormat) FPrinter->setOutputFormat(QPrinter::PdfFormat);
  if (FPrinter->resolution() != PdfPixelsPerInch) FPrinter->setResolution(PdfPixelsPerInch);
  if (!FPrinter->fullPage()) FPrinter->setFullPage(true);
}

// A printer that reports no usable resolution is treated as 600 pixels per inch, so the canvas
// never gets zero or less.
int TQtPrinter::Resolution() const {
  const int resolution = FPrinter->resolution();
  return resolution > 0 ? resolution : PdfPixelsPerInch;
}

std::string TQtPrinter::PdfFileNameFor(const std::string& TextFileName) {
  if (TextFileName.empty()) return ToLocalPath(DocumentsDirectory() + QStringLiteral("/untitled.pdf"));
  const QFileInfo text(FromLocalPath(TextFileName));
  // Only the last extension goes: "a.tar.gz" becomes "a.tar.pdf", and ".profile" becomes
  // ".profile.pdf".
  QString base = text.completeBaseName();
  if (base.isEmpty()) base = text.fileName();  // ".profile": nothing before the dot
  if (base.isEmpty()) base = QStringLiteral("untitled");
  QString dir = text.absolutePath();
  if (!DirectoryWritable(dir)) dir = DocumentsDirectory();
  return ToLocalPath(dir + QLatin1Char('/') + base + QStringLiteral(".pdf"));
}

TCanvas& TQtPrinter::Canvas() {
  PreparePdfOutput();
  const int resolution = Resolution();
  // During a job the canvas is kept, because it holds the page painter. Between jobs it may be
  // replaced, which ends the life of a reference returned earlier, so fetch it again after the
  // printer settings change.
  if (!FCanvas || (FCanvas->PixelsPerInchY() != resolution && !Printing())) {
    // Another printer or resolution was chosen: a canvas for it, with the font it had.
    auto canvas = std::make_unique<TQtCanvas>(nullptr, resolution);
    if (FCanvas) canvas->Font().Assign(FCanvas->Font());
    FCanvas = std::move(canvas);
  }
  return *FCanvas;
}

int TQtPrinter::PageWidth() const {
  PreparePdfOutput();
  return FPrinter->width();
}

int TQtPrinter::PageHeight() const {
  PreparePdfOutput();
  return FPrinter->height();
}

void TQtPrinter::BeginDoc() {
  if (Printing()) throw Exception("A document is already being printed");
  Canvas();  // settings and canvas for this document's device
  FAborted = false;
  FLastOutputFile.clear();
  FPrinter->setDocName(QString::fromUtf8(Title.c_str()));
  // Saved before the temporary name overwrites it; ClosePainter puts it back.
  FChosenFile = FPrinter->outputFileName();
  if (PrintsToFile()) {
    FTargetFile = FChosenFile.isEmpty() ? PdfFileNameFor(FTextFileName) : ToLocalPath(FChosenFile);
    // The PDF is written under a fresh name beside the target and takes its name only when complete.
    if (const int error = TSafeSave().CreateTemporary(FTargetFile, FTemporaryFile); error != 0) {
      const std::string target = FTargetFile;
      FTemporaryFile.clear();
      FTargetFile.clear();
      throw Exception("Unable to create " + target + ": " + std::strerror(error));
    }
    FPrinter->setOutputFileName(FromLocalPath(FTemporaryFile));
    // The temporary name ends in something like ".$$$" instead of ".pdf", so the format is set
    // explicitly and not left to the file name.
    FPrinter->setOutputFormat(QPrinter::PdfFormat);
  }
  // The painter stays local until begin succeeds, so after a failure Printing() is still false.
  auto painter = std::make_unique<QPainter>();
  if (!painter->begin(FPrinter.get())) {
    FPrinter->setOutputFileName(FChosenFile);
    RemoveTemporaryFile();
    if (!FTargetFile.empty()) throw Exception("Unable to write " + FTargetFile);
    throw Exception("Unable to print on " + FPrinter->printerName().toStdString());
  }
  FPainter = std::move(painter);
  // FCanvas exists here because Canvas() was called above.
  FCanvas->SetPainter(FPainter.get());
  FPageNumber = 1;
}

void TQtPrinter::NewPage() {
  if (!Printing()) return;
  if (!FPrinter->newPage()) throw Exception("Unable to start a new page on the printer");
  // Counted only once the printer has accepted the page, so a failure leaves the number unchanged.
  ++FPageNumber;
}

void TQtPrinter::ClosePainter() {
  // The canvas lets go of the painter before it is destroyed, or it would keep a dangling pointer.
  if (FCanvas) FCanvas->SetPainter(nullptr);
  if (FPainter) FPainter->end();
  FPainter.reset();
  // The next document again writes where the user chose, or is named after its text.
  FPrinter->setOutputFileName(FChosenFile);
}

void TQtPrinter::RemoveTemporaryFile() {
  if (!FTemporaryFile.empty()) TSafeSave().Discard(FTemporaryFile);
  FTemporaryFile.clear();
  FTargetFile.clear();
}

void TQtPrinter::EndDoc() {
  if (!Printing()) return;
  // Ending the painter makes Qt finish the PDF, so this must come before the state check and the
  // rename.
  ClosePainter();
  // A job sent to a printer is done here, and the last output file stays "" as BeginDoc left it.
  if (FTemporaryFile.empty()) return;
  if (FPrinter->printerState() == QPrinter::Error) {
    // RemoveTemporaryFile clears FTargetFile, so the name is copied first for the message.
    const std::string target = FTargetFile;
    RemoveTemporaryFile();
    throw Exception("Unable to write " + target);
  }
  // Owner and mode of a PDF it replaces (else those of a new file), flushed, renamed into place.
  TSafeSave save;
  int error = save.CompleteTemporary(FTemporaryFile, FTargetFile);
  if (error == 0) error = save.Replace(FTemporaryFile, FTargetFile);
  if (error != 0) {
    const std::string target = FTargetFile;
    RemoveTemporaryFile();
    throw Exception("Unable to write " + target + ": " + std::strerror(error));
  }
  // Recorded only after the rename. The temporary name no longer exists by then, so it is just
  // forgotten, not discarded.
  FLastOutputFile = FTargetFile;
  FTemporaryFile.clear();
  FTargetFile.clear();
}

// Outside a job there is no file to remove, but FAborted is still set and stays so until the next
// BeginDoc.
void TQtPrinter::Abort() {
  if (Printing()) {
    FPrinter->abort();
    ClosePainter();
  }
  RemoveTemporaryFile();
  FAborted = true;
}
