/*
 * Runs one control inside a QWidget: Qt's events become messages sent through Deliver, and what
 * the control asks for in return becomes calls on Qt. InvalidateRect gathers areas to redraw;
 * PaintControl later sends WM_PAINT for them, from a paint event or at once from Update, and the
 * control's drawing ends up in FScreen, from which paintEvent fills the widget. Relayout works out
 * the client size, the places of the bars and the new screen image together. FSettingBar,
 * FInPaintEvent, FPainting and FRelayoutDepth keep calls that come back in the middle of a step
 * from starting it again. After ControlDetached the widget lives on without a control.
 */
#include "platform/qt/qt_control_host.h"

#include <QApplication>
#include <QCursor>
#include <QFocusEvent>
#include <QGuiApplication>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QPaintEvent>
#include <QPainter>
#include <QResizeEvent>
#include <QScrollBar>
#include <QStyle>
#include <QStyleHints>
#include <QTimer>
#include <QWheelEvent>
#include <QtMath>
#include <algorithm>
#include <exception>

#include "platform/application.h"
#include "platform/qt/qt_key_map.h"

namespace {

// An exception must not cross Qt's event delivery: it is reported once the event is over.
void ReportLater(std::exception_ptr Error) {
  // The zero timer fires from the event loop, after the current event has returned. The captured
  // exception_ptr keeps the exception alive until then, and qApp as context drops the call if the
  // application object is gone.
  QTimer::singleShot(0, qApp, [Error] {
    try {
      std::rethrow_exception(Error);
    } catch (const std::exception& e) {
      Application().HandleException(e);
    } catch (...) {
    }
  });
}

// Cursors without a case of their own get the arrow.
Qt::CursorShape ToQtCursor(TCursor Cursor) {
  switch (Cursor) {
    case crIBeam: return Qt::IBeamCursor;
    case crHourGlass: return Qt::WaitCursor;
    case crDrag: return Qt::DragMoveCursor;
    case crMultiDrag: return Qt::DragCopyCursor;
    case crNoDrop: return Qt::ForbiddenCursor;
    case crHSplit: return Qt::SplitHCursor;
    case crVSplit: return Qt::SplitVCursor;
    case crSizeWE: return Qt::SizeHorCursor;
    case crSizeNS: return Qt::SizeVerCursor;
    case crCross: return Qt::CrossCursor;
    case crUpArrow: return Qt::UpArrowCursor;
    case crHandPoint: return Qt::PointingHandCursor;
    default: return Qt::ArrowCursor;
  }
}

TColor FromQColor(const QColor& Color) { return RGB(Color.red(), Color.green(), Color.blue()); }

// Builds the key state that mouse messages carry in WParam. On a release Qt has already taken the
// released button out of Buttons, so WM_LBUTTONUP arrives without MK_LBUTTON.
WPARAM MouseKeys(Qt::MouseButtons Buttons, Qt::KeyboardModifiers Modifiers) {
  WPARAM keys = 0;
  if (Buttons.testFlag(Qt::LeftButton)) keys |= MK_LBUTTON;
  if (Buttons.testFlag(Qt::RightButton)) keys |= MK_RBUTTON;
  if (Buttons.testFlag(Qt::MiddleButton)) keys |= MK_MBUTTON;
  if (Modifiers.testFlag(Qt::ShiftModifier)) keys |= MK_SHIFT;
  if (Modifiers.testFlag(Qt::ControlModifier)) keys |= MK_CONTROL;
  return keys;
}

// Wheel angle units per scroll step: a notch of 120 scrolls three lines.
constexpr int kWheelUnitsPerLine = 40;

}  // namespace

// Remembers the modifiers and buttons of the event being delivered, for IsKeyDown.
class TEventStateScope {
 public:
  // The initializers copy the old state before the body overwrites it. Scopes can therefore nest:
  // a click delivered from inside another event gives that event its own state back afterwards.
  TEventStateScope(bool& Have, Qt::KeyboardModifiers& Modifiers, Qt::MouseButtons& Buttons,
                   Qt::KeyboardModifiers NewModifiers, Qt::MouseButtons NewButtons)
      : FHave(Have), FModifiers(Modifiers), FButtons(Buttons), FSavedHave(Have), FSavedModifiers(Modifiers),
        FSavedButtons(Buttons) {
    FHave = true;
    FModifiers = NewModifiers;
    FButtons = NewButtons;
  }
  ~TEventStateScope() {
    FHave = FSavedHave;
    FModifiers = FSavedModifiers;
    FButtons = FSavedButtons;
  }

 private:
  // These refer to the host's own fields, so the host must outlive the scope.
  bool& FHave;
  Qt::KeyboardModifiers& FModifiers;
  Qt::MouseButtons& FButtons;
  bool FSavedHave;
  Qt::KeyboardModifiers FSavedModifiers;
  Qt::MouseButtons FSavedButtons;
};

// The order matters: the canvases must exist before Relayout, because NewScreen hands them the
// image, and the client size must be known before the control is attached and gets its first
// WM_SIZE.
TQtControlHost::TQtControlHost(TCustomControl& Control, QWidget* Parent)
    : QWidget(Parent), FControl(&Control), FPixelsPerInch(ScreenPixelsPerInch()) {
  setFocusPolicy(Qt::StrongFocus);
  // Without tracking, Qt reports moves only while a button is held, and the control would miss
  // plain hovering.
  setMouseTracking(true);
  // Qt no longer clears the background before a paint event, so paintEvent has to cover the whole
  // exposed area itself.
  setAttribute(Qt::WA_OpaquePaintEvent);
  // Needed for Qt to send inputMethodEvent, which brings composed text.
  setAttribute(Qt::WA_InputMethodEnabled);
  FWindowCanvas = std::make_unique<TQtCanvas>(&FScreen, FPixelsPerInch);
  // Drawing on the window shows at once, as on a real window.
  FWindowCanvas->OnDrawn = [this](const QRect& Area) {
    // Inside a paint event the image is shown right afterwards anyway; an update from there would
    // queue one paint event after another.
    if (!FInPaintEvent) QWidget::update(Area & ClientQRect());
  };
  // Both canvases draw into FScreen. This one is clipped to the region under repair by BeginPaint;
  // the window canvas is not.
  FPaintCanvas = std::make_unique<TQtCanvas>(&FScreen, FPixelsPerInch);
  TCreateParams params;
  Control.CreateParams(params);
  CreateBars(params);
  TakeParentFontAndColor();
  Relayout();
  Control.AttachHost(*this);
  InvalidateRect(nullptr, true);
  Deliver(WM_SIZE, SIZE_RESTORED, MakeLParam(FClientWidth, FClientHeight));
  // An explicit hide also keeps the widget hidden when its parent is shown later.
  if ((params.Style & WS_VISIBLE) == 0) hide();
}

TQtControlHost::~TQtControlHost() {
  if (FControl != nullptr) FControl->DetachHost();
}

// Stops the timers and the caret, since nobody is left to receive their messages. Deliver answers
// 0 from here on, while paintEvent can still show the last image.
void TQtControlHost::ControlDetached() {
  FControl = nullptr;
  for (const auto& timer : FTimers) killTimer(timer.second);
  FTimers.clear();
  if (FBlinkTimer != 0) killTimer(FBlinkTimer);
  FBlinkTimer = 0;
  FCaretExists = false;
}

// Copies the widget's font family, size and background into the control. The description starts
// from the control's own font, so that its other attributes survive.
void TQtControlHost::TakeParentFontAndColor() {
  if (FControl->ParentFont) {
    const QFont f = font();
    TFont description;
    description.Assign(FControl->Font());
    description.SetName(f.family().toStdString());
    if (f.pointSize() > 0) {
      description.SetSize(f.pointSize());
    } else if (f.pixelSize() > 0) {
      // pointSize() is -1 for a font set in pixels. Its size is then passed as a negative height,
      // which by the Windows convention means character height: 16 pixels become -16.
      description.SetHeight(-f.pixelSize());
    }
    FControl->Font().Assign(description);
    // Set again after the assignment, so that the control still counts as following its parent
    // whatever the assignment did to the flag.
    FControl->ParentFont = true;
  }
  if (FControl->ParentColor) {
    FControl->SetColor(FromQColor(palette().color(QPalette::Window)));
    FControl->ParentColor = true;
  }
}

LRESULT TQtControlHost::Deliver(unsigned Msg, WPARAM WParam, LPARAM LParam) {
  if (FControl == nullptr) return 0;
  try {
    return FControl->Perform(Msg, WParam, LParam);
  } catch (...) {
    // The caller sees the same 0 as without a control, so a result of 0 does not tell whether the
    // handler finished.
    ReportLater(std::current_exception());
    return 0;
  }
}

void TQtControlHost::DeliverLeftClick(int X, int Y) {
  {
    TEventStateScope pressed(FHaveEventState, FEventModifiers, FEventButtons, Qt::NoModifier, Qt::LeftButton);
    Deliver(WM_LBUTTONDOWN, MK_LBUTTON, MakeMouseLParam(X, Y));
  }
  // The block above has already restored the real state, so this scope saves that and not the
  // pressed one.
  TEventStateScope released(FHaveEventState, FEventModifiers, FEventButtons, Qt::NoModifier, Qt::NoButton);
  Deliver(WM_LBUTTONUP, 0, MakeMouseLParam(X, Y));
}

QSize TQtControlHost::sizeHint() const { return QSize(200, 100); }

// Null for a Bar other than the two, and for a bar the control did not ask for. The scroll setters
// rely on this check before they use Bar as an index.
QScrollBar* TQtControlHost::ScrollBar(int Bar) const {
  return Bar == SB_HORZ || Bar == SB_VERT ? FBars[Bar] : nullptr;
}

// ---------------------------------------------------------------------------------------------------
// Scroll bars and layout

void TQtControlHost::CreateBars(const TCreateParams& Params) {
  // Indexed by SB_HORZ (0) and SB_VERT (1), like FBars, FBarShown, FBarPos and FWheel.
  const bool want[2] = {(Params.Style & WS_HSCROLL) != 0, (Params.Style & WS_VSCROLL) != 0};
  for (int bar = 0; bar < 2; ++bar) {
    if (!want[bar]) continue;
    auto* scrollBar = new QScrollBar(bar == SB_HORZ ? Qt::Horizontal : Qt::Vertical, this);
    scrollBar->setFocusPolicy(Qt::NoFocus);
    scrollBar->setRange(0, 0);
    scrollBar->hide();
    // Qt emits actionTriggered after moving the slider position but before taking it over as the
    // value, so BarAction can still replace the position.
    connect(scrollBar, &QAbstractSlider::actionTriggered, this, [this, bar](int action) { BarAction(bar, action); });
    connect(scrollBar, &QAbstractSlider::sliderReleased, this, [this, bar] { BarReleased(bar); });
    FBars[bar] = scrollBar;
  }
}

void TQtControlHost::Relayout() {
  // Showing a bar from inside WM_SIZE comes back here: the outer call finishes the job.
  if (FRelayoutDepth > 0) {
    ++FRelayoutDepth;
    return;
  }
  // Example: a WM_SIZE handler shows the vertical bar, the nested call raises the depth from 1 to
  // 2, and another round lays out with the narrower client. The limit of four rounds stops a
  // control that keeps switching a bar on and off in answer to its size.
  for (int round = 0; round < 4; ++round) {
    FRelayoutDepth = 1;
    const bool horz = FBars[SB_HORZ] != nullptr && FBarShown[SB_HORZ];
    const bool vert = FBars[SB_VERT] != nullptr && FBarShown[SB_VERT];
    const int barWidth = vert ? FBars[SB_VERT]->sizeHint().width() : 0;
    const int barHeight = horz ? FBars[SB_HORZ]->sizeHint().height() : 0;
    // The client gets what the bars leave: a widget 200 wide with a 15 pixel vertical bar has a
    // client width of 185. It never goes below 0, however small the widget is.
    const int w = std::max(0, width() - barWidth);
    const int h = std::max(0, height() - barHeight);
    if (vert) FBars[SB_VERT]->setGeometry(w, 0, barWidth, h);
    if (horz) FBars[SB_HORZ]->setGeometry(0, h, w, barHeight);
    if (FBars[SB_VERT] != nullptr) FBars[SB_VERT]->setVisible(vert);
    if (FBars[SB_HORZ] != nullptr) FBars[SB_HORZ]->setVisible(horz);
    // With size and density unchanged, the image and its content are kept and no WM_SIZE is sent.
    if (w != FClientWidth || h != FClientHeight || FScreen.isNull() ||
        FScreen.devicePixelRatio() != devicePixelRatioF()) {
      FClientWidth = w;
      FClientHeight = h;
      NewScreen();
      QWidget::update();
      if (FControl != nullptr && FControl->HandleAllocated()) {
        InvalidateRect(nullptr, true);
        Deliver(WM_SIZE, SIZE_RESTORED, MakeLParam(w, h));
      }
    }
    const bool again = FRelayoutDepth > 1;
    FRelayoutDepth = 0;
    if (!again) return;
  }
}

// The screen image at the size of the client area, in device pixels so that text is sharp on dense
// screens; what it showed stays in its top-left corner.
void TQtControlHost::NewScreen() {
  const qreal ratio = devicePixelRatioF() > 0 ? devicePixelRatioF() : 1.0;
  // Rounded up so that the last partial pixel is covered: 101 pixels at a ratio of 1.5 need 152.
  // At least 1 by 1, because a QImage of size zero is null and cannot be painted on.
  QImage screen(std::max(1, qCeil(FClientWidth * ratio)), std::max(1, qCeil(FClientHeight * ratio)),
                QImage::Format_RGB32);
  screen.setDevicePixelRatio(ratio);
  screen.fill(ToQColor(FControl != nullptr ? FControl->GetColor() : clWindow));
  if (!FScreen.isNull()) {
    QPainter p(&screen);
    p.drawImage(0, 0, FScreen);
  }
  FScreen = std::move(screen);
  FWindowCanvas->SetImage(&FScreen);
  FPaintCanvas->SetImage(&FScreen);
}

void TQtControlHost::resizeEvent(QResizeEvent*) { Relayout(); }

void TQtControlHost::SetScrollRange(int Bar, int Min, int Max, bool) {
  QScrollBar* bar = ScrollBar(Bar);
  if (bar == nullptr) return;
  // While this is set, BarAction ignores the bar, so that a change made by the control does not
  // come back to it as a scroll message.
  FSettingBar = true;
  // A Max below Min gives the range Min to Min, so the bar cannot move.
  bar->setRange(Min, std::max(Min, Max));
  // Applied again because Qt clamps the value to the range. A position of 50 set while the range
  // was 0 to 0 leaves the bar at 0; once the range is 0 to 100, this line brings it to 50.
  bar->setValue(FBarPos[Bar]);
  FSettingBar = false;
}

void TQtControlHost::SetScrollPos(int Bar, int Pos, bool) {
  QScrollBar* bar = ScrollBar(Bar);
  if (bar == nullptr) return;
  // Keeps the position as the control gave it, before the bar clamps it.
  FBarPos[Bar] = Pos;
  FSettingBar = true;
  bar->setValue(Pos);
  FSettingBar = false;
}

void TQtControlHost::SetScrollPage(int Bar, int Page) {
  QScrollBar* bar = ScrollBar(Bar);
  if (bar == nullptr) return;
  FSettingBar = true;
  bar->setPageStep(std::max(1, Page));
  FSettingBar = false;
}

void TQtControlHost::ShowScrollBar(int Bar, bool Show) {
  if (ScrollBar(Bar) == nullptr || FBarShown[Bar] == Show) return;
  FBarShown[Bar] = Show;
  Relayout();
}

// Turns a step of the bar into a scroll message followed by SB_ENDSCROLL. If a page step moves the
// slider from 40 to 60 and the control answers with SetScrollPos 55, the bar ends at 55; if it
// does not answer, the bar goes back to 40.
void TQtControlHost::BarAction(int Bar, int Action) {
  if (FSettingBar) return;
  const unsigned msg = Bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
  QScrollBar* bar = FBars[Bar];
  Word code = SB_ENDSCROLL;
  switch (Action) {
    case QAbstractSlider::SliderSingleStepSub: code = SB_LINEUP; break;
    case QAbstractSlider::SliderSingleStepAdd: code = SB_LINEDOWN; break;
    case QAbstractSlider::SliderPageStepSub: code = SB_PAGEUP; break;
    case QAbstractSlider::SliderPageStepAdd: code = SB_PAGEDOWN; break;
    case QAbstractSlider::SliderToMinimum: code = SB_TOP; break;
    case QAbstractSlider::SliderToMaximum: code = SB_BOTTOM; break;
    case QAbstractSlider::SliderMove: {
      // While the thumb is dragged only tracking messages go out; BarReleased sends the final
      // position and SB_ENDSCROLL.
      const TMessage m = MakeScrollMessage(msg, SB_THUMBTRACK, bar->sliderPosition());
      Deliver(m.Msg, m.WParam, m.LParam);
      return;
    }
    default: return;
  }
  TMessage m = MakeScrollMessage(msg, code);
  Deliver(m.Msg, m.WParam, m.LParam);
  m = MakeScrollMessage(msg, SB_ENDSCROLL);
  Deliver(m.Msg, m.WParam, m.LParam);
  // The control decides where the bar stands, not the bar's own step.
  if (FBars[Bar] != nullptr) FBars[Bar]->setSliderPosition(FBarPos[Bar]);
}

void TQtControlHost::BarReleased(int Bar) {
  const unsigned msg = Bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
  TMessage m = MakeScrollMessage(msg, SB_THUMBPOSITION, FBars[Bar]->sliderPosition());
  Deliver(m.Msg, m.WParam, m.LParam);
  m = MakeScrollMessage(msg, SB_ENDSCROLL);
  Deliver(m.Msg, m.WParam, m.LParam);
  if (FBars[Bar] != nullptr) {
    // setSliderPosition can raise actionTriggered again, which would reach the control as another
    // thumb track without the flag.
    FSettingBar = true;
    FBars[Bar]->setValue(FBarPos[Bar]);
    FBars[Bar]->setSliderPosition(FBarPos[Bar]);
    FSettingBar = false;
  }
}

// ---------------------------------------------------------------------------------------------------
// Painting

void TQtControlHost::InvalidateRect(const TRect* Rect, bool Erase) {
  // A null Rect means the whole client area. Areas add up until the next paint, and one request
  // with Erase makes that whole paint erase first.
  const QRect area = Rect != nullptr ? QRect(Rect->Left, Rect->Top, Rect->Width(), Rect->Height()) & ClientQRect()
                                     : ClientQRect();
  if (area.isEmpty()) return;
  FInvalid += area;
  if (Erase) FErase = true;
  QWidget::update(area);
}

void TQtControlHost::PaintControl() {
  // FPainting keeps a paint that is asked for between BeginPaint and EndPaint from starting a
  // second WM_PAINT.
  if (FPainting || FInvalid.isEmpty() || FControl == nullptr) return;
  Deliver(WM_PAINT);
  // A control that did not validate must not be asked again and again.
  FInvalid = QRegion();
  FErase = false;
}

TCanvas& TQtControlHost::BeginPaint(TRect& PaintRect) {
  FPainting = true;
  if (FErase) {
    FErase = false;
    // Sent before the region is taken, so that whatever the erase handler invalidates still
    // belongs to this paint.
    Deliver(WM_ERASEBKGND);
  }
  FPaintRegion = FInvalid & ClientQRect();
  FInvalid = QRegion();
  const QRect bounds = FPaintRegion.boundingRect();
  // Right and Bottom of a TRect lie one past the last pixel, while QRect::right() is the last
  // pixel itself. For left 10 and width 20 this gives 30, where right() would give 29.
  PaintRect = TRect{bounds.left(), bounds.top(), bounds.left() + bounds.width(), bounds.top() + bounds.height()};
  FPaintCanvas->SetClip(FPaintRegion);
  return *FPaintCanvas;
}

void TQtControlHost::EndPaint() {
  FPaintCanvas->ClearClip();
  FPainting = false;
  // A paint started by Update has changed only the image so far; the widget still has to show it.
  if (!FInPaintEvent) QWidget::update(FPaintRegion);
  FPaintRegion = QRegion();
}

std::unique_ptr<TCanvas> TQtControlHost::CreateOffscreenImage(int Width, int Height) {
  // Starting from what the window shows, a paint that leaves a spot undrawn changes nothing there.
  return std::make_unique<TQtImageCanvas>(Width, Height, FPixelsPerInch, &FScreen);
}

// Does nothing for a canvas that is not a TQtImageCanvas. Belongs between BeginPaint and EndPaint,
// because the clip is FPaintRegion, which EndPaint empties.
void TQtControlHost::CopyToScreen(TCanvas& Image, int X, int Y) {
  auto* image = dynamic_cast<TQtImageCanvas*>(&Image);
  if (image == nullptr || FScreen.isNull()) return;
  image->EndBatch();
  QPainter p(&FScreen);
  p.setClipRegion(FPaintRegion);
  // Replaces the pixels instead of blending them with what was there.
  p.setCompositionMode(QPainter::CompositionMode_Source);
  p.drawImage(X, Y, image->Pixels());
}

TCanvas& TQtControlHost::GetWindowCanvas() { return *FWindowCanvas; }

void TQtControlHost::Update() {
  if (FInvalid.isEmpty()) return;
  // Taken first, because PaintControl empties FInvalid. The repaint that follows then has nothing
  // left to ask of the control and just shows the image.
  const QRect area = FInvalid.boundingRect();
  PaintControl();
  if (isVisible() && !FInPaintEvent) repaint(area);
}

void TQtControlHost::ScrollWindow(int DX, int DY) {
  if (DX == 0 && DY == 0) return;
  const QRect client = ClientQRect();
  if (!FScreen.isNull()) {
    // Source and target overlap, so the pixels are drawn from a copy.
    const QImage moved = FScreen.copy();
    QPainter p(&FScreen);
    p.setCompositionMode(QPainter::CompositionMode_Source);
    p.drawImage(DX, DY, moved);
  }
  // Areas still waiting for a paint move along with the pixels they belong to; otherwise the wrong
  // spot would be redrawn.
  FInvalid.translate(DX, DY);
  FInvalid &= client;
  const QRect caret = CaretRect();
  QWidget::scroll(DX, DY, client);
  // The strips uncovered by the move. In a client 300 high, DY = -20 uncovers the 20 rows from 280
  // down. A move larger than the client gives a band reaching beyond it, which InvalidateRect cuts
  // to the whole client.
  QRect bands[2];
  if (DY > 0) bands[0] = QRect(0, 0, client.width(), DY);
  if (DY < 0) bands[0] = QRect(0, client.height() + DY, client.width(), -DY);
  if (DX > 0) bands[1] = QRect(0, 0, DX, client.height());
  if (DX < 0) bands[1] = QRect(client.width() + DX, 0, -DX, client.height());
  for (const QRect& band : bands) {
    if (band.isEmpty()) continue;
    const TRect r{band.left(), band.top(), band.left() + band.width(), band.top() + band.height()};
    InvalidateRect(&r, true);
  }
  // The caret is drawn over the image, so the scroll moved a copy of it too.
  QWidget::update(caret);
  QWidget::update(caret.translated(DX, DY));
}

void TQtControlHost::paintEvent(QPaintEvent* Event) {
  // Moved to a screen of another density.
  if (FScreen.devicePixelRatio() != devicePixelRatioF()) {
    NewScreen();
    InvalidateRect(nullptr, true);
  }
  FInPaintEvent = true;
  // The control draws before the widget's own painter is opened, so the image copied below is up
  // to date.
  PaintControl();
  FInPaintEvent = false;
  QPainter p(this);
  const QRect client = ClientQRect();
  const QRect area = Event->rect();
  const QRect shown = area & client;
  const qreal ratio = FScreen.devicePixelRatio();
  if (!FScreen.isNull() && !shown.isEmpty()) {
    // The target is in widget pixels and the source in the image's device pixels: at a ratio of
    // 1.5, x = 10 reads from 15.
    p.drawImage(QRectF(shown), FScreen,
                QRectF(shown.x() * ratio, shown.y() * ratio, shown.width() * ratio, shown.height() * ratio));
  }
  // The corner between the two bars, and anything beyond the client area not covered by a bar.
  const QRegion outside = QRegion(area) - QRegion(client);
  for (const QRect& r : outside) p.fillRect(r, palette().color(QPalette::Window));
  if (FCaretExists && FCaretHide == 0 && FBlinkOn) {
    p.setClipRect(client);
    // XOR with white inverts what lies beneath, so the caret shows on light and dark backgrounds.
    // FScreen stays untouched, and repainting from it removes the caret.
    p.setCompositionMode(QPainter::RasterOp_SourceXorDestination);
    p.fillRect(CaretRect(), Qt::white);
  }
}

// ---------------------------------------------------------------------------------------------------
// Caret

QRect TQtControlHost::CaretRect() const { return QRect(FCaretPos, QSize(FCaretWidth, FCaretHeight)); }

// Asks for a repaint of the caret's present place. A change of place needs it both before and
// after, so that the old spot is cleaned and the new one drawn.
void TQtControlHost::UpdateCaret() {
  if (FCaretExists) QWidget::update(CaretRect());
}

// Starts again with the caret visible, so that it does not vanish just after a move. The flash
// time covers one on and one off phase, so 1000 ms toggles every 500. A flash time of 0 means no
// timer and a steady caret.
void TQtControlHost::RestartBlink() {
  if (FBlinkTimer != 0) killTimer(FBlinkTimer);
  FBlinkTimer = 0;
  FBlinkOn = true;
  const int flash = QGuiApplication::styleHints()->cursorFlashTime();
  if (FCaretExists && flash > 0) FBlinkTimer = startTimer(std::max(50, flash / 2));
}

void TQtControlHost::CreateCaret(int Width, int Height) {
  DestroyCaret();
  FCaretExists = true;
  FCaretWidth = Width > 0 ? Width : std::max(1, style()->pixelMetric(QStyle::PM_TextCursorWidth, nullptr, this));
  FCaretHeight = std::max(0, Height);
  // A new caret starts hidden and appears with the first ShowCaret.
  FCaretHide = 1;
  RestartBlink();
}

void TQtControlHost::DestroyCaret() {
  if (!FCaretExists) return;
  // Has to come before the flag is cleared, since UpdateCaret does nothing without a caret.
  UpdateCaret();
  FCaretExists = false;
  RestartBlink();
}

void TQtControlHost::SetCaretPos(int X, int Y) {
  if (!FCaretExists) return;
  UpdateCaret();
  FCaretPos = QPoint(X, Y);
  RestartBlink();
  UpdateCaret();
}

void TQtControlHost::ShowCaret() {
  // Hides are counted: after two HideCaret calls the caret returns with the second ShowCaret.
  // Surplus ShowCaret calls are ignored, so they cannot cancel a later hide.
  if (!FCaretExists || FCaretHide == 0) return;
  if (--FCaretHide == 0) {
    RestartBlink();
    UpdateCaret();
  }
}

void TQtControlHost::HideCaret() {
  if (!FCaretExists) return;
  if (FCaretHide++ == 0) UpdateCaret();
}

// ---------------------------------------------------------------------------------------------------
// Timers, cursor, focus, live state

void TQtControlHost::SetTimer(unsigned Id, unsigned Milliseconds) {
  // Setting an Id again replaces its timer. Without this the earlier Qt timer would go on running
  // with no entry to stop it by.
  KillTimer(Id);
  // An interval of 0 becomes 1 ms, and the upper limit keeps the value within an int.
  FTimers[Id] = startTimer(static_cast<int>(std::clamp<unsigned>(Milliseconds, 1, 0x7FFFFFFF)));
}

void TQtControlHost::KillTimer(unsigned Id) {
  const auto it = FTimers.find(Id);
  if (it == FTimers.end()) return;
  killTimer(it->second);
  FTimers.erase(it);
}

void TQtControlHost::timerEvent(QTimerEvent* Event) {
  if (Event->timerId() == FBlinkTimer) {
    FBlinkOn = !FBlinkOn;
    UpdateCaret();
    return;
  }
  for (const auto& timer : FTimers) {
    if (timer.second == Event->timerId()) {
      Deliver(WM_TIMER, timer.first);
      // Must leave the loop at once: the handler may have called SetTimer or KillTimer and changed
      // the map being walked.
      return;
    }
  }
  QWidget::timerEvent(Event);
}

void TQtControlHost::SetCursorShape(TCursor Cursor) { setCursor(QCursor(ToQtCursor(Cursor))); }

TPoint TQtControlHost::GetCursorPos() const {
  const QPoint p = mapFromGlobal(QCursor::pos());
  return TPoint{p.x(), p.y()};
}

TPoint TQtControlHost::ClientToScreen(TPoint Point) const {
  // Client and widget coordinates are the same, because the bars take their space from the right
  // and bottom edges.
  const QPoint p = mapToGlobal(QPoint(Point.X, Point.Y));
  return TPoint{p.x(), p.y()};
}

void TQtControlHost::SetFocus() { setFocus(Qt::OtherFocusReason); }

bool TQtControlHost::IsKeyDown(Word VirtualKey) const {
  // During an input event the state comes from that event, so a handler sees the keys that
  // belonged to it even if they have changed since.
  const Qt::KeyboardModifiers modifiers = FHaveEventState ? FEventModifiers : QGuiApplication::keyboardModifiers();
  const Qt::MouseButtons buttons = FHaveEventState ? FEventButtons : QGuiApplication::mouseButtons();
  switch (VirtualKey) {
    case VK_SHIFT: return modifiers.testFlag(Qt::ShiftModifier);
    case VK_CONTROL: return modifiers.testFlag(Qt::ControlModifier);
    case VK_MENU: return modifiers.testFlag(Qt::AltModifier);
    case VK_LBUTTON: return buttons.testFlag(Qt::LeftButton);
    case VK_RBUTTON: return buttons.testFlag(Qt::RightButton);
    case VK_MBUTTON: return buttons.testFlag(Qt::MiddleButton);
    default: return false;
  }
}

void TQtControlHost::focusInEvent(QFocusEvent*) { Deliver(WM_SETFOCUS); }
void TQtControlHost::focusOutEvent(QFocusEvent*) { Deliver(WM_KILLFOCUS); }

// ---------------------------------------------------------------------------------------------------
// Keyboard and mouse

bool TQtControlHost::event(QEvent* Event) {
  if (Event->type() == QEvent::KeyPress) {
    // Tab would move the focus before keyPressEvent; the control may want it.
    auto* key = static_cast<QKeyEvent*>(Event);
    // Qt reports Shift+Tab as a key of its own, Key_Backtab.
    const bool tab = key->key() == Qt::Key_Tab || key->key() == Qt::Key_Backtab;
    // Tab with Ctrl or Alt, and Tab the control does not want, take Qt's usual way.
    if (tab && !(key->modifiers() & (Qt::ControlModifier | Qt::AltModifier)) && FControl != nullptr &&
        FControl->WantSpecialKey(VK_TAB)) {
      keyPressEvent(key);
      return true;
    }
  }
  return QWidget::event(Event);
}

void TQtControlHost::keyPressEvent(QKeyEvent* Event) {
  const TKeyTranslation key = TranslateKeyPress(Event->key(), Event->modifiers(), Event->text());
  TEventStateScope scope(FHaveEventState, FEventModifiers, FEventButtons, Event->modifiers(),
                         QGuiApplication::mouseButtons());
  // The low bits hold a repeat count of 1; bit 30 says that the key was already down, which is so
  // for an auto-repeat.
  const LPARAM data = 1 | (key.Alt ? KF_ALTDOWN : 0) | (Event->isAutoRepeat() ? (LPARAM{1} << 30) : 0);
  if (key.VirtualKey != 0) Deliver(key.Alt ? WM_SYSKEYDOWN : WM_KEYDOWN, key.VirtualKey, data);
  // The cast keeps characters above 127 positive: the byte 0xE9 arrives as 233, not as a
  // sign-extended value.
  for (char ch : key.Chars) Deliver(key.Alt ? WM_SYSCHAR : WM_CHAR, static_cast<unsigned char>(ch), data);
  // The control hears of what it cannot be given as a byte (an editor beeps).
  if (!key.Alt) {
    for (char32_t code : key.Unstorable) Deliver(WM_UNICHAR, code, data);
  }
  Event->accept();
}

void TQtControlHost::keyReleaseEvent(QKeyEvent* Event) {
  // Auto-repeat comes as repeated key-downs only.
  if (Event->isAutoRepeat()) return;
  const bool alt = Event->modifiers().testFlag(Qt::AltModifier);
  const Word vk = QtKeyToVirtualKey(Event->key(), Event->modifiers(), !Event->text().isEmpty());
  TEventStateScope scope(FHaveEventState, FEventModifiers, FEventButtons, Event->modifiers(),
                         QGuiApplication::mouseButtons());
  if (vk != 0) Deliver(alt ? WM_SYSKEYUP : WM_KEYUP, vk, 1 | (alt ? KF_ALTDOWN : 0));
  Event->accept();
}

// Handles the committed text; the preedit text of an unfinished composition is not looked at. One
// WM_KEYDOWN with VK_PROCESSKEY stands for the whole commit, then the characters follow in typed
// order, those with a negative Ansi as WM_UNICHAR.
void TQtControlHost::inputMethodEvent(QInputMethodEvent* Event) {
  const std::vector<TTypedChar> typed = TypedCharacters(Event->commitString());
  if (!typed.empty()) {
    Deliver(WM_KEYDOWN, VK_PROCESSKEY, 1);
    for (const TTypedChar& ch : typed) {
      if (ch.Ansi >= 0) {
        Deliver(WM_CHAR, static_cast<unsigned char>(ch.Ansi), 1);
      } else {
        Deliver(WM_UNICHAR, ch.Code, 1);
      }
    }
  }
  Event->accept();
}

void TQtControlHost::SendMouse(QMouseEvent* Event, unsigned Msg) {
  TEventStateScope scope(FHaveEventState, FEventModifiers, FEventButtons, Event->modifiers(), Event->buttons());
  const QPoint p = Event->position().toPoint();
  Deliver(Msg, MouseKeys(Event->buttons(), Event->modifiers()), MakeMouseLParam(p.x(), p.y()));
  Event->accept();
}

namespace {
// Message of a button event: Base is the left button's message, Right and Middle follow in steps of 3.
unsigned ButtonMessage(Qt::MouseButton Button, unsigned Base) {
  // From WM_LBUTTONDOWN (0x201) this gives 0x204 for the right and 0x207 for the middle button.
  // The 0 for other buttons makes the handlers send nothing.
  switch (Button) {
    case Qt::LeftButton: return Base;
    case Qt::RightButton: return Base + 3;
    case Qt::MiddleButton: return Base + 6;
    default: return 0;
  }
}
}  // namespace

void TQtControlHost::mousePressEvent(QMouseEvent* Event) {
  if (const unsigned msg = ButtonMessage(Event->button(), WM_LBUTTONDOWN)) SendMouse(Event, msg);
}

// Qt sends this instead of a second press, so a double click reaches the control as down, up,
// double click, up.
void TQtControlHost::mouseDoubleClickEvent(QMouseEvent* Event) {
  if (const unsigned msg = ButtonMessage(Event->button(), WM_LBUTTONDBLCLK)) SendMouse(Event, msg);
}

void TQtControlHost::mouseReleaseEvent(QMouseEvent* Event) {
  if (const unsigned msg = ButtonMessage(Event->button(), WM_LBUTTONUP)) SendMouse(Event, msg);
}

void TQtControlHost::mouseMoveEvent(QMouseEvent* Event) { SendMouse(Event, WM_MOUSEMOVE); }

// Fine-grained devices send small deltas, so the rest below one step is kept for the next event:
// 50 gives one line and leaves 10, and another 50 makes 60, one more line with 20 left.
void TQtControlHost::SendWheelSteps(int Bar, int& Accumulated, int Delta) {
  Accumulated += Delta;
  const unsigned msg = Bar == SB_HORZ ? WM_HSCROLL : WM_VSCROLL;
  bool sent = false;
  while (Accumulated >= kWheelUnitsPerLine || Accumulated <= -kWheelUnitsPerLine) {
    const bool back = Accumulated > 0;  // wheel away from the user: towards the start
    Accumulated += back ? -kWheelUnitsPerLine : kWheelUnitsPerLine;
    const TMessage m = MakeScrollMessage(msg, back ? SB_LINEUP : SB_LINEDOWN);
    Deliver(m.Msg, m.WParam, m.LParam);
    sent = true;
  }
  // One SB_ENDSCROLL closes the whole batch; a delta that was merely stored sends nothing.
  if (sent) {
    const TMessage m = MakeScrollMessage(msg, SB_ENDSCROLL);
    Deliver(m.Msg, m.WParam, m.LParam);
  }
}

void TQtControlHost::wheelEvent(QWheelEvent* Event) {
  QPoint delta = Event->angleDelta();
  // Applies only without a horizontal part, so a delta that is already horizontal is not
  // overwritten.
  if (Event->modifiers().testFlag(Qt::ShiftModifier) && delta.x() == 0) delta = QPoint(delta.y(), 0);
  bool used = false;
  // What counts is that the control asked for the bar, not that it is shown: with a hidden bar the
  // line steps are still sent.
  if (delta.y() != 0 && FBars[SB_VERT] != nullptr) {
    SendWheelSteps(SB_VERT, FWheel[SB_VERT], delta.y());
    used = true;
  }
  if (delta.x() != 0 && FBars[SB_HORZ] != nullptr) {
    SendWheelSteps(SB_HORZ, FWheel[SB_HORZ], delta.x());
    used = true;
  }
  if (used) {
    Event->accept();
  } else {
    // An ignored wheel event goes on to the parent widget, which may scroll instead.
    Event->ignore();
  }
}
