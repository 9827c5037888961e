// The Qt window host: key and mouse input as messages, painting, the caret, scroll bars, timers.
#include "platform/qt/qt_control_host.h"

#include <QCursor>
#include <QInputMethodEvent>
#include <QKeyEvent>
#include <QLineEdit>
#include <QScrollBar>
#include <QWheelEvent>
#include <QtTest/QTest>
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "platform/qt/qt_key_map.h"
#include "view/flicker_free_control.h"
#include "qt_test_application.h"

namespace {

struct TKeyRecord {
  unsigned Msg;
  Word Key;
  TShiftState Shift;
  // Memberwise equality lets a test compare a whole list of key-downs, so an extra or missing
  // message fails as well as a wrong one.
  bool operator==(const TKeyRecord&) const = default;
};

// Records key-downs with their live modifiers, characters, mouse buttons and scroll messages.
class TRecorder : public TCustomControl {
 public:
  std::vector<TKeyRecord> Keys;
  std::string Chars;
  std::string SysChars;
  std::u32string Unstorable;  // WM_UNICHAR
  std::vector<TMessage> Mouse;
  std::vector<TMessage> Scrolls;
  // The answer to WM_GETDLGCODE. Tests change it to decide whether the Tab key belongs to the
  // control.
  LRESULT DlgCode = DLGC_WANTARROWS | DLGC_WANTCHARS;

  void CreateParams(TCreateParams& Params) override {
    TCustomControl::CreateParams(Params);
    // Only the vertical bar is requested, so the host must return null for the horizontal one.
    Params.Style |= WS_VSCROLL;
  }

 protected:
  // Both kinds of key-down go into the same list, and Msg keeps them apart: WM_SYSKEYDOWN is what
  // arrives with Alt held.
  void WMKeyDown(TMessage& m) override { Record(m); }
  void WMSysKeyDown(TMessage& m) override { Record(m); }
  void WMChar(TMessage& m) override { Chars += static_cast<char>(m.WParam); }
  void WMSysChar(TMessage& m) override { SysChars += static_cast<char>(m.WParam); }
  void UnicodeKeyPress(char32_t Code) override { Unstorable += Code; }
  void WMMouseButton(TMessage& m) override { Mouse.push_back(m); }
  // The message is stored and the bar is not moved, so a test can see whether the host moves it by
  // itself.
  void WMVScroll(TMessage& m) override { Scrolls.push_back(m); }
  void WMGetDlgCode(TMessage& m) override { m.Result = DlgCode; }

 private:
  void Record(const TMessage& m) {
    // The modifiers are read while the message is being handled, as they are not part of it. Mouse
    // buttons are taken out so that records differ only by Shift, Ctrl and Alt.
    TShiftState shift = LiveShiftState() - TShiftState{ssLeft, ssRight, ssMiddle};
    Keys.push_back({m.Msg, LoWord(m.WParam), shift});
  }
};

class QtControlHostTest : public ::testing::Test {
 protected:
  QtControlHostTest() {
    TestApplication();
    host = std::make_unique<TQtControlHost>(control);
    host->resize(300, 200);
    host->show();
    host->activateWindow();
    // Keyboard focus needs an active window, so the focus is set only after this wait.
    EXPECT_TRUE(QTest::qWaitForWindowActive(host.get()));
    host->setFocus();
  }

  // The key-downs of one key press, without those of the modifier keys themselves.
  std::vector<TKeyRecord> Press(Qt::Key Key, Qt::KeyboardModifiers Modifiers = Qt::NoModifier) {
    // Only the key list is emptied; Chars and SysChars go on collecting across presses.
    control.Keys.clear();
    QTest::keyClick(host.get(), Key, Modifiers);
    std::vector<TKeyRecord> keys;
    for (const TKeyRecord& k : control.Keys) {
      // QTest also sends presses for the modifiers it holds down, which would put a VK_SHIFT or
      // VK_CONTROL record before the key under test.
      if (k.Key != VK_SHIFT && k.Key != VK_CONTROL && k.Key != VK_MENU) keys.push_back(k);
    }
    return keys;
  }

  // The host refers to the control, so the control is declared first and is destroyed last.
  TRecorder control;
  std::unique_ptr<TQtControlHost> host;
};

TEST_F(QtControlHostTest, KeysArriveWithTheirVirtualKeyCodesAndLiveModifiers) {
  using V = std::vector<TKeyRecord>;
  EXPECT_EQ(Press(Qt::Key_Left, Qt::ShiftModifier), (V{{WM_KEYDOWN, VK_LEFT, ssShift}}));
  EXPECT_EQ(Press(Qt::Key_Q, Qt::ControlModifier), (V{{WM_KEYDOWN, 'Q', ssCtrl}}));
  EXPECT_EQ(Press(Qt::Key_D), (V{{WM_KEYDOWN, 'D', {}}}));
  // Alt alone turns the message into WM_SYSKEYDOWN; with Ctrl or Shift it stays WM_KEYDOWN.
  EXPECT_EQ(Press(Qt::Key_Backspace, Qt::AltModifier), (V{{WM_SYSKEYDOWN, VK_BACK, ssAlt}}));
  EXPECT_EQ(Press(Qt::Key_Insert, Qt::ControlModifier), (V{{WM_KEYDOWN, VK_INSERT, ssCtrl}}));
  EXPECT_EQ(Press(Qt::Key_Delete, Qt::ShiftModifier), (V{{WM_KEYDOWN, VK_DELETE, ssShift}}));
  EXPECT_EQ(Press(Qt::Key_Home, Qt::ControlModifier | Qt::ShiftModifier),
            (V{{WM_KEYDOWN, VK_HOME, {ssCtrl, ssShift}}}));
  EXPECT_EQ(Press(Qt::Key_PageDown), (V{{WM_KEYDOWN, VK_NEXT, {}}}));
  EXPECT_EQ(Press(Qt::Key_F12), (V{{WM_KEYDOWN, VK_F12, {}}}));
  EXPECT_EQ(Press(Qt::Key_Escape), (V{{WM_KEYDOWN, VK_ESCAPE, {}}}));
}

TEST_F(QtControlHostTest, TextArrivesAsWindows1252Characters) {
  QTest::keyClick(host.get(), Qt::Key_Q, Qt::ControlModifier);
  QTest::keyClick(host.get(), Qt::Key_D);
  QTest::keyClick(host.get(), Qt::Key_Return);
  QTest::keyClick(host.get(), Qt::Key_Backspace, Qt::AltModifier);
  // Ctrl+Q gives 0x11, as Q is the 17th letter. The literal is split because "d" is a hex digit
  // and would otherwise be read as part of the escape.
  EXPECT_EQ(control.Chars, std::string("\x11" "d\r"));
  // With Alt held the character comes by WM_SYSCHAR, so the backspace is missing from Chars.
  EXPECT_EQ(control.SysChars, "\b");

  control.Chars.clear();
  // e-acute, the euro sign, l-stroke (which Windows-1252 lacks), one key each.
  for (const char* text : {"\xC3\xA9", "\xE2\x82\xAC", "\xC5\x82"}) {
    // The key is unknown, so the character can come only from the event's text.
    QKeyEvent press(QEvent::KeyPress, Qt::Key_unknown, Qt::NoModifier, QString::fromUtf8(text));
    QApplication::sendEvent(host.get(), &press);
  }
  // Two of the three keys have a Windows-1252 byte, 0xE9 and 0x80; the third must leave no
  // substitute such as a question mark here.
  EXPECT_EQ(control.Chars, std::string("\xE9\x80"));
  EXPECT_EQ(control.Unstorable, U"\u0142") << "a character without a byte is handed on as itself";

  // An input method's text keeps its order.
  control.Chars.clear();
  control.Unstorable.clear();
  QInputMethodEvent composed;
  // The literal is split before "b", which is a hex digit and would extend the escape.
  composed.setCommitString(QString::fromUtf8("a\xD0\xB6" "b"));  // a, Cyrillic zhe, b
  QApplication::sendEvent(host.get(), &composed);
  // One commit string is divided by character: those with a byte go to Chars, the zhe to
  // UnicodeKeyPress.
  EXPECT_EQ(control.Chars, "ab");
  EXPECT_EQ(control.Unstorable, U"\u0436");
}

TEST(QtControlHostFocus, TabReachesTheControlOnlyWhenItWantsTabsElseMovesTheFocus) {
  TestApplication();
  QWidget window;
  TRecorder control;
  auto* host = new TQtControlHost(control, &window);
  auto* next = new QLineEdit(&window);
  next->move(0, 120);
  window.resize(300, 200);
  window.show();
  window.activateWindow();
  ASSERT_TRUE(QTest::qWaitForWindowActive(&window));

  // With DLGC_WANTTAB the Tab arrives both as a key-down and as a character, and the focus stays.
  control.DlgCode = DLGC_WANTARROWS | DLGC_WANTTAB;
  host->setFocus();
  QTest::keyClick(host, Qt::Key_Tab);
  ASSERT_EQ(control.Keys.size(), 1u);
  EXPECT_EQ(control.Keys[0].Key, VK_TAB);
  EXPECT_EQ(control.Chars, "\t");
  EXPECT_TRUE(host->hasFocus());

  control.DlgCode = DLGC_WANTARROWS;
  QTest::keyClick(host, Qt::Key_Tab);
  // The count is still that of the first Tab, so the second one moved the focus without reaching
  // the control.
  EXPECT_EQ(control.Keys.size(), 1u);
  EXPECT_TRUE(next->hasFocus());
}

TEST_F(QtControlHostTest, MouseButtonsArriveWithClientCoordinatesAndKeyBits) {
  QTest::mouseClick(host.get(), Qt::LeftButton, Qt::ShiftModifier, QPoint(10, 20));
  QTest::mouseDClick(host.get(), Qt::LeftButton, Qt::NoModifier, QPoint(10, 20));
  // The single click gives a press and a release, and the double click adds at least one more
  // message.
  ASSERT_GE(control.Mouse.size(), 3u);
  EXPECT_EQ(control.Mouse[0].Msg, WM_LBUTTONDOWN);
  EXPECT_EQ(MouseX(control.Mouse[0]), 10);
  EXPECT_EQ(MouseY(control.Mouse[0]), 20);
  // The button's own bit is already set in its press message. The mask leaves out other bits,
  // which do not matter here.
  EXPECT_EQ(control.Mouse[0].WParam & (MK_SHIFT | MK_LBUTTON), MK_SHIFT | MK_LBUTTON);
  EXPECT_EQ(control.Mouse[1].Msg, WM_LBUTTONUP);
  // A double click may be preceded by an ordinary press and release, so its message is looked for
  // anywhere in the list.
  bool doubleClick = false;
  for (const TMessage& m : control.Mouse) doubleClick = doubleClick || m.Msg == WM_LBUTTONDBLCLK;
  EXPECT_TRUE(doubleClick);
}

TEST_F(QtControlHostTest, TheWindowsOwnBarShowsRangeAndPositionAndReportsTheUser) {
  ASSERT_NE(host->ScrollBar(SB_VERT), nullptr);
  EXPECT_EQ(host->ScrollBar(SB_HORZ), nullptr) << "not asked for";
  // Taken before the bar is shown, for comparison with the narrower client area afterwards.
  const int fullWidth = host->ClientWidth();
  host->SetScrollRange(SB_VERT, 0, 500, false);
  host->SetScrollPos(SB_VERT, 120, true);
  host->ShowScrollBar(SB_VERT, true);
  EXPECT_TRUE(host->ScrollBar(SB_VERT)->isVisible());
  EXPECT_LT(host->ClientWidth(), fullWidth) << "the bar takes its width from the client area";
  EXPECT_EQ(host->ScrollBar(SB_VERT)->value(), 120);

  // This acts as a user's click on the bar's arrow would, through the scroll bar's own action.
  host->ScrollBar(SB_VERT)->triggerAction(QAbstractSlider::SliderSingleStepAdd);
  ASSERT_FALSE(control.Scrolls.empty());
  EXPECT_EQ(ScrollCode(control.Scrolls.front()), SB_LINEDOWN);
  // The recorder answers the message without calling SetScrollPos, so the value must return to 120
  // or never leave it.
  EXPECT_EQ(host->ScrollBar(SB_VERT)->value(), 120) << "only the control moves the bar";
}

TEST_F(QtControlHostTest, TheCaretIsDrawnInvertedWhileShown) {
  // The reference pixel is taken before there is a caret; the point is the caret's top left corner
  // set below.
  const QRgb plain = GrabLogical(*host).pixel(5, 7);
  // A width of 0 is requested, yet the pixel checks below expect a visible caret, so it must be at
  // least one pixel wide.
  host->CreateCaret(0, 16);
  host->SetCaretPos(5, 7);
  EXPECT_EQ(GrabLogical(*host).pixel(5, 7), plain) << "a new caret is hidden";
  host->ShowCaret();
  const QRgb shown = GrabLogical(*host).pixel(5, 7);
  // Inversion maps each channel to 255 minus its value, so a white pixel with 255 becomes 0.
  EXPECT_EQ(qRed(shown), 255 - qRed(plain));
  host->HideCaret();
  EXPECT_EQ(GrabLogical(*host).pixel(5, 7), plain);
  host->DestroyCaret();
}

TEST_F(QtControlHostTest, TimersSendTheirIdUntilKilled) {
  std::vector<WPARAM> ticks;
  struct TTimerProbe : TCustomControl {
    // A local struct cannot use the function's local variables, so it reaches the list through a
    // pointer.
    std::vector<WPARAM>* Ticks = nullptr;
    void WMTimer(TMessage& m) override { Ticks->push_back(m.WParam); }
  } probe;
  probe.Ticks = &ticks;
  // This host is never shown, so the timer has to run without a visible window.
  TQtControlHost window(probe);
  window.SetTimer(7, 5);
  // Two ticks prove that the timer repeats. The limit of 2000 ms leaves ample room for ticks 5 ms
  // apart on a slow machine.
  EXPECT_TRUE(QTest::qWaitFor([&] { return ticks.size() >= 2; }, 2000));
  window.KillTimer(7);
  const size_t count = ticks.size();
  // Waiting also runs the event loop. Six intervals of 5 ms fit in, so a timer still alive would
  // add ticks.
  QTest::qWait(30);
  EXPECT_GE(count, 2u);
  EXPECT_EQ(ticks.size(), count);
  for (WPARAM id : ticks) EXPECT_EQ(id, 7u);
}

TEST_F(QtControlHostTest, TheWheelScrollsThreeLinesPerNotch) {
  // Qt counts the wheel in eighths of a degree, and 120 is one notch of 15 degrees. The negative
  // sign is a turn towards the user, which scrolls down.
  QWheelEvent wheel(QPointF(10, 10), host->mapToGlobal(QPointF(10, 10)), QPoint(), QPoint(0, -120), Qt::NoButton,
                    Qt::NoModifier, Qt::NoScrollPhase, false);
  QApplication::sendEvent(host.get(), &wheel);
  std::vector<Word> codes;
  for (const TMessage& m : control.Scrolls) codes.push_back(ScrollCode(m));
  // The end message comes once after the three lines, not after each of them.
  EXPECT_EQ(codes, (std::vector<Word>{SB_LINEDOWN, SB_LINEDOWN, SB_LINEDOWN, SB_ENDSCROLL}));
}

// Rows of 16 pixels, each in a colour of its own line number.
class TStripes : public TFlickerFreeControl {
 public:
  int Top = 0;
  std::vector<TRect> Painted;
  static TColor LineColor(int Line) { return RGB(Line * 20 % 256, 255 - Line * 20 % 256, Line * 50 % 256); }

 protected:
  void PaintRect(const TRect& Rect) override {
    Painted.push_back(Rect);
    // Starts at the row that contains the top edge and stops before the first row at or below the
    // bottom. For 128 to 160 these are rows 8 and 9.
    for (int row = Rect.Top / 16; row * 16 < Rect.Bottom; ++row) {
      Canvas().Brush().Color = LineColor(Top + row);
      Canvas().FillRect(TRect{0, row * 16, ClientWidth(), row * 16 + 16});
    }
  }
};

TEST(QtControlHostScroll, ScrollingMovesThePixelsAndPaintsOnlyTheUncoveredRows) {
  TestApplication();
  TStripes stripes;
  TQtControlHost host(stripes);
  host.resize(100, 160);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  // Finishes the paint still due from showing the window, so that it is not counted after the list
  // is cleared.
  host.Update();
  stripes.Painted.clear();

  // The control changes its first line before scrolling, so the uncovered rows are painted with
  // the new line numbers.
  stripes.Top = 2;
  // Moves the content up by two rows of 16 pixels. The lowest 32 of the 160 pixels become free,
  // which is the rectangle from 128 to 160 expected below.
  host.ScrollWindow(0, -32);
  host.Update();
  ASSERT_EQ(stripes.Painted.size(), 1u);
  EXPECT_EQ(stripes.Painted[0], (TRect{0, 128, 100, 160}));
  const QImage image = GrabLogical(host);
  for (int row = 0; row < 10; ++row) {
    const TColor expected = TStripes::LineColor(2 + row);
    const QRgb pixel = image.pixel(50, row * 16 + 8);
    EXPECT_EQ(RGB(qRed(pixel), qGreen(pixel), qBlue(pixel)), expected) << "row " << row;
  }
}

TEST(QtControlHostWindowCanvas, DrawingOnTheWindowShowsWithoutAPaintOfTheControl) {
  TestApplication();
  TStripes stripes;
  TQtControlHost host(stripes);
  host.resize(100, 160);
  host.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&host));
  host.Update();
  stripes.Painted.clear();
  const QRgb before = GrabLogical(host).pixel(40, 50);
  // The strip from 30 to 50 covers the sampled column 40. The change has to appear in the grabbed
  // image while Painted stays empty.
  host.GetWindowCanvas().InvertRect(TRect{30, 0, 50, 160});
  const QRgb after = GrabLogical(host).pixel(40, 50);
  EXPECT_EQ(qRed(after), 255 - qRed(before));
  EXPECT_TRUE(stripes.Painted.empty());
}

TEST(QtControlHostSize, AZeroSizedWindowTakesEveryRequest) {
  TestApplication();
  TStripes stripes;
  TQtControlHost host(stripes);
  host.resize(0, 0);
  host.show();
  host.InvalidateRect(nullptr, true);
  host.Update();
  host.ScrollWindow(0, 16);
  host.CreateCaret(0, 0);
  host.ShowCaret();
  TTextMetric metrics;
  // Text can be measured even though the window has no area to draw on.
  EXPECT_TRUE(host.GetWindowCanvas().GetTextMetrics(metrics));
  host.GetWindowCanvas().TextOut(-5, -5, "x", 1);
  EXPECT_EQ(host.ClientWidth(), 0);
  // Neither the invalidation nor the scroll may call PaintRect when there is nothing to paint.
  EXPECT_TRUE(stripes.Painted.empty());
}

TEST(QtKeyMap, TranslatesKeysAsTheClassicWindowSystem) {
  struct Case {
    int Key;
    Qt::KeyboardModifiers Modifiers;
    const char* Text;
    Word Vk;
    std::string Chars;
  };
  // Several rows differ only in their modifiers or text. Ctrl+A gives 0x01, but Ctrl+Alt+A keeps
  // the letter. Shift with the exclamation mark leads back to the key '1'. Delete drops the 0x7F
  // that Qt supplies, while Ctrl+Backspace yields 0x7F from an empty text. A key without a
  // counterpart gives the virtual key 0.
  const Case cases[] = {
      {Qt::Key_A, Qt::NoModifier, "a", 'A', "a"},
      {Qt::Key_A, Qt::ShiftModifier, "A", 'A', "A"},
      {Qt::Key_A, Qt::ControlModifier, "\x01", 'A', "\x01"},
      {Qt::Key_A, Qt::ControlModifier | Qt::AltModifier, "a", 'A', "a"},
      {Qt::Key_Exclam, Qt::ShiftModifier, "!", '1', "!"},
      {Qt::Key_5, Qt::KeypadModifier, "5", VK_NUMPAD0 + 5, "5"},
      {Qt::Key_Plus, Qt::KeypadModifier, "+", VK_ADD, "+"},
      {Qt::Key_Enter, Qt::KeypadModifier, "\r", VK_RETURN, "\r"},
      {Qt::Key_Delete, Qt::NoModifier, "\x7f", VK_DELETE, ""},
      {Qt::Key_Backspace, Qt::ControlModifier, "", VK_BACK, "\x7f"},
      {Qt::Key_Tab, Qt::ControlModifier, "", VK_TAB, ""},
      {Qt::Key_Adiaeresis, Qt::NoModifier, "\xC3\xA4", VK_OEM_8, "\xE4"},
      {Qt::Key_VolumeUp, Qt::NoModifier, "", 0, ""},
      {Qt::Key_F1, Qt::AltModifier, "", VK_F1, ""},
  };
  for (const Case& c : cases) {
    const TKeyTranslation t = TranslateKeyPress(c.Key, c.Modifiers, QString::fromUtf8(c.Text));
    // The key code is added in hex so that a failure shows which case it belongs to.
    EXPECT_EQ(t.VirtualKey, c.Vk) << std::hex << c.Key;
    EXPECT_EQ(t.Chars, c.Chars) << std::hex << c.Key;
    EXPECT_TRUE(t.Unstorable.empty()) << std::hex << c.Key;
  }
  // A key of a Cyrillic layout types a character Windows-1252 lacks: a character key, nothing as a byte.
  const TKeyTranslation zhe = TranslateKeyPress(0x416, Qt::NoModifier, QString::fromUtf8("\xD0\xB6"));
  // The key code is the capital zhe, 0x416, while the typed text is the small one, 0x436; the
  // character handed on comes from the text.
  EXPECT_EQ(zhe.VirtualKey, VK_OEM_8);
  EXPECT_EQ(zhe.Chars, "");
  EXPECT_EQ(zhe.Unstorable, U"\u0436");
}

}  // namespace

// The fixture lives in the unnamed namespace above, but its name is still visible in the rest of
// this source file.
TEST_F(QtControlHostTest, ClientPointsMapToTheScreenAndBack) {
  host->move(40, 30);
  // Runs the event loop briefly so that the move can take effect before positions are compared.
  QTest::qWait(10);
  const TPoint screen = host->ClientToScreen(TPoint{12, 7});
  const QPoint expected = host->mapToGlobal(QPoint(12, 7));
  EXPECT_EQ(screen.X, expected.x());
  EXPECT_EQ(screen.Y, expected.y());
  QCursor::setPos(screen.X, screen.Y);
  // The position comes back in client coordinates, so it should equal the point that was mapped to
  // the screen.
  const TPoint back = host->GetCursorPos();
  if (QCursor::pos() == expected) {  // the offscreen platform may not move a pointer
    EXPECT_EQ(back.X, 12);
    EXPECT_EQ(back.Y, 7);
  }
}
