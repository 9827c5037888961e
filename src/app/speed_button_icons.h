#pragma once
// The speed-button glyphs: the desktop icon theme's icon where it has one, else a glyph of our own,
// drawn in the palette's text colour.
#include <QIcon>

enum class TSpeedIcon {
  New, Open, Merge, Save, Print, Cut, Copy, Paste, Find,
  WrapNone, WrapScreen, WrapPrinter, WrapAbsolute, FlowText, Reformat, ZoomIn, ZoomOut
};

QIcon SpeedButtonIcon(TSpeedIcon Icon);
// Our own glyph, whatever the theme has.
QIcon OwnSpeedButtonIcon(TSpeedIcon Icon);
