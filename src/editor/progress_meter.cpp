/*
 * Draws the percentage as centred text, then inverts the client area from the left up to that
 * share, digits included. Handlers set in CreateWnd and dropped in DestroyWnd copy font and brush
 * into the canvas; painting uses the text height measured there.
 */
#include "editor/progress_meter.h"

#include <string>

TProgressMeter::TProgressMeter() {
  Align = alNone;
  SetColor(clWindow);
  ParentFont = true;
  ParentColor = true;
}

void TProgressMeter::SetPercent(SmallInt Value) {
  if (Value == FPercent) return;
  FPercent = Value;
  Invalidate();
  Update();
}

void TProgressMeter::CreateWnd() {
  TFlickerFreeControl::CreateWnd();
  Font().OnChange = [this](TFont&) { FontChanged(); };
  OnBrushChange = [this](TCustomControl&) { ColorChanged(); };
  FontChanged();
  ColorChanged();
}

void TProgressMeter::DestroyWnd() {
  // The handlers go before the window does, so a later font or brush change no longer reaches the
  // canvas through them.
  Font().OnChange = nullptr;
  OnBrushChange = nullptr;
  TFlickerFreeControl::DestroyWnd();
}

void TProgressMeter::FontChanged() {
  Canvas().Font().Assign(Font());
  TTextMetric metrics;
  if (Canvas().GetTextMetrics(metrics)) {
    FTextHeight = static_cast<SmallInt>(metrics.Height + metrics.ExternalLeading);
  }
  Canvas().ReleaseHandle();
  Invalidate();
}

void TProgressMeter::ColorChanged() {
  Canvas().Brush() = Brush();
  Invalidate();
}

void TProgressMeter::PaintRect(const TRect& Rect) {
  (void)Rect;
  // Laid out on the whole client area, whatever part is being painted: the copy to the screen clips,
  // and a partial repaint then matches the rest of the meter.
  const TRect client = ClientRect();
  const std::string text = std::to_string(FPercent) + "%";
  const int count = static_cast<int>(text.size());
  const int centre = client.Left + (client.Right - client.Left) / 2;
  const int top = client.Top + (client.Bottom - client.Top - FTextHeight) / 2;
  Canvas().TextOut(centre - Canvas().TextExtent(text.data(), count) / 2, top, text.data(), count);
  if (FPercent > 0) {
    TRect bar = client;
    // At 25 percent of a 200 pixel client, 100.0 / 25 is 4 and the bar 200 / 4 = 50 pixels;
    // fractions are cut off. The test above keeps zero out of the division.
    bar.Right = client.Left +
                static_cast<int>(static_cast<double>(client.Right - client.Left) / (100.0 / FPercent));
    Canvas().InvertRect(bar);
  }
}
