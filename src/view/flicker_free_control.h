#pragma once
// A control that never paints directly on the screen: each paint is drawn into an off-screen image of
// the client size and reaches the window in one copy, and a background erase asked for by the window is
// done in that same image, so nothing flickers. Descendants draw in PaintRect.
#include "platform/control.h"

class TFlickerFreeControl : public TCustomControl {
 public:
  TFlickerFreeControl();

 protected:
  // Draws the part of the content that intersects Rect (client pixels) on Canvas(), which is bound to
  // the off-screen image for the call. When the window asked for an erase, Rect has been filled with
  // the canvas brush before.
  virtual void PaintRect(const TRect& Rect) = 0;

  // Remembers the erase for the next paint and answers "not erased".
  void WMEraseBkgnd(TMessage& Message) override;
  void WMPaint(TMessage& Message) override;

  // A background erase was asked for and not yet done.
  bool FEraseNeeded = false;
  // While false, paint requests are acknowledged without drawing.
  bool FPaintEnabled = true;
};
