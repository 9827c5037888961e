/*
 * Supplies the icon for a speed button, preferring the desktop theme and falling back to drawing.
 * SpeedButtonIcon maps the command to a theme name and asks the theme for it; without a name or a
 * match it calls OwnSpeedButtonIcon. That function prepares a transparent pixmap and a pen, and
 * Draw paints the glyph with the small helpers for pages, text lines and magnifiers. All
 * coordinates are pixels in the square given by Size, so changing Size means redrawing the glyphs.
 */
#include "app/speed_button_icons.h"

#include <QPainter>
#include <QPainterPath>
#include <QPixmap>

namespace {

constexpr int Size = 40;  // drawn at twice the bar's 20 pixels, so it stays sharp on dense screens

const char* ThemeName(TSpeedIcon Icon) {
  switch (Icon) {
    case TSpeedIcon::New: return "document-new";
    case TSpeedIcon::Open: return "document-open";
    case TSpeedIcon::Merge: return "insert-text";
    case TSpeedIcon::Save: return "document-save";
    case TSpeedIcon::Print: return "document-print";
    case TSpeedIcon::Cut: return "edit-cut";
    case TSpeedIcon::Copy: return "edit-copy";
    case TSpeedIcon::Paste: return "edit-paste";
    case TSpeedIcon::Find: return "edit-find";
    case TSpeedIcon::ZoomIn: return "zoom-in";
    case TSpeedIcon::ZoomOut: return "zoom-out";
    default: return nullptr;  // Korvel's own commands have no theme icon
  }
}

// Draws a sheet 24 wide and 32 high with its top right corner folded: by default it spans 8 to 32
// across and 4 to 36 down. The white fill hides what lies beneath, so callers draw pages before
// the lines on them.
void Page(QPainter& P, int Left = 8, int Top = 4) {
  QPainterPath path;
  path.moveTo(Left, Top);
  path.lineTo(Left + 16, Top);
  path.lineTo(Left + 24, Top + 8);
  path.lineTo(Left + 24, Top + 32);
  path.lineTo(Left, Top + 32);
  path.closeSubpath();
  P.fillPath(path, Qt::white);
  P.drawPath(path);
  P.drawLine(Left + 16, Top, Left + 16, Top + 8);
  P.drawLine(Left + 16, Top + 8, Left + 24, Top + 8);
}

// Lines are 6 pixels apart: Top 8 with Count 5 gives heights 8, 14, 20, 26 and 32. Widths must
// hold at least Count entries.
void TextLines(QPainter& P, int Left, int Top, const int* Widths, int Count) {
  for (int i = 0; i < Count; ++i) P.drawLine(Left, Top + 6 * i, Left + Widths[i], Top + 6 * i);
}

// The lens is centred on (16, 16), where the plus strokes cross. It uses the caller's pen; the
// handle and sign need other widths, and the painter is left with the last pen.
void Magnifier(QPainter& P, bool Plus, bool Minus) {
  P.drawEllipse(6, 6, 20, 20);
  QPen thick = P.pen();
  thick.setWidth(5);
  P.setPen(thick);
  P.drawLine(25, 25, 35, 35);
  QPen thin = P.pen();
  thin.setWidth(3);
  P.setPen(thin);
  if (Plus || Minus) P.drawLine(11, 16, 21, 16);
  if (Plus) P.drawLine(16, 11, 16, 21);
}

// Within a case later shapes cover earlier ones, so fills precede their outlines. A new icon needs
// a case here, or its button stays blank when the theme has none.
void Draw(QPainter& P, TSpeedIcon Icon) {
  static const int ragged[] = {22, 14, 24, 18, 10};
  static const int even[] = {24, 24, 24, 24, 24};
  switch (Icon) {
    case TSpeedIcon::New: Page(P); break;
    case TSpeedIcon::Open:
      P.fillRect(4, 12, 30, 22, QColor(230, 190, 90));
      P.drawRect(4, 12, 30, 22);
      P.drawLine(4, 12, 10, 6);
      P.drawLine(10, 6, 20, 6);
      P.drawLine(20, 6, 24, 12);
      break;
    case TSpeedIcon::Merge:
      Page(P, 4, 4);
      P.drawLine(22, 30, 36, 30);
      P.drawLine(22, 30, 27, 25);
      P.drawLine(22, 30, 27, 35);
      break;
    case TSpeedIcon::Save:
      P.fillRect(6, 6, 28, 28, QColor(70, 110, 180));
      P.drawRect(6, 6, 28, 28);
      P.fillRect(12, 6, 16, 10, Qt::white);
      P.fillRect(11, 22, 18, 12, Qt::white);
      break;
    case TSpeedIcon::Print:
      P.drawRect(12, 4, 16, 12);
      P.fillRect(4, 16, 32, 14, QColor(170, 170, 170));
      P.drawRect(4, 16, 32, 14);
      P.fillRect(12, 26, 16, 10, Qt::white);
      P.drawRect(12, 26, 16, 10);
      break;
    case TSpeedIcon::Cut:
      P.drawEllipse(6, 24, 10, 10);
      P.drawEllipse(24, 24, 10, 10);
      P.drawLine(13, 25, 28, 4);
      P.drawLine(27, 25, 12, 4);
      break;
    case TSpeedIcon::Copy:
      Page(P, 4, 2);
      // Drawn second, so the front sheet covers part of the one behind.
      Page(P, 12, 6);
      break;
    case TSpeedIcon::Paste:
      P.fillRect(6, 6, 24, 30, QColor(200, 160, 100));
      P.drawRect(6, 6, 24, 30);
      P.fillRect(12, 3, 12, 6, QColor(120, 120, 120));
      Page(P, 14, 12);
      break;
    case TSpeedIcon::Find: Magnifier(P, false, false); break;
    case TSpeedIcon::ZoomIn: Magnifier(P, true, false); break;
    case TSpeedIcon::ZoomOut: Magnifier(P, false, true); break;
    case TSpeedIcon::WrapNone:
      TextLines(P, 4, 8, ragged, 5);
      // The first text line ends at 26, so this dash from 30 to 36 reads as its continuation.
      P.drawLine(30, 8, 36, 8);
      break;
    case TSpeedIcon::WrapScreen:
      P.drawRect(2, 3, 35, 33);
      TextLines(P, 6, 10, even, 4);
      break;
    case TSpeedIcon::WrapPrinter:
      Page(P, 6, 3);
      TextLines(P, 10, 16, ragged, 3);
      break;
    case TSpeedIcon::WrapAbsolute:
      TextLines(P, 4, 8, even, 5);
      // The even lines end at 28, just short of this margin line at 32.
      P.drawLine(32, 4, 32, 36);
      P.drawText(QRect(32, 0, 8, 12), Qt::AlignCenter, QStringLiteral("n"));
      break;
    case TSpeedIcon::FlowText:
      TextLines(P, 4, 6, even, 3);
      P.drawLine(4, 30, 36, 30);
      P.drawLine(30, 24, 36, 30);
      P.drawLine(30, 36, 36, 30);
      break;
    case TSpeedIcon::Reformat: {
      QFont font = P.font();
      font.setPixelSize(16);
      font.setBold(true);
      P.setFont(font);
      P.drawText(QRect(0, 4, 14, 32), Qt::AlignCenter, QStringLiteral(">"));
      TextLines(P, 16, 10, even, 4);
      break;
    }
  }
}

}  // namespace

QIcon OwnSpeedButtonIcon(TSpeedIcon Icon) {
  QPixmap pixmap(Size, Size);
  // A new pixmap's contents are undefined until filled, and transparency lets the button's
  // background show through.
  pixmap.fill(Qt::transparent);
  {
    // The inner block ends the painter before the pixmap is copied into the icon; a pixmap should
    // not be copied while it is still being painted on.
    QPainter painter(&pixmap);
    painter.setRenderHint(QPainter::Antialiasing);
    QPen pen(QColor(40, 40, 40));
    pen.setWidth(2);
    painter.setPen(pen);
    Draw(painter, Icon);
  }
  return QIcon(pixmap);
}

QIcon SpeedButtonIcon(TSpeedIcon Icon) {
  const char* theme = ThemeName(Icon);
  // The null test must come first. Asking hasThemeIcon beforehand avoids an empty icon from
  // fromTheme.
  if (theme != nullptr && QIcon::hasThemeIcon(QString::fromLatin1(theme))) return QIcon::fromTheme(QString::fromLatin1(theme));
  return OwnSpeedButtonIcon(Icon);
}
