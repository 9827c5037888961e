#pragma once
// The find dialog as the viewer sees it when a match is shown: a window on the screen that the viewer
// may move out of the caret's way and hands the focus back to. The program's find dialog implements
// it; the viewer never owns one.
#include "platform/types.h"

class TFindDialogPlacement {
 public:
  virtual ~TFindDialogPlacement() = default;
  // The dialog's window is shown.
  virtual bool IsWindowVisible() const = 0;
  // Its frame in screen pixels (Right and Bottom exclusive).
  virtual TRect GetWindowRect() const = 0;
  // Moves the frame's top-left corner to (Left, Top) screen pixels; the size stays.
  virtual void MoveWindow(int Left, int Top) = 0;
  // Gives the keyboard focus back to the dialog.
  virtual void FocusWindow() = 0;
};
