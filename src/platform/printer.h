#pragma once
// The printer: a document of pages drawn on the printer's own canvas at the printer's resolution.
// One printer object serves the program (the backend installs it); without one, layout for the printer
// falls back to the display's metrics.
#include <string>

#include "platform/graphics.h"

class TPrinter {
 public:
  virtual ~TPrinter() = default;

  virtual TCanvas& Canvas() = 0;
  // Printable page size in printer pixels.
  virtual int PageWidth() const = 0;
  virtual int PageHeight() const = 0;
  // Starts a document named Title; raises Exception when the printer cannot start one.
  virtual void BeginDoc() = 0;
  virtual void NewPage() = 0;
  virtual void EndDoc() = 0;
  // Ends the document without printing what is not yet out.
  virtual void Abort() = 0;
  virtual bool Printing() const = 0;
  virtual bool Aborted() const = 0;
  // 1 on the first page of a document.
  virtual int PageNumber() const = 0;

  // The document's (job's) name, UTF-8 as the window caption it comes from.
  std::string Title;
};

// The program's printer, or nullptr when none is installed. The caller keeps ownership.
TPrinter* Printer();
void SetPrinter(TPrinter* Value);
