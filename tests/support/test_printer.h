#pragma once
// A printer for tests: a TTestCanvas at the printer's resolution whose TextOut calls are recorded page
// by page, so that a test can read what each printed page holds and where.
#include <vector>

#include "platform/printer.h"
#include "support/test_canvas.h"

class TTestPrinter : public TPrinter {
 public:
  // A Letter page (8.5 x 11 inches) at PixelsPerInch.
  explicit TTestPrinter(int PixelsPerInch = 300);

  TCanvas& Canvas() override { return FCanvas; }
  TTestCanvas& TestCanvas() { return FCanvas; }
  int PageWidth() const override { return Width; }
  int PageHeight() const override { return Height; }
  void BeginDoc() override;
  void NewPage() override;
  void EndDoc() override;
  void Abort() override;
  bool Printing() const override { return FPrinting; }
  bool Aborted() const override { return FAborted; }
  int PageNumber() const override { return FPageNumber; }

  int Width;
  int Height;
  bool FailBeginDoc = false;  // BeginDoc raises Exception when set
  // Finished pages of the last document (an aborted document keeps what was finished before).
  std::vector<std::vector<TTextOutRecord>> Pages;
  std::vector<std::string> Titles;  // the Title of every document begun

 private:
  void FinishPage();

  TTestCanvas FCanvas;
  bool FPrinting = false;
  bool FAborted = false;
  int FPageNumber = 0;
};
