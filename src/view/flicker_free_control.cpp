#include "view/flicker_free_control.h"

#include <memory>

TFlickerFreeControl::TFlickerFreeControl() { FPaintEnabled = true; }

void TFlickerFreeControl::WMEraseBkgnd(TMessage& Message) {
  FEraseNeeded = true;
  Message.Result = 0;
}

void TFlickerFreeControl::WMPaint(TMessage& Message) {
  Message.Result = 0;
  TPaintSession paint(Host());
  if (!FPaintEnabled) return;
  const TRect client = ClientRect();
  if (client.IsEmpty()) {
    // Nothing can be seen; the erase is as good as done.
    FEraseNeeded = false;
    return;
  }
  // A fresh image per paint; the binding and the image go also when PaintRect throws.
  std::unique_ptr<TCanvas> image = Host().CreateOffscreenImage(client.Width(), client.Height());
  {
    TCanvasBinding binding(Canvas(), *image);
    if (FEraseNeeded) {
      Canvas().FillRect(paint.Rect());
      FEraseNeeded = false;
    }
    PaintRect(paint.Rect());
  }
  Host().CopyToScreen(*image, client.Left, client.Top);
}
