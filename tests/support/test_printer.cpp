/*
 * Gathers a print job: canvas calls collect until NewPage or EndDoc moves them into Pages, while
 * Abort discards the unfinished page.
 */
#include "support/test_printer.h"

#include "platform/exceptions.h"

// 17 / 2 keeps 8.5 inches in integers: 300 per inch gives 2550 by 3300.
TTestPrinter::TTestPrinter(int PixelsPerInch)
    : Width(PixelsPerInch * 17 / 2), Height(PixelsPerInch * 11), FCanvas(PixelsPerInch, 0, 0) {}

void TTestPrinter::BeginDoc() {
  if (FailBeginDoc) throw Exception("Printer is not available");
  Titles.push_back(Title);
  Pages.clear();
  FCanvas.Calls.clear();
  FPrinting = true;
  FAborted = false;
  FPageNumber = 1;
}

void TTestPrinter::FinishPage() {
  Pages.push_back(FCanvas.Calls);
  FCanvas.Calls.clear();
}

void TTestPrinter::NewPage() {
  FinishPage();
  ++FPageNumber;
}

void TTestPrinter::EndDoc() {
  // After Abort this adds no page.
  if (FPrinting) FinishPage();
  FPrinting = false;
}

void TTestPrinter::Abort() {
  FCanvas.Calls.clear();
  FPrinting = false;
  FAborted = true;
}
