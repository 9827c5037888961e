#pragma once
// TPrinter on Qt print support.
//
// With a printer installed, documents go to the system's default printer (or the one the print dialog
// chose on QtPrinter()) at the printer's own resolution; the page is its printable area, as the
// printer driver reports it. With no printer installed, or when the print dialog chose printing to a
// file, the document becomes a PDF file: the whole sheet is the page, at PdfPixelsPerInch.
//
// The PDF is written under a temporary name beside its final one and renamed into place when the
// document ends, so an existing file of that name is replaced only by a complete document; an aborted
// document leaves no file behind.
//
// The canvas measures with the same widths as the screen canvas's code (TQtCanvas) and, while a
// document is open, draws through the page painter. Text in the PDF is real text (searchable and
// extractable), not an image.
#include <QPrinter>
#include <memory>
#include <string>

#include "platform/printer.h"

class QPainter;
class TQtCanvas;

class TQtPrinter : public TPrinter {
 public:
  static constexpr int PdfPixelsPerInch = 600;

  // Uses the system's default printer when there is one, else PDF output.
  TQtPrinter();
  ~TQtPrinter() override;
  TQtPrinter(const TQtPrinter&) = delete;
  TQtPrinter& operator=(const TQtPrinter&) = delete;

  // The Qt printer, for the print and page set-up dialogs (not while a document is open).
  QPrinter& QtPrinter() { return *FPrinter; }
  // Whether the next document becomes a PDF file rather than going to a printer.
  bool PrintsToFile() const;

  // The file name of the text being printed ("" for an untitled text); the PDF is named after it.
  void SetTextFileName(const std::string& Value) { FTextFileName = Value; }
  const std::string& GetTextFileName() const { return FTextFileName; }
  // Where a PDF of the text goes when nobody chose a file: the text's name with its extension replaced
  // by ".pdf" in the text's directory, or in the user's documents directory when that directory
  // cannot be written or the text has no name ("untitled.pdf"); without a documents directory, in
  // the home directory.
  static std::string PdfFileNameFor(const std::string& TextFileName);
  // The PDF file the last document was written to ("" when it went to a printer or was aborted).
  const std::string& GetLastOutputFile() const { return FLastOutputFile; }

  TCanvas& Canvas() override;
  int PageWidth() const override;
  int PageHeight() const override;
  // Raises Exception naming the printer or the file when the document cannot be started.
  void BeginDoc() override;
  void NewPage() override;
  // Raises Exception naming the file when the PDF cannot be put in place.
  void EndDoc() override;
  void Abort() override;
  bool Printing() const override { return FPainter != nullptr; }
  bool Aborted() const override { return FAborted; }
  int PageNumber() const override { return FPageNumber; }

 private:
  // PDF output as the page: the whole sheet at PdfPixelsPerInch (the settings of the Qt printer, which
  // the dialogs may have changed, are brought back to that).
  void PreparePdfOutput() const;
  int Resolution() const;
  void ClosePainter();
  void RemoveTemporaryFile();

  std::unique_ptr<QPrinter> FPrinter;
  std::unique_ptr<TQtCanvas> FCanvas;
  std::unique_ptr<QPainter> FPainter;
  std::string FTextFileName;
  // The output file chosen in the print dialog ("" when none), kept while a document is written.
  QString FChosenFile;
  // The PDF being written: its final name and the temporary one it is written under.
  std::string FTargetFile;
  std::string FTemporaryFile;
  std::string FLastOutputFile;
  bool FAborted = false;
  int FPageNumber = 0;
};
