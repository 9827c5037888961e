/*
 * Checks how window messages become calls of a control's virtual handlers, and how a control
 * behaves without a window or after its host has lost it. A probe control records what its
 * handlers receive, and a TTestHost plays the window: it sends keys, characters and mouse events,
 * holds the screen and tracks the invalid region. The probe is created before the host that is
 * attached to it. The last test checks the host's own scrolling.
 */
#include "platform/control.h"

#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "support/test_host.h"

namespace {

// Records what the default message handlers deliver.
class TProbe : public TCustomControl {
 public:
  // One entry for each KeyDown or KeyUp call; Down tells the two apart, so their order can be
  // checked in a single list.
  struct TKey {
    Word Key;
    TShiftState Shift;
    bool Down;
  };
  struct TMouse {
    TMouseButton Button;
    TShiftState Shift;
    int X, Y;
    bool Down;
  };
  std::vector<TKey> Keys;
  std::string Pressed;
  std::vector<TMouse> Buttons;
  std::vector<TPoint> Moves;

 protected:
  void KeyDown(Word& Key, TShiftState Shift) override { Keys.push_back({Key, Shift, true}); }
  void KeyUp(Word& Key, TShiftState Shift) override { Keys.push_back({Key, Shift, false}); }
  void KeyPress(char& Key) override { Pressed += Key; }
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Buttons.push_back({Button, Shift, X, Y, true});
  }
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override {
    Buttons.push_back({Button, Shift, X, Y, false});
  }
  void MouseMove(TShiftState, int X, int Y) override { Moves.push_back({X, Y}); }
};

TEST(CustomControl, KeyMessagesCarryTheLiveModifiersAndAltFromTheKeyData) {
  TProbe probe;
  TTestHost host(probe);
  host.KeyDown(VK_LEFT, {ssShift, ssCtrl});
  // The low word of the key data is the repeat count, here 1; KF_ALTDOWN is the sole source of
  // ssAlt in this message.
  host.Send(WM_SYSKEYDOWN, VK_BACK, 1 | KF_ALTDOWN);  // Alt not live, but in the key data
  host.KeyUp(VK_LEFT);
  ASSERT_EQ(probe.Keys.size(), 3u);
  EXPECT_EQ(probe.Keys[0].Key, VK_LEFT);
  EXPECT_EQ(probe.Keys[0].Shift, (TShiftState{ssShift, ssCtrl}));
  EXPECT_EQ(probe.Keys[1].Shift, TShiftState(ssAlt));
  EXPECT_FALSE(probe.Keys[2].Down);
  // The modifiers given with the first key press do not stick: the release was sent without any,
  // so its state is empty.
  EXPECT_TRUE(probe.Keys[2].Shift.Empty());
}

TEST(CustomControl, CharactersReachKeyPressButSystemCharactersDoNot) {
  TProbe probe;
  TTestHost host(probe);
  host.Char('a');
  host.Char('\xE9');
  host.Char('b', ssAlt);  // WM_SYSCHAR: a menu's business
  EXPECT_EQ(probe.Pressed, "a\xE9");
}

TEST(CustomControl, MouseMessagesGiveButtonKeysAndSignedCoordinatesOutsideTheWindow) {
  TProbe probe;
  TTestHost host(probe, 100, 50);
  host.MouseDown(mbLeft, 10, 20, ssShift);
  host.MouseMove(-15, 300);  // captured drag beyond the window
  host.MouseDown(mbLeft, 10, 20, {}, true);
  host.MouseUp(mbRight, -40000, 5, ssAlt);
  ASSERT_EQ(probe.Buttons.size(), 3u);
  // The pressed button is part of the state: ssLeft is reported although the call passed just
  // ssShift.
  EXPECT_EQ(probe.Buttons[0].Shift, (TShiftState{ssShift, ssLeft}));
  EXPECT_EQ(probe.Buttons[0].X, 10);
  EXPECT_EQ(probe.Buttons[0].Y, 20);
  ASSERT_EQ(probe.Moves.size(), 1u);
  EXPECT_EQ(probe.Moves[0].X, -15);
  // Y lies below the 50-pixel window and X left of it; both arrive unclipped and with their sign.
  EXPECT_EQ(probe.Moves[0].Y, 300);
  EXPECT_TRUE(probe.Buttons[1].Shift.Contains(ssDouble));
  EXPECT_EQ(probe.Buttons[2].Button, mbRight);
  EXPECT_FALSE(probe.Buttons[2].Down);
  EXPECT_EQ(probe.Buttons[2].X, -32768) << "saturated to 16 bits";
  EXPECT_TRUE(probe.Buttons[2].Shift.Contains(ssAlt)) << "Alt is read live";
}

TEST(CustomControl, EveryKeyWithEveryModifierCombinationIsHandled) {
  TProbe probe;
  TTestHost host(probe);
  size_t expected = 0;
  // The three low bits of the counter stand for Shift, Ctrl and Alt, which gives the eight
  // combinations.
  for (unsigned bits = 0; bits < 8; ++bits) {
    TShiftState shift;
    if (bits & 1) shift.Include(ssShift);
    if (bits & 2) shift.Include(ssCtrl);
    if (bits & 4) shift.Include(ssAlt);
    for (int key = 0; key < 256; ++key) {
      host.PressKey(static_cast<Word>(key), shift, key);
      // One press is a KeyDown and a KeyUp, so the whole run must record 8 * 256 * 2 = 4096
      // entries; a key swallowed on the way would show in the total.
      expected += 2;
    }
  }
  EXPECT_EQ(probe.Keys.size(), expected);
}

TEST(CustomControl, WithoutAWindowEverythingIsQuietlyIgnored) {
  TProbe probe;
  EXPECT_FALSE(probe.HandleAllocated());
  EXPECT_EQ(probe.ClientWidth(), 0);
  probe.Invalidate();
  probe.Update();
  probe.SetFocus();
  EXPECT_FALSE(probe.Focused());
  TTextMetric metrics;
  EXPECT_FALSE(probe.Canvas().GetTextMetrics(metrics)) << "no device to measure on";
  EXPECT_EQ(probe.Perform(WM_GETTEXTLENGTH), 0);
}

TEST(CustomControl, TheCanvasLendsItsFontAndBrushToWhateverDeviceItIsBoundTo) {
  TProbe probe;
  TTestHost host(probe);
  probe.Canvas().Font().SetSize(24);  // 16-pixel characters on the test device
  // Two characters of 16 pixels each make 32, so measuring already uses the new font size.
  EXPECT_EQ(probe.Canvas().TextExtent("ab", 2), 32);
  TTestCanvas other;
  {
    // While the binding lives, drawing on the probe's canvas lands on the other device; it must
    // end before the host's screen is used again.
    TCanvasBinding binding(probe.Canvas(), other);
    probe.Canvas().TextOut(0, 0, "x", 1);
  }
  // The size set on the probe's canvas went along to the other device, and the host's own screen
  // saw no drawing.
  EXPECT_EQ(other.Font().GetSize(), 24);
  EXPECT_EQ(other.Calls.size(), 1u);
  EXPECT_TRUE(host.Screen.Calls.empty());
}

TEST(CustomControl, AControlDestroyedBeforeItsHostLeavesTheHostHarmless) {
  TTestApplication application;
  // Held by pointer so that it can die before the host; as plain locals, the host would be
  // destroyed first.
  auto probe = std::make_unique<TProbe>();
  TTestHost host(*probe);
  application.Post(probe.get(), WM_CHAR, 'x');
  probe.reset();
  EXPECT_TRUE(application.Queue.empty()) << "its messages go with it";
  // From here on the host has no control, so keys and resizing must go nowhere instead of reaching
  // the destroyed object.
  host.KeyDown(VK_RETURN);
  host.SetClientSize(10, 10);
  EXPECT_FALSE(host.PaintPending());
}

TEST(TestHost, ScrollingMovesThePixelsAndInvalidatesOnlyTheUncoveredBand) {
  TProbe probe;
  TTestHost host(probe, 80, 64);  // 10 x 4 cells
  // Uses up the paint that is due for a new window, so that the digits written next stay on the
  // screen.
  host.PaintPending();
  for (int r = 0; r < 4; ++r) host.Screen.SetCell(0, r, static_cast<char>('0' + r), false);
  host.InvalidRegion.clear();
  host.ScrollWindow(0, -32);  // two rows up
  // Moving up 32 pixels is two rows of 16: rows 2 and 3 land in rows 0 and 1, and the band from 32
  // to 64 is left to be repainted.
  EXPECT_EQ(host.Screen.Row(0), "2");
  EXPECT_EQ(host.Screen.Row(1), "3");
  EXPECT_EQ(host.Screen.Row(2), "");
  ASSERT_EQ(host.InvalidRegion.size(), 1u);
  EXPECT_EQ(host.InvalidRegion[0], (TRect{0, 32, 80, 64}));
  EXPECT_TRUE(host.ErasePending);
}

}  // namespace
