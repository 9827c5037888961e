#pragma once
// A small bar showing a percentage: the number with "%" centred, and the control from its left edge up
// to that percentage shown inverted. The main window keeps one in its status bar for long operations.
#include "view/flicker_free_control.h"

class TProgressMeter : public TFlickerFreeControl {
 public:
  TProgressMeter();

  SmallInt GetPercent() const { return FPercent; }
  // A different value is stored and shown at once (the window is updated before the call returns, so it
  // shows while the caller keeps the event loop waiting). No range check: 0 .. 100 is meant; a value
  // at or below 0 shows no bar, one above 100 a full bar.
  void SetPercent(SmallInt Value);

  // Height of a line of the control's font (height plus external leading), in pixels.
  SmallInt TextHeight() const { return FTextHeight; }

 protected:
  // Starts following the control's font and colour: each change is copied into the canvas, measured
  // and repainted; both run once right away.
  void CreateWnd() override;
  void DestroyWnd() override;
  void PaintRect(const TRect& Rect) override;

 private:
  void FontChanged();
  void ColorChanged();

  SmallInt FPercent = 0;
  SmallInt FTextHeight = 0;
};
