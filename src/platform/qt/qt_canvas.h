#pragma once
// TCanvas on a QImage with QPainter, measuring with the font's own advances.
//
// Text is Windows-1252 bytes: each byte is converted to Unicode only to pick its glyph. Every byte has
// an integer width (GetCharWidths), and a run is drawn glyph by glyph at the sums of those widths, so
// what is drawn always lines up with what the text layout measured. Control characters and the bytes
// Windows-1252 leaves undefined are drawn as a hollow box of their own width (that of '?'); the soft
// hyphen shows as a hyphen. Colours with the system bit are resolved through ColorToRGB.
#include <QFont>
#include <QFontMetrics>
#include <QImage>
#include <QRawFont>
#include <QRegion>
#include <array>
#include <functional>
#include <memory>
#include <optional>
#include <unordered_map>

#include "platform/graphics.h"

class QPainter;

class TQtCanvas : public TCanvas {
 public:
  // Draws on Image (not owned; nullptr: a canvas that only measures). PixelsPerInch is the device's.
  TQtCanvas(QImage* Image, int PixelsPerInch);
  ~TQtCanvas() override;
  TQtCanvas(const TQtCanvas&) = delete;
  TQtCanvas& operator=(const TQtCanvas&) = delete;

  QImage* Image() const { return FImage; }
  void SetImage(QImage* Image);
  // Drawing is clipped to Region until ClearClip.
  void SetClip(const QRegion& Region);
  void ClearClip();
  // Called with the area of every drawing operation (a window canvas shows its drawing with it).
  std::function<void(const QRect& Area)> OnDrawn;
  // Keeps one painter open on the image until EndBatch (faster for many operations; nobody else may
  // paint on the image meanwhile).
  void BeginBatch();
  void EndBatch();
  // Draws through Painter (not owned) instead of on the image until SetPainter(nullptr): the page
  // painter of a printer. Painter must stay open while it is set.
  void SetPainter(QPainter* Painter) { FPainter = Painter; }

  int PixelsPerInchX() const override { return FPixelsPerInch; }
  int PixelsPerInchY() const override { return FPixelsPerInch; }
  bool GetCharWidths(TCharWidths& Widths) override;
  bool GetTextMetrics(TTextMetric& Metrics) override;
  // Advances of the Qt font with its fallback fonts, as QPainter draws the code points.
  bool GetCodePointWidths(char32_t PageStart, TCharWidths& Widths) override;
  // Each character with what follows it at zero width (combining marks, joiners) drawn as one
  // string at its measured position, so Qt shapes the cluster and picks fallback fonts.
  void PlacedTextOut(int X, int Y, const char* Text, int Count, const TPlacedChar* Chars, int CharCount,
                     int Width) override;
  int TextExtent(const char* Text, int Count) override;
  void TextOut(int X, int Y, const char* Text, int Count) override;
  void FillRect(const TRect& Rect) override;
  void InvertRect(const TRect& Rect) override;
  void MoveTo(int X, int Y) override;
  void LineTo(int X, int Y) override;

  // The Qt font the canvas font stands for on this device.
  QFont CurrentQFont();

 private:
  struct TFontState;
  TFontState& FontState();
  template <class F>
  void Paint(const QRect& Area, F&& Draw);

  QImage* FImage;
  int FPixelsPerInch;
  std::optional<QRegion> FClip;
  std::unique_ptr<QPainter> FBatch;
  QPainter* FPainter = nullptr;
  std::unique_ptr<TFontState> FFont;
  TPoint FPenPos;
};

// A canvas owning its image: the off-screen image of a paint.
class TQtImageCanvas : public TQtCanvas {
 public:
  // Image starts as a copy of Initial's top-left Width x Height pixels (undefined where Initial is
  // smaller), with Initial's device pixel ratio.
  TQtImageCanvas(int Width, int Height, int PixelsPerInch, const QImage* Initial);
  ~TQtImageCanvas() override;
  const QImage& Pixels() const { return FPixels; }

 private:
  QImage FPixels;
};

// The resolution Korvel assumes for the screen: the primary screen's logical dots per inch, 96 without
// a screen.
int ScreenPixelsPerInch();
// A canvas for measuring screen text outside painting (no device to draw on).
std::unique_ptr<TCanvas> CreateQtMeasuringCanvas();
// The Qt font a canvas draws and measures Font with: its family at its pixel height, with its style.
QFont QtFontOf(const TFont& Font);
// A TColor (system colours resolved) as a QColor.
QColor ToQColor(TColor Color);
