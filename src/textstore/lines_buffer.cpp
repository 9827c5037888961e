#include "textstore/lines_buffer.h"

#include <algorithm>
#include <cmath>
#include <memory>

#include "platform/exceptions.h"
#include "platform/printer.h"
#include "textstore/line_scan.h"
#include "textstore/search_matcher.h"
#include "textstore/text_store_errors.h"

using namespace line_scan;

namespace {

constexpr char kFontInfoMessage[] = "Unable to access Font Information when required";

// The handler a store puts on its canvas's font: the store hears of every change while it lives,
// the font's earlier handler always does.
struct TFontChangeHook {
  std::weak_ptr<std::function<void()>> Store;
  std::function<void(TFont&)> Previous;
  void operator()(TFont& Font) const {
    if (const std::shared_ptr<std::function<void()>> changed = Store.lock()) (*changed)();
    if (Previous) Previous(Font);
  }
};

// Handler without the hooks of destroyed stores at its front, so that they do not pile up on a canvas
// that outlives many stores.
std::function<void(TFont&)> WithoutDeadHooks(std::function<void(TFont&)> Handler) {
  while (const TFontChangeHook* hook = Handler.target<TFontChangeHook>()) {
    if (!hook->Store.expired()) break;
    std::function<void(TFont&)> previous = hook->Previous;
    Handler = std::move(previous);
  }
  return Handler;
}

}  // namespace

TLinesBuffer::TLinesBuffer() = default;

// The canvas may be gone already: the hook left on its font sees the store gone.
TLinesBuffer::~TLinesBuffer() = default;

// ---------------------------------------------------------------------------------------------
// Canvas, devices and the metric caches

void TLinesBuffer::DetachCanvas() {
  if (FCanvas != nullptr) FCanvas->Font().OnChange = std::move(FPreviousFontHandler);
  FPreviousFontHandler = nullptr;
  FFontChanged.reset();
  FCanvas = nullptr;
}

void TLinesBuffer::SetCanvas(TCanvas* ACanvas) {
  DetachCanvas();
  FValid = 0;
  FCanvas = ACanvas;
  if (ACanvas == nullptr) return;
  FValid = fiCanvas;
  // Keep whatever handler the font had, so the canvas's own owner still hears of changes.
  FPreviousFontHandler = WithoutDeadHooks(ACanvas->Font().OnChange);
  FFontChanged = std::make_shared<std::function<void()>>([this] { FontChanged(); });
  ACanvas->Font().OnChange = TFontChangeHook{FFontChanged, FPreviousFontHandler};
}

void TLinesBuffer::FontChanged() { InvalidateFontInfo(); }

void TLinesBuffer::SetMode(TlbModes Value) {
  FMode = Value;
  InvalidateFontInfo();
}

void TLinesBuffer::SetOutputDevice(TOutputDevice Value) {
  FOutputDevice = Value;
  InvalidateFontInfo();
}

int TLinesBuffer::EffectiveTabCount() const { return std::clamp(TabCount, 0, MaxTabStops); }

double TLinesBuffer::GetTabStop(int Index) const {
  if (Index < 0 || Index >= EffectiveTabCount()) {
    throw ERangeError("Invalid access to tab stop array - index greater than MaxTabStops");
  }
  return FTabStops[static_cast<size_t>(Index)];
}

void TLinesBuffer::SetTabStop(int Index, double Value) {
  if (Index < 0 || Index >= MaxTabStops) {
    throw ERangeError("Invalid access to tab stop array - index greater than MaxTabStops");
  }
  FTabStops[static_cast<size_t>(Index)] = Value;
  FValid &= ~unsigned{fiTabs};
}

void TLinesBuffer::TakeLayoutOf(const TLinesBuffer& Like) {
  SetCanvas(Like.GetCanvas());
  SetMode(Like.GetMode());
  MaxWidth = Like.MaxWidth;
  TabCount = Like.TabCount;
  for (int i = 0; i < Like.EffectiveTabCount(); ++i) SetTabStop(i, Like.GetTabStop(i));
  SetEncoding(Like.GetEncoding());
}

void TLinesBuffer::TakeMetricsOf(const TLinesBuffer& Like) {
  SetCanvas(nullptr);
  FMode = Like.FMode;
  FOutputDevice = Like.FOutputDevice;
  MaxWidth = Like.MaxWidth;
  TabCount = Like.TabCount;
  FTabStops = Like.FTabStops;
  FDisplay = Like.FDisplay;
  FPrinter = Like.FPrinter;
  FLayout = Like.FLayout;
  FValid = Like.FValid;
  SetEncoding(Like.GetEncoding());
}

bool TLinesBuffer::MeasuresAs(const TLinesBuffer& Other) const {
  // Only a UTF-8 text is measured with the code point widths; every reading of the font makes them
  // anew (painting a form feed line does), which must not make a text's chunks stale when the font
  // measures as before.
  const bool utf8 = GetEncoding() == teUtf8;
  const auto sameCodePoints = [](const TCodePointWidths* A, const TCodePointWidths* B) {
    return A == B || (A != nullptr && B != nullptr && A->SameAs(*B));
  };
  const auto same = [&](const TDeviceMetrics& A, const TDeviceMetrics& B) {
    return A.Widths == B.Widths && A.AverageWidth == B.AverageWidth && A.TabPixels == B.TabPixels &&
           A.DefaultTab == B.DefaultTab && A.UniformWidth == B.UniformWidth &&
           A.UniformReciprocal == B.UniformReciprocal &&
           (!utf8 || sameCodePoints(A.CodePoints.get(), B.CodePoints.get()));
  };
  return FMode == Other.FMode && FOutputDevice == Other.FOutputDevice && MaxWidth == Other.MaxWidth &&
         TabCount == Other.TabCount && FTabStops == Other.FTabStops && same(FDisplay, Other.FDisplay) &&
         same(FPrinter, Other.FPrinter) && same(FLayout, Other.FLayout) &&
         (FValid & fiAll) == (Other.FValid & fiAll) && GetEncoding() == Other.GetEncoding();
}

bool TLinesBuffer::PrinterUsed() const { return FMode == lbPrinter || FOutputDevice == odPrinter; }

namespace {
// While font information is read, the printer's canvas carries a copy of the display font scaled to
// the printer's resolution; afterwards its own font comes back and the display canvas gives up its
// device context, also when an exception passes.
class TPrinterFontScope {
 public:
  TPrinterFontScope(TCanvas& Display, TCanvas* PrinterCanvas) : FDisplay(Display), FPrinter(PrinterCanvas) {
    if (FPrinter == nullptr) return;
    FSaved.Assign(FPrinter->Font());
    FSavedPixelsPerInch = FPrinter->Font().GetPixelsPerInch();
    FPrinter->Font().Assign(Display.Font());
    FPrinter->Font().SetPixelsPerInch(FPrinter->PixelsPerInchY());
  }
  ~TPrinterFontScope() {
    if (FPrinter != nullptr) {
      FPrinter->Font().Assign(FSaved);
      FPrinter->Font().SetPixelsPerInch(FSavedPixelsPerInch);
    }
    FDisplay.ReleaseHandle();
  }
  TPrinterFontScope(const TPrinterFontScope&) = delete;
  TPrinterFontScope& operator=(const TPrinterFontScope&) = delete;

 private:
  TCanvas& FDisplay;
  TCanvas* FPrinter;
  TFont FSaved;
  int FSavedPixelsPerInch = 0;
};

// The width every printable byte (32..126 and 160..255) has in a fixed-pitch font, else 0.
int UniformWidthOf(const TCharWidths& Widths) {
  const Word width = Widths[' '];
  for (int c = 32; c < 256; ++c) {
    if ((c < 127 || c >= 160) && Widths[static_cast<size_t>(c)] != width) return 0;
  }
  return width;
}

bool ReadDeviceWidths(TCanvas& Canvas, TCharWidths& Widths, int& AverageWidth) {
  TTextMetric metrics;
  if (!Canvas.GetCharWidths(Widths) || !Canvas.GetTextMetrics(metrics)) return false;
  // Callers divide by the average width; a font that reports none is taken as one pixel wide.
  AverageWidth = std::max(1, metrics.AveCharWidth);
  return true;
}
}  // namespace

bool TLinesBuffer::ReadWidths(TCanvas& Display, TCanvas* PrinterCanvas) {
  if (!ReadDeviceWidths(Display, FDisplay.Widths, FDisplay.AverageWidth)) return false;
  if (PrinterCanvas != nullptr) {
    if (!ReadDeviceWidths(*PrinterCanvas, FPrinter.Widths, FPrinter.AverageWidth)) return false;
  } else {
    FPrinter.Widths = FDisplay.Widths;
    FPrinter.AverageWidth = FDisplay.AverageWidth;
  }
  FDisplay.UniformWidth = UniformWidthOf(FDisplay.Widths);
  FPrinter.UniformWidth = UniformWidthOf(FPrinter.Widths);
  // Pages of code points are asked for when first met; the printer's through the display font scaled
  // to it, as its byte widths were.
  const auto codePoints = [](const TDeviceMetrics& Metrics, TCodePointWidths::TFill Fill) {
    // 0x81 is undefined in Windows-1252: its width is that of the device's placeholder mark.
    return std::make_shared<const TCodePointWidths>(std::move(Fill), Metrics.UniformWidth, Metrics.Widths[0x81],
                                                    Metrics.AverageWidth);
  };
  FDisplay.CodePoints = codePoints(FDisplay, [this](char32_t Page, TCharWidths& Widths) {
    return FCanvas != nullptr && FCanvas->GetCodePointWidths(Page, Widths);
  });
  if (PrinterCanvas != nullptr) {
    FPrinter.CodePoints = codePoints(FPrinter, [this](char32_t Page, TCharWidths& Widths) {
      TCanvas* printer = Printer() != nullptr ? &Printer()->Canvas() : nullptr;
      if (FCanvas == nullptr || printer == nullptr) return false;
      TPrinterFontScope scope(*FCanvas, printer);
      return printer->GetCodePointWidths(Page, Widths);
    });
  } else {
    FPrinter.CodePoints = FDisplay.CodePoints;
  }
  const TDeviceMetrics& source = PrinterCanvas != nullptr ? FPrinter : FDisplay;
  FLayout.CodePoints = source.CodePoints;
  FLayout.Widths = source.Widths;
  FLayout.AverageWidth = source.AverageWidth;
  FLayout.UniformWidth = source.UniformWidth;
  FLayout.UniformReciprocal = ReciprocalOf(source.UniformWidth);
  FValid |= fiWidths;
  return true;
}

void TLinesBuffer::ReadTabs(TCanvas& Display, TCanvas* PrinterCanvas) {
  const auto readTabs = [this](TCanvas& Canvas, TDeviceMetrics& Metrics) {
    for (int i = 0; i < MaxTabStops; ++i) {
      Metrics.TabPixels[static_cast<size_t>(i)] =
          static_cast<int>(std::lround(FTabStops[static_cast<size_t>(i)] * Canvas.PixelsPerInchX()));
    }
    const char tab = kTab;
    Metrics.DefaultTab = std::max(1, Canvas.TabbedTextExtent(&tab, 1, nullptr, 0, 0));
  };
  readTabs(Display, FDisplay);
  if (PrinterCanvas != nullptr) {
    readTabs(*PrinterCanvas, FPrinter);
  } else {
    FPrinter.TabPixels = FDisplay.TabPixels;
    FPrinter.DefaultTab = FDisplay.DefaultTab;
  }
  // Tabs break lines with the same device's metrics as the character widths do.
  const TDeviceMetrics& source = PrinterCanvas != nullptr ? FPrinter : FDisplay;
  FLayout.TabPixels = source.TabPixels;
  FLayout.DefaultTab = source.DefaultTab;
  FValid |= fiTabs;
}

bool TLinesBuffer::UpdateFontInfo(unsigned Needed) {
  const unsigned missing = Needed & ~FValid;
  if (missing == 0) return true;
  if ((missing & fiCanvas) != 0 || FCanvas == nullptr) return false;
  TCanvas* printerCanvas = PrinterUsed() && Printer() != nullptr ? &Printer()->Canvas() : nullptr;
  TPrinterFontScope scope(*FCanvas, printerCanvas);
  bool ok = true;
  if ((missing & fiWidths) != 0 || ((missing & fiTabs) != 0 && (FValid & fiWidths) == 0)) {
    ok = ReadWidths(*FCanvas, printerCanvas);
  }
  if (ok && (missing & fiTabs) != 0) ReadTabs(*FCanvas, printerCanvas);
  return ok;
}

void TLinesBuffer::RequireFontInfo(unsigned Needed) {
  // Checked here first: nearly every call finds what it needs valid.
  if ((Needed & ~FValid) != 0 && !UpdateFontInfo(Needed)) throw EFontInfoError(kFontInfoMessage);
}

int TLinesBuffer::AverageCharWidth() {
  if (!UpdateFontInfo(fiCanvas | fiWidths)) throw EInternalError("Average Char Width not available");
  return FDisplay.AverageWidth;
}

int TLinesBuffer::PrinterAverageCharWidth() {
  if (!UpdateFontInfo(fiCanvas | fiWidths)) {
    throw EInternalError("The Printer's Average Char Width is not available");
  }
  return FPrinter.AverageWidth;
}

int TLinesBuffer::ActualCharWidth() {
  if (!UpdateFontInfo(fiCanvas | fiWidths)) throw EInternalError("Actual Char Width not available");
  return FLayout.AverageWidth;
}

int TLinesBuffer::CharWidth(char Ch) {
  if (!UpdateFontInfo(fiCanvas | fiWidths)) return 1;
  return std::max(1, static_cast<int>(FDisplay.Widths[static_cast<Byte>(Ch)]));
}
