// TLinesViewer: the print job. Which lines and pages a range means, the page loop with title and page
// numbers, busy mode and cancel; the text viewer draws the lines and switches the layout to the printer.
#include <algorithm>
#include <cstdio>
#include <exception>
#include <string>

#include "platform/printer.h"
#include "platform/text_encoding.h"
#include "view/lines_viewer.h"

namespace {

constexpr char kNoPrinter[] = "Unable to access Printer - Please check your printer setup";

// The lines and pages a print range covers, and the job's page count.
struct TPrintRange {
  Longint FirstLine = 0;
  Longint LastLine = 0;
  Longint FirstPage = 1;
  Longint LastPage = 1;
  Longint Total() const { return std::max<Longint>(1, LastPage - FirstPage + 1); }
};

// Text centred on X; its top at Y, or with Bottom its bottom edge at Y.
void DrawCentred(TCanvas& Canvas, int X, int Y, const std::string& Text, bool Bottom) {
  const int count = static_cast<int>(std::min<std::size_t>(Text.size(), 32767));
  if (count == 0) return;
  int top = Y;
  if (Bottom) {
    TTextMetric metrics;
    if (Canvas.GetTextMetrics(metrics)) top -= metrics.Height;
  }
  // A title that is UTF-8 (a file name on this system, as a rule) is drawn as UTF-8; others are
  // Windows-1252, as the page setup's own titles are.
  const std::string shown = Text.substr(0, static_cast<std::size_t>(count));
  bool ascii = true;
  for (const char c : shown) ascii = ascii && static_cast<unsigned char>(c) < 0x80;
  if (!ascii && IsValidUtf8(shown.data(), shown.size())) {
    Utf8TextOut(Canvas, X - Utf8TextExtent(Canvas, shown) / 2, top, shown);
    return;
  }
  Canvas.TextOut(X - Canvas.TextExtent(Text.data(), count) / 2, top, Text.data(), count);
}

}  // namespace

bool TLinesViewer::IsHardBreakLine(Longint) { return false; }

void TLinesViewer::Print(const std::string& Title, const std::string& JobName, bool PageNumbers,
                         bool WrapToPrinter, int Range, Longint FromPage, Longint ToPage) {
  if (Range == 1 && FSelMode == slNone) return;
  TPrinter* printer = Printer();
  if (printer == nullptr) throw EUserError(kNoPrinter);

  SetState(stPrinting, true);
  printer->Title = JobName;
  const int savedZoom = FZoom;
  // Undoes what the job changed in the view, in this order, however the job ends; a failure to end
  // the document still lets the rest come back.
  const auto restoreView = [&] {
    std::exception_ptr failure;
    try {
      EndPrinting();
    } catch (...) {
      failure = std::current_exception();
    }
    SetZoom(savedZoom);
    SetState(stPrinting, false);
    InvalidateAll();
    if (failure) std::rethrow_exception(failure);
  };
  try {
    SetZoom(0);
    UpdatePrinterMetrics();
    BeginPrinting(WrapToPrinter);

    // With the printer's layout in place.
    TPrintRange range;
    if (Range == 1) {
      range.FirstLine = FSelStart.Line;
      range.LastLine = FSelEnd.Line;
      range.FirstPage = PageOfLine(range.FirstLine);
      range.LastPage = std::max(range.FirstPage, PageOfLine(range.LastLine));
    } else if (Range == 2) {
      range.FirstPage = std::clamp<Longint>(FromPage, 1, std::max<Longint>(1, FPageCount));
      range.LastPage = std::clamp<Longint>(ToPage, range.FirstPage, std::max<Longint>(1, FPageCount));
      range.FirstLine = PageStartLine(range.FirstPage);
      range.LastLine = range.LastPage >= FPageCount ? FLastLine : PageStartLine(range.LastPage + 1) - 1;
    } else {
      range.LastLine = FLastLine;
      range.LastPage = std::max<Longint>(1, FPageCount);
    }
    const Longint total = range.Total();

    EnterBusyMode(total);
    try {
      TCanvas& canvas = printer->Canvas();
      Longint line = range.FirstLine;
      // The last page ended at a form feed line: a form feed line right after it is a page of its own.
      bool brokeBefore = false;
      for (Longint page = 1;; ++page) {
        if (!ContinueWork(page)) {
          // Nothing printed yet: no blank sheet, no empty file.
          if (page == 1) printer->Abort();
          break;
        }
        // The next page begins only once it is known to be wanted, so a cancel leaves no blank page.
        if (page > 1) printer->NewPage();
        if (OnPagePrint) OnPagePrint(*this, page, total);
        DrawCentred(canvas, printer->PageWidth() / 2, FPrintHeaderY, Title, false);

        bool breakNext = false;
        if (brokeBefore && line <= range.LastLine && IsHardBreakLine(line)) {
          ++line;
          breakNext = true;
        }
        int y = FPrintRect.Top;
        for (Longint count = 0; count < FLinesPerPage && line <= range.LastLine && !breakNext; ++count) {
          PrintLine(FPrintRect.Left, y, line, Range, breakNext);
          y += FPrintLineHeight;
          // The form feed line itself is never printed: it ends the page.
          line += breakNext ? 2 : 1;
        }
        brokeBefore = breakNext;

        if (PageNumbers) {
          char number[32];
          std::snprintf(number, sizeof number, "Page %lld", static_cast<long long>(page));
          DrawCentred(canvas, printer->PageWidth() / 2, printer->PageHeight() - FPrintFooterY, number, true);
        }
        if (page >= total) break;
      }
    } catch (...) {
      SetFocus();
      ExitBusyMode();
      throw;
    }
    SetFocus();
    ExitBusyMode();
  } catch (...) {
    // The first failure is the one to report.
    try {
      restoreView();
    } catch (...) {
    }
    throw;
  }
  restoreView();
}
