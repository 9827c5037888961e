#pragma once
// One scroll bar of a window, with 64-bit extent and position, driving the window's own 16-bit bar.
//
// Units are the owner's (lines, pixels). Limit is the extent of the content, PageSize the units visible
// at once; Position runs 0 .. max(0, Limit - PageSize + 1). The bar scales by FScale, a power of two
// (at least 1), so that Limit - (PageSize - 1) fits the 16-bit range: the window bar runs 0 .. FRangeMax
// and shows Position / FScale. Range and position reach the window only while its window exists and
// updates are enabled. In sbAutomatic mode the bar is shown exactly when the content does not fit on
// one page.
#include <functional>

#include "platform/control.h"
#include "platform/types.h"

enum TScrollBarModes { sbAutomatic, sbManual };

class TWinScrollBar {
 public:
  using TNotifyEvent = std::function<void(TWinScrollBar& Sender)>;

  // Kind: 0 = horizontal (SB_HORZ), 1 = vertical (SB_VERT). Control is not owned and must outlive the bar.
  TWinScrollBar(TCustomControl& Control, Byte Kind);
  virtual ~TWinScrollBar() = default;
  TWinScrollBar(const TWinScrollBar&) = delete;
  TWinScrollBar& operator=(const TWinScrollBar&) = delete;

  // Takes Visible, Limit and PageSize (through their writers, in that order), ClickSize and Tracking from
  // Source; Position and Mode stay.
  virtual void Assign(const TWinScrollBar& Source);

  Longint GetPosition() const { return FPosition; }
  // Clamps to 0 .. Limit - PageSize + 1 and pushes the position; does not fire OnScroll.
  void SetPosition(Longint Value);
  Longint GetLimit() const { return FLimit; }
  // Recomputes the range; keeps Position within Limit; applies automatic visibility; when everything
  // fits on one page, scrolls back to 0 and fires OnScroll.
  void SetLimit(Longint Value);
  SmallInt GetPageSize() const { return FPageSize; }
  // Values beyond the 16-bit range are saturated. The position is not re-clamped.
  void SetPageSize(int Value);
  TScrollBarModes GetMode() const { return FMode; }
  void SetMode(TScrollBarModes Value);
  bool GetVisible() const { return FVisible; }
  void SetVisible(bool Value);
  bool GetUpdatesEnabled() const { return FUpdatesEnabled; }
  // Switching off holds every push to the window; switching on again pushes range and position once.
  void SetUpdatesEnabled(bool Value);

  // Handles one WM_HSCROLL or WM_VSCROLL of the owner's window for this bar.
  void ScrollMessage(TMessage& Message);

  // Units per line step.
  SmallInt ClickSize = 1;
  // Follow the thumb while it is dragged (else move when it is dropped).
  bool Tracking = true;
  // Fired whenever range or position is recomputed.
  TNotifyEvent OnChange;
  // Fired when the user scrolls.
  TNotifyEvent OnScroll;

  // The scaling, for the owner's and the tests' inspection.
  Longint Scale() const { return FScale; }
  SmallInt RangeMax() const { return FRangeMax; }
  Byte Kind() const { return FKind; }

 protected:
  virtual void Change();
  virtual void Scroll();

 private:
  void UpdateRange();
  void UpdatePosition();
  void ApplyAutomaticVisibility();
  void ThumbMoved(SmallInt Thumb);

  TCustomControl& FControl;
  Byte FKind;
  Longint FPosition = 0;
  Longint FLimit = 0;
  SmallInt FRangeMax = 0;
  TScrollBarModes FMode = sbAutomatic;
  SmallInt FPageSize = 1;
  Longint FScale = 1;
  bool FVisible = false;
  bool FUpdatesEnabled = true;
  SmallInt FUpdateLock = 0;
};
