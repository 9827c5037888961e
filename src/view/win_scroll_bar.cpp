/*
 * Maps a 64-bit extent and position onto a window's 16-bit scroll bar through a power-of-two
 * scale. The setters store a value and then let UpdateRange recompute the scale or UpdatePosition
 * push the thumb; user input enters through ScrollMessage, which moves the position and then
 * notifies the owner. Both update methods share FUpdateLock, raised during a push and while
 * updates are disabled, so setters called from an OnChange handler store their values without
 * pushing again.
 */
#include "view/win_scroll_bar.h"

#include <algorithm>
#include <cmath>
#include <limits>

namespace {

// Round to nearest, halves to even, as the bar's arithmetic always has.
Longint RoundNearest(double Value) { return static_cast<Longint>(std::nearbyint(Value)); }

SmallInt SaturateSmallInt(Longint Value) {
  return static_cast<SmallInt>(std::clamp<Longint>(Value, std::numeric_limits<SmallInt>::min(),
                                                    std::numeric_limits<SmallInt>::max()));
}

// Keeps the update lock raised for a scope.
class TLockScope {
 public:
  // Counts instead of setting a flag: if a handler disables updates inside the scope, the lock is
  // still held when the scope ends.
  explicit TLockScope(SmallInt& Lock) : FLock(Lock) { ++FLock; }
  ~TLockScope() { --FLock; }
  TLockScope(const TLockScope&) = delete;
  TLockScope& operator=(const TLockScope&) = delete;

 private:
  SmallInt& FLock;
};

}  // namespace

TWinScrollBar::TWinScrollBar(TCustomControl& Control, Byte Kind) : FControl(Control), FKind(Kind) {}

void TWinScrollBar::Assign(const TWinScrollBar& Source) {
  if (&Source == this) return;
  // In automatic mode the limit and page size set next may decide the visibility anew.
  SetVisible(Source.FVisible);
  SetLimit(Source.FLimit);
  SetPageSize(Source.FPageSize);
  ClickSize = Source.ClickSize;
  Tracking = Source.Tracking;
}

void TWinScrollBar::Change() {
  if (OnChange) OnChange(*this);
}

void TWinScrollBar::Scroll() {
  if (OnScroll) OnScroll(*this);
}

void TWinScrollBar::UpdateRange() {
  if (FUpdateLock > 0) return;
  TLockScope lock(FUpdateLock);
  Longint remembered = 0;
  do {
    remembered = FLimit;
    // Limit 100000 with page size 51 gives 99950. Two halvings bring it to 24987, so the scale is
    // 4 and the range 99950 / 4 = 24987.5, rounded to 24988.
    const Longint extent = FLimit - (FPageSize - 1);
    Longint span = extent;
    FScale = 1;
    while (span > 32767) {
      span >>= 1;
      FScale <<= 1;
    }
    // Rounding can lift the halved span to 32768, which the 16-bit bar cannot hold.
    FRangeMax = SaturateSmallInt(RoundNearest(static_cast<double>(extent) / static_cast<double>(FScale)));
    // Handlers run before the push and see the new scale and range. A limit they set just lands in
    // FLimit, as the raised lock turns the nested UpdateRange away.
    Change();
    if (FControl.HandleAllocated()) {
      FControl.Host().SetScrollRange(FKind, 0, FRangeMax, false);
      FControl.Host().SetScrollPage(FKind, static_cast<int>(std::max<Longint>(1, FPageSize / FScale)));
    }
    // An OnChange handler may have changed the limit: compute again until it is stable.
  } while (FLimit != remembered);
}

void TWinScrollBar::UpdatePosition() {
  if (FUpdateLock > 0) return;
  TLockScope lock(FUpdateLock);
  // Without a window OnChange does not fire here, whereas UpdateRange fires it regardless.
  if (!FControl.HandleAllocated()) return;
  const Longint pos16 = RoundNearest(static_cast<double>(FPosition) / static_cast<double>(FScale));
  Change();
  if (FVisible) {
    // FRangeMax can be negative when the content is shorter than the page; the outer max then
    // yields 0.
    const Longint thumb = std::max<Longint>(0, std::min<Longint>(pos16, FRangeMax));
    FControl.Host().SetScrollPos(FKind, static_cast<int>(thumb), true);
  }
  FControl.Host().ShowScrollBar(FKind, FVisible);
}

void TWinScrollBar::SetPosition(Longint Value) {
  if (Value == FPosition) return;
  // With limit 100 and page size 11 the last position is 90. The outer max covers content shorter
  // than a page.
  FPosition = std::max<Longint>(0, std::min<Longint>(Value, FLimit - FPageSize + 1));
  UpdatePosition();
}

void TWinScrollBar::SetLimit(Longint Value) {
  if (Value == FLimit) return;
  FLimit = Value;
  UpdateRange();
  // SetPosition lowers this further, to the start of the last page.
  if (FPosition > FLimit) SetPosition(FLimit);
  ApplyAutomaticVisibility();
  if (FPageSize - 1 >= FLimit) {
    // Everything fits on one page: the owner scrolls back to the start.
    SetPosition(0);
    // Fires even if the position was 0 already.
    Scroll();
  }
}

void TWinScrollBar::SetPageSize(int Value) {
  const SmallInt value = SaturateSmallInt(Value);
  if (value == FPageSize) return;
  FPageSize = value;
  UpdateRange();
  ApplyAutomaticVisibility();
}

void TWinScrollBar::SetMode(TScrollBarModes Value) {
  FMode = Value;
  ApplyAutomaticVisibility();
}

void TWinScrollBar::SetVisible(bool Value) {
  FVisible = Value;
  UpdatePosition();
}

void TWinScrollBar::ApplyAutomaticVisibility() {
  if (FMode == sbAutomatic) SetVisible(FPageSize - 1 < FLimit);
}

void TWinScrollBar::SetUpdatesEnabled(bool Value) {
  if (Value == FUpdatesEnabled) return;
  FUpdatesEnabled = Value;
  if (!Value) {
    ++FUpdateLock;
    return;
  }
  --FUpdateLock;
  // The lock must be released first, or both calls would return at once. The range goes first
  // because the position is divided by the scale it computes.
  UpdateRange();
  UpdatePosition();
}

void TWinScrollBar::ThumbMoved(SmallInt Thumb) {
  // With a scale, rounding could leave the last positions out of reach: near the end means the end.
  if (FScale > 1 && Thumb + FPageSize >= FRangeMax) {
    SetPosition(FLimit);
  } else {
    SetPosition(std::min<Longint>(static_cast<Longint>(Thumb) * FScale, FLimit));
  }
}

void TWinScrollBar::ScrollMessage(TMessage& Message) {
  switch (ScrollCode(Message)) {
    case SB_LINEUP: SetPosition(FPosition - ClickSize); break;
    case SB_LINEDOWN: SetPosition(FPosition + ClickSize); break;
    // One unit less than a page, so a page of 20 moves by 19 and keeps one unit in view.
    case SB_PAGEUP: SetPosition(FPosition - (FPageSize - 1)); break;
    case SB_PAGEDOWN: SetPosition(FPosition + (FPageSize - 1)); break;
    case SB_THUMBPOSITION:
      // Returns instead of breaking, so an ignored thumb message does not fire OnScroll.
      if (Tracking) return;
      ThumbMoved(ScrollThumb(Message));
      break;
    case SB_THUMBTRACK:
      if (!Tracking) return;
      ThumbMoved(ScrollThumb(Message));
      break;
    case SB_TOP: SetPosition(0); break;
    case SB_BOTTOM: SetPosition(FLimit); break;
    default: return;  // SB_ENDSCROLL and unknown codes
  }
  // Also reached when SetPosition clamped the step and nothing moved.
  Scroll();
}
