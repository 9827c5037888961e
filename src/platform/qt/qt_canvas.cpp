/*
 * Draws text, rectangles and lines through QPainter and measures text with the same Qt font, so
 * layout and drawing agree. Drawing methods work out geometry and colours first, then pass a
 * lambda to Paint, which picks the painter and reports the drawn area through OnDrawn. Text
 * methods take widths, glyphs and metrics from one cached font state that FontState rebuilds when
 * the canvas font has changed. An image must outlive a batch opened on it, because the batch
 * painter stays bound to it until EndBatch.
 */
#include "platform/qt/qt_canvas.h"

#include <QFontDatabase>
#include <QGlyphRun>
#include <QGuiApplication>
#include <QPainter>
#include <QScreen>
#include <QtMath>
#include <algorithm>
#include <optional>
#include <cmath>
#include <string>

#include "platform/code_page.h"
#include "platform/text_encoding.h"
#include "platform/control.h"

// Rounds to the nearest whole number, so 95.6 gives 96; a result of 0 or less also falls back to
// 96.
int ScreenPixelsPerInch() {
  if (qGuiApp == nullptr) return 96;
  const QScreen* screen = QGuiApplication::primaryScreen();
  if (screen == nullptr) return 96;
  const int dpi = static_cast<int>(std::lround(screen->logicalDotsPerInch()));
  return dpi > 0 ? dpi : 96;
}

// With no image, Paint returns before drawing or calling OnDrawn, while the measuring methods work
// in full.
std::unique_ptr<TCanvas> CreateQtMeasuringCanvas() {
  return std::make_unique<TQtCanvas>(nullptr, ScreenPixelsPerInch());
}

// Red is in the lowest byte and blue in the third: 0x0000FF becomes QColor(255, 0, 0).
QColor ToQColor(TColor Color) {
  const TColor rgb = ColorToRGB(Color);
  return QColor(static_cast<int>(rgb & 0xFF), static_cast<int>((rgb >> 8) & 0xFF),
                static_cast<int>((rgb >> 16) & 0xFF));
}

namespace {

// Build and TextOut both ask this. They must agree, since a byte measured as a placeholder has no
// glyph stored and has to be drawn as a box.
bool IsPlaceholder(Byte Ch) { return Ch < 0x20 || Ch == 0x7F || IsUndefinedAnsi(Ch); }

// The character a byte is drawn and measured as.
char32_t DrawnCharacter(Byte Ch) {
  if (Ch == 0xAD) return U'-';  // the soft hyphen would be invisible
  return AnsiToUnicode(Ch);
}

// The installed font family for emoji (a colour one when there is one), or empty. Qt splits an emoji
// sequence across fonts when the text font has some of its code points (the heart, a variation
// selector), so the sequence would show as its parts; drawn with this family first it stays one glyph.
const QString& EmojiFamily() {
  // Looked up once, on the first call; families installed later are not noticed.
  static const QString family = [] {
    QString found;
    for (const QString& name : QFontDatabase::families()) {
      if (!name.contains(QLatin1String("Emoji"), Qt::CaseInsensitive)) continue;
      // The first emoji family is kept until a name with "Color" replaces it; among several of
      // those the last one wins.
      if (found.isEmpty() || name.contains(QLatin1String("Color"), Qt::CaseInsensitive)) found = name;
    }
    return found;
  }();
  return family;
}

// True for a cluster that asks for emoji presentation or joins emoji.
bool IsEmojiSequence(const QString& Cluster) {
  // Size counts UTF-16 units, so a lone emoji outside the basic plane already has size 2; the
  // selector or joiner decides.
  return Cluster.size() > 1 && (Cluster.contains(QChar(0xFE0F)) || Cluster.contains(QChar(0x200D)));
}

}  // namespace

QFont QtFontOf(const TFont& Font) {
  QFont font(QString::fromUtf8(Font.GetName().c_str()));
  // A height may be negative, so -16 gives 16 pixels. Zero is raised to 1 because Qt accepts only
  // positive pixel sizes.
  font.setPixelSize(std::max(1, std::abs(Font.GetHeight())));
  const unsigned style = Font.GetStyle();
  font.setBold((style & fsBold) != 0);
  font.setItalic((style & fsItalic) != 0);
  font.setUnderline((style & fsUnderline) != 0);
  font.setStrikeOut((style & fsStrikeOut) != 0);
  // Integer advances, glyph by glyph: what the layout measures is what is drawn.
  font.setKerning(false);
  font.setHintingPreference(QFont::PreferFullHinting);
  return font;
}

// The Qt font of the canvas font, with its metrics, widths and glyphs; rebuilt when the font changes.
struct TQtCanvas::TFontState {
  // Name, Size and Style are the key that Matches compares; the other fields are filled from the
  // font by Build or, for the pages, on demand.
  std::string Name;
  int Size = 0;
  unsigned Style = 0;
  QFont QtFont;
  std::unique_ptr<QFontMetrics> Metrics;
  QRawFont Raw;
  TCharWidths Widths{};
  std::array<quint32, 256> Glyphs{};
  int PixelSize = 1;
  int Placeholder = 1;
  // Widths of 256 consecutive code points, keyed by the first one. Build clears them because they
  // belong to the previous font.
  std::unordered_map<char32_t, TCharWidths> CodePointPages;

  bool Matches(const TFont& Font) const {
    // Metrics is null until the first Build, so a new state never matches, whatever the font is.
    return Metrics != nullptr && Size == Font.GetSize() && Style == Font.GetStyle() && Name == Font.GetName();
  }

  void Build(const TFont& Font) {
    Name = Font.GetName();
    Size = Font.GetSize();
    Style = Font.GetStyle();
    PixelSize = std::max(1, std::abs(Font.GetHeight()));
    QtFont = QtFontOf(Font);
    Metrics = std::make_unique<QFontMetrics>(QtFont);
    Raw = QRawFont::fromFont(QtFont);
    const int placeholder = std::max(1, Metrics->horizontalAdvance(QLatin1Char('?')));
    Placeholder = placeholder;
    CodePointPages.clear();
    for (int b = 0; b < 256; ++b) {
      const Byte ch = static_cast<Byte>(b);
      if (IsPlaceholder(ch)) {
        Widths[b] = static_cast<Word>(placeholder);
        Glyphs[b] = 0;
        continue;
      }
      const char32_t code = DrawnCharacter(ch);
      const QString text = QString::fromUcs4(&code, 1);
      // Widths are stored as unsigned words; without the lower limit an advance of -1 would become
      // 65535.
      Widths[b] = static_cast<Word>(std::max(0, Metrics->horizontalAdvance(text)));
      const QList<quint32> glyphs = Raw.isValid() ? Raw.glyphIndexesForString(text) : QList<quint32>{};
      Glyphs[b] = glyphs.isEmpty() ? 0 : glyphs.front();
    }
  }
};

TQtCanvas::TQtCanvas(QImage* Image, int PixelsPerInch)
    : FImage(Image), FPixelsPerInch(PixelsPerInch > 0 ? PixelsPerInch : 96) {
  Font().SetPixelsPerInch(FPixelsPerInch);
}

TQtCanvas::~TQtCanvas() { EndBatch(); }

// The batch painter is bound to the old image, so it is closed first. The clip is kept, but a new
// batch has to be started by the caller.
void TQtCanvas::SetImage(QImage* Image) {
  EndBatch();
  FImage = Image;
}

// The region is remembered as well as applied, so painters opened later get it too. A painter
// given through SetPainter is not clipped by it.
void TQtCanvas::SetClip(const QRegion& Region) {
  FClip = Region;
  if (FBatch) FBatch->setClipRegion(Region);
}

void TQtCanvas::ClearClip() {
  FClip.reset();
  if (FBatch) FBatch->setClipping(false);
}

// A second call while a batch is open does nothing, so calls do not nest: the first EndBatch
// closes the painter.
void TQtCanvas::BeginBatch() {
  if (FBatch || FImage == nullptr || FImage->isNull()) return;
  FBatch = std::make_unique<QPainter>(FImage);
  if (FClip) FBatch->setClipRegion(*FClip);
}

void TQtCanvas::EndBatch() {
  if (FBatch) FBatch->end();
  FBatch.reset();
}

// A painter from SetPainter goes first, then the open batch, then a temporary one on the image.
// The temporary painter is closed before OnDrawn runs, so the handler can use the image. With
// nothing to draw on, OnDrawn is not called.
template <class F>
void TQtCanvas::Paint(const QRect& Area, F&& Draw) {
  if (FPainter != nullptr) {
    Draw(*FPainter);
  } else if (FBatch) {
    Draw(*FBatch);
  } else {
    if (FImage == nullptr || FImage->isNull()) return;
    QPainter painter(FImage);
    if (FClip) painter.setClipRegion(*FClip);
    Draw(painter);
  }
  if (OnDrawn) OnDrawn(Area);
}

// The reference stays valid between calls, but its contents are replaced by the next call after a
// font change.
TQtCanvas::TFontState& TQtCanvas::FontState() {
  if (!FFont) FFont = std::make_unique<TFontState>();
  if (!FFont->Matches(Font())) FFont->Build(Font());
  return *FFont;
}

QFont TQtCanvas::CurrentQFont() { return FontState().QtFont; }

bool TQtCanvas::GetCharWidths(TCharWidths& Widths) {
  Widths = FontState().Widths;
  return true;
}

bool TQtCanvas::GetTextMetrics(TTextMetric& Metrics) {
  TFontState& font = FontState();
  const QFontMetrics& fm = *font.Metrics;
  Metrics.Ascent = fm.ascent();
  Metrics.Descent = fm.descent();
  Metrics.Height = Metrics.Ascent + Metrics.Descent;
  // The part of the line height beyond the font's pixel size: ascent 15 and descent 4 make 19,
  // which at 16 pixels leaves 3.
  Metrics.InternalLeading = std::max(0, Metrics.Height - font.PixelSize);
  Metrics.ExternalLeading = std::max(0, fm.leading());
  Metrics.AveCharWidth = std::max(1, fm.averageCharWidth());
  Metrics.MaxCharWidth = std::max(Metrics.AveCharWidth, fm.maxWidth());
  return true;
}

// Computes a page once per font and then answers from the cache; PageStart 0x2500 covers 0x2500 to
// 0x25FF.
bool TQtCanvas::GetCodePointWidths(char32_t PageStart, TCharWidths& Widths) {
  TFontState& font = FontState();
  const auto known = font.CodePointPages.find(PageStart);
  if (known != font.CodePointPages.end()) {
    Widths = known->second;
    return true;
  }
  for (int k = 0; k < 256; ++k) {
    const char32_t code = PageStart + static_cast<char32_t>(k);
    int width;
    if (code >= 0xD800 && code <= 0xDFFF) {
      width = font.Placeholder;  // never decoded from UTF-8
    } else if (CharacterCells(code) == 0) {
      width = 0;
    } else if (IsMarkedCodePoint(code)) {
      width = font.Placeholder;
    } else if (IsRegionalIndicator(code)) {
      // Two of them are drawn as one flag: each takes half of it.
      const char32_t flag[] = {code, code};
      // Rounded up so that two halves cover the flag: an advance of 35 gives 18 each, 36 together.
      width = std::max(1, (font.Metrics->horizontalAdvance(QString::fromUcs4(flag, 2)) + 1) / 2);
    } else {
      const char32_t shown = code == 0xAD ? U'-' : code;
      width = std::max(1, font.Metrics->horizontalAdvance(QString::fromUcs4(&shown, 1)));
    }
    Widths[static_cast<size_t>(k)] = static_cast<Word>(std::min(width, 0xFFFF));
  }
  font.CodePointPages.emplace(PageStart, Widths);
  return true;
}

// Works in two passes: characters are first gathered into clusters and placeholder boxes, then
// background, boxes and text are painted in that order. The characters come from Chars; Text is
// not read.
void TQtCanvas::PlacedTextOut(int X, int Y, const char* Text, int Count, const TPlacedChar* Chars, int CharCount,
                              int Width) {
  if (Count <= 0 || CharCount <= 0) return;
  TFontState& font = FontState();
  const int ascent = font.Metrics->ascent();
  const int height = ascent + font.Metrics->descent();
  struct TCluster {
    int X;
    QString Text;
    int Width;  // the room measured for it
  };
  std::vector<TCluster> clusters;
  std::vector<QRect> boxes;
  bool flagOpen = false;  // the last character was a regional indicator that starts a flag
  for (int i = 0; i < CharCount; ++i) {
    const TPlacedChar& ch = Chars[i];
    if (ch.Code == TPlacedChar::kInvalid || IsMarkedCodePoint(ch.Code)) {
      const int w = std::max(1, ch.Width);
      const int boxHeight = std::max(1, ascent * 2 / 3);
      // The box stands on the baseline with a free pixel on either side. With ascent 15 and width
      // 9 it is 10 high and 7 wide, starting one pixel in; at width 2 or less it is not shifted.
      boxes.emplace_back(X + ch.X + (w > 2 ? 1 : 0), Y + ascent - boxHeight, std::max(1, w - 2), boxHeight);
      continue;
    }
    const char32_t shown = ch.Code == 0xAD ? U'-' : ch.Code;
    // A flag's second regional indicator is drawn with its first, as marks are with their base.
    const bool pairs = IsRegionalIndicator(ch.Code) && flagOpen;
    // Indicators pair off from the left: of four in a row, the first and third open flags and the
    // second and fourth complete them.
    flagOpen = IsRegionalIndicator(ch.Code) && !pairs;
    if ((ch.Width == 0 || pairs) && !clusters.empty()) {
      clusters.back().Text += QString::fromUcs4(&shown, 1);
      clusters.back().Width += ch.Width;
    } else if (ch.Code != ' ') {
      clusters.push_back({X + ch.X, QString::fromUcs4(&shown, 1), ch.Width});
    }
  }
  const QColor background = ToQColor(Brush().Color);
  const QColor ink = ToQColor(Font().GetColor());
  Paint(QRect(X, Y, Width, height), [&](QPainter& p) {
    p.fillRect(QRect(X, Y, Width, height), background);
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::NoBrush);
    // A one-pixel outline covers one pixel more than the rectangle's width and height, so both are
    // reduced by one to stay inside the box.
    for (const QRect& box : boxes) p.drawRect(box.adjusted(0, 0, -1, -1));
    p.setFont(font.QtFont);
    QFont emojiFont = font.QtFont;
    if (!EmojiFamily().isEmpty()) emojiFont.setFamilies({EmojiFamily(), font.QtFont.family()});
    std::optional<QFontMetrics> emojiMetrics;
    for (const TCluster& cluster : clusters) {
      if (!IsEmojiSequence(cluster.Text)) {
        p.drawText(QPointF(cluster.X, Y + ascent), cluster.Text);
        continue;
      }
      // Inside a joined sequence the selectors are dropped: Qt shapes them with another font than the
      // emoji around them, and a sequence shaped in two fonts is no longer one glyph (emoji fonts
      // know the sequences without them too).
      QString shown = cluster.Text;
      const bool joined = shown.contains(QChar(0x200D));
      if (joined) shown.remove(QChar(0xFE0F));
      // An emoji with only a selector was measured by the text font (two cells in a fixed-pitch one):
      // it takes its emoji form only where that fits the room, so drawing stays where measuring put it.
      if (!emojiMetrics) emojiMetrics.emplace(emojiFont);
      // With a room of 16 and an emoji advance of 19 the cluster is drawn by the text font. Joined
      // sequences skip this test.
      if (!joined && emojiMetrics->horizontalAdvance(shown) > cluster.Width) {
        p.drawText(QPointF(cluster.X, Y + ascent), cluster.Text);
        continue;
      }
      p.setFont(emojiFont);
      p.drawText(QPointF(cluster.X, Y + ascent), shown);
      p.setFont(font.QtFont);
    }
  });
}

int TQtCanvas::TextExtent(const char* Text, int Count) {
  const TCharWidths& widths = FontState().Widths;
  int width = 0;
  // Adds the same widths by which TextOut advances. The cast matters where char is signed: byte
  // 0xE9 would otherwise index at -23.
  for (int i = 0; i < Count; ++i) width += widths[static_cast<Byte>(Text[i])];
  return width;
}

// Glyph positions are relative to the run's origin at X on the baseline, whereas boxes are in
// canvas coordinates.
void TQtCanvas::TextOut(int X, int Y, const char* Text, int Count) {
  if (Count <= 0) return;
  TFontState& font = FontState();
  const int ascent = font.Metrics->ascent();
  const int height = ascent + font.Metrics->descent();
  QList<quint32> glyphs;
  QList<QPointF> positions;
  std::vector<QRect> boxes;
  int x = 0;
  for (int i = 0; i < Count; ++i) {
    const Byte ch = static_cast<Byte>(Text[i]);
    const int w = font.Widths[ch];
    if (IsPlaceholder(ch)) {
      const int boxHeight = std::max(1, ascent * 2 / 3);
      boxes.emplace_back(X + x + (w > 2 ? 1 : 0), Y + ascent - boxHeight, std::max(1, w - 2), boxHeight);
    } else if (ch != ' ' && ch != 0xA0) {
      glyphs.push_back(font.Glyphs[ch]);
      positions.push_back(QPointF(x, 0));
    }
    x += w;
  }
  const QColor background = ToQColor(Brush().Color);
  const QColor ink = ToQColor(Font().GetColor());
  Paint(QRect(X, Y, x, height), [&](QPainter& p) {
    p.fillRect(QRect(X, Y, x, height), background);
    p.setPen(QPen(ink, 1));
    p.setBrush(Qt::NoBrush);
    for (const QRect& box : boxes) p.drawRect(box.adjusted(0, 0, -1, -1));
    if (!glyphs.isEmpty() && font.Raw.isValid()) {
      QGlyphRun run;
      run.setRawFont(font.Raw);
      run.setGlyphIndexes(glyphs);
      run.setPositions(positions);
      // The run is drawn from a raw font, which holds glyph shapes only, so the line styles are
      // passed separately.
      run.setUnderline(font.QtFont.underline());
      run.setStrikeOut(font.QtFont.strikeOut());
      p.drawGlyphRun(QPointF(X, Y + ascent), run);
    }
  });
}

void TQtCanvas::FillRect(const TRect& Rect) {
  if (Rect.IsEmpty()) return;
  const QColor color = ToQColor(Brush().Color);
  const QRect area(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  Paint(area, [&](QPainter& p) { p.fillRect(area, color); });
}

void TQtCanvas::InvertRect(const TRect& Rect) {
  if (Rect.IsEmpty()) return;
  const QRect area(Rect.Left, Rect.Top, Rect.Width(), Rect.Height());
  Paint(area, [&](QPainter& p) {
    // The painter may be the batch or the page painter; without the restore, later drawing would
    // go on inverting.
    p.save();
    // This mode flips the destination's bits and ignores the fill colour, so inverting the same
    // area twice restores it.
    p.setCompositionMode(QPainter::RasterOp_NotDestination);
    p.fillRect(area, Qt::black);
    p.restore();
  });
}

void TQtCanvas::MoveTo(int X, int Y) { FPenPos = {X, Y}; }

void TQtCanvas::LineTo(int X, int Y) {
  const TPoint from = FPenPos;
  // The pen moves to the full end point even if nothing is drawn, so a following LineTo starts
  // with the pixel this one leaves out.
  FPenPos = {X, Y};
  // The length in pixels along the longer axis. From (0,0) to (10,5) it is 10, and the last pixel
  // drawn is (9,4), since 5 * 9 / 10 truncates to 4.
  const int steps = std::max(std::abs(X - from.X), std::abs(Y - from.Y));
  if (steps == 0) return;
  // The end point itself is not drawn.
  const QPoint last(from.X + (X - from.X) * (steps - 1) / steps, from.Y + (Y - from.Y) * (steps - 1) / steps);
  const QColor color = ToQColor(Pen().Color);
  const int width = std::max(1, Pen().Width);
  // Normalized because the line may run left or up, and widened by the pen width so that OnDrawn's
  // area covers a thick line.
  const QRect area = QRect(QPoint(from.X, from.Y), last).normalized().adjusted(-width, -width, width, width);
  Paint(area, [&](QPainter& p) {
    p.setPen(QPen(color, width, Qt::SolidLine, Qt::FlatCap));
    // Here both ends are the same pixel, and a flat-capped line between them would have no length.
    if (width == 1 && steps == 1) {
      p.drawPoint(QPoint(from.X, from.Y));
    } else {
      p.drawLine(QPoint(from.X, from.Y), last);
    }
  });
}

// The base starts without an image because FPixels is not yet constructed at that point. Sizes are
// scaled to device pixels and rounded up: 101 at ratio 1.5 gives 152.
TQtImageCanvas::TQtImageCanvas(int Width, int Height, int PixelsPerInch, const QImage* Initial)
    : TQtCanvas(nullptr, PixelsPerInch) {
  const qreal ratio = Initial != nullptr && !Initial->isNull() ? Initial->devicePixelRatio() : 1.0;
  FPixels = QImage(std::max(1, qCeil(Width * ratio)), std::max(1, qCeil(Height * ratio)), QImage::Format_RGB32);
  FPixels.setDevicePixelRatio(ratio);
  if (Initial != nullptr && !Initial->isNull()) {
    QPainter p(&FPixels);
    // Source mode overwrites the new image's uninitialised pixels instead of blending with them.
    // This painter closes with its block, as an image takes only one painter at a time and
    // BeginBatch opens another.
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(0, 0, *Initial);
  } else {
    FPixels.fill(Qt::white);
  }
  SetImage(&FPixels);
  BeginBatch();
}

// FPixels is destroyed before the base destructor runs, so the batch painter on it has to be
// closed here.
TQtImageCanvas::~TQtImageCanvas() { EndBatch(); }
