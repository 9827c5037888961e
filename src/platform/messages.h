#pragma once
// Window messages and virtual-key codes. The editor control is driven by messages with the numbers and
// parameter layouts of the classic 16-bit window system, because its key definitions, its busy-mode
// message filter and its scroll-bar code are written in those terms. Hosts (the Qt widget, the test
// host) translate their events into these records.
#include <cstdint>

#include "platform/types.h"

using WPARAM = std::uintptr_t;
using LPARAM = std::intptr_t;
using LRESULT = std::intptr_t;

// One message as a control receives it. Result is the answer the sender gets back.
struct TMessage {
  unsigned Msg = 0;
  WPARAM WParam = 0;
  LPARAM LParam = 0;
  LRESULT Result = 0;
};

constexpr Word LoWord(std::uintptr_t Value) { return static_cast<Word>(Value & 0xFFFF); }
constexpr Word HiWord(std::uintptr_t Value) { return static_cast<Word>((Value >> 16) & 0xFFFF); }
// Two 16-bit halves; each argument is cut to 16 bits (negative coordinates keep their bit pattern).
constexpr LPARAM MakeLParam(int Low, int High) {
  return static_cast<LPARAM>(static_cast<std::uint32_t>(static_cast<Word>(Low)) |
                             (static_cast<std::uint32_t>(static_cast<Word>(High)) << 16));
}

// Messages.
constexpr unsigned WM_NULL = 0x0000;
constexpr unsigned WM_CREATE = 0x0001;
constexpr unsigned WM_DESTROY = 0x0002;
constexpr unsigned WM_SIZE = 0x0005;            // WParam size kind, LParam (client width, height)
constexpr unsigned WM_SETFOCUS = 0x0007;
constexpr unsigned WM_KILLFOCUS = 0x0008;
constexpr unsigned WM_ENABLE = 0x000A;
constexpr unsigned WM_SETTEXT = 0x000C;         // LParam: const char*, NUL-terminated
constexpr unsigned WM_GETTEXT = 0x000D;         // WParam buffer size, LParam: char* buffer
constexpr unsigned WM_GETTEXTLENGTH = 0x000E;
constexpr unsigned WM_PAINT = 0x000F;
constexpr unsigned WM_CLOSE = 0x0010;
constexpr unsigned WM_QUIT = 0x0012;            // WParam exit code
constexpr unsigned WM_ERASEBKGND = 0x0014;      // Result non-zero: erased
constexpr unsigned WM_SYSCOLORCHANGE = 0x0015;
constexpr unsigned WM_WININICHANGE = 0x001A;
constexpr unsigned WM_CANCELMODE = 0x001F;
constexpr unsigned WM_SETCURSOR = 0x0020;       // LParam low word: hit-test code
constexpr unsigned WM_GETDLGCODE = 0x0087;      // Result: DLGC_ bits
constexpr unsigned WM_NCMOUSEMOVE = 0x00A0;
constexpr unsigned WM_NCLBUTTONDOWN = 0x00A1;   // non-client button messages run 0x00A1 .. 0x00A9
constexpr unsigned WM_NCLBUTTONUP = 0x00A2;
constexpr unsigned WM_NCLBUTTONDBLCLK = 0x00A3;
constexpr unsigned WM_NCRBUTTONDOWN = 0x00A4;
constexpr unsigned WM_NCRBUTTONUP = 0x00A5;
constexpr unsigned WM_NCRBUTTONDBLCLK = 0x00A6;
constexpr unsigned WM_NCMBUTTONDOWN = 0x00A7;
constexpr unsigned WM_NCMBUTTONUP = 0x00A8;
constexpr unsigned WM_NCMBUTTONDBLCLK = 0x00A9;
// Keyboard messages run 0x0100 .. 0x0108. WParam: the virtual-key code (key messages) or the character
// byte (character messages); LParam: repeat count in the low word, KF_ALTDOWN when Alt is held.
constexpr unsigned WM_KEYFIRST = 0x0100;
constexpr unsigned WM_KEYDOWN = 0x0100;
constexpr unsigned WM_KEYUP = 0x0101;
constexpr unsigned WM_CHAR = 0x0102;
constexpr unsigned WM_DEADCHAR = 0x0103;
constexpr unsigned WM_SYSKEYDOWN = 0x0104;      // a key-down while Alt is held (or F10)
constexpr unsigned WM_SYSKEYUP = 0x0105;
constexpr unsigned WM_SYSCHAR = 0x0106;
constexpr unsigned WM_SYSDEADCHAR = 0x0107;
// A typed character that Windows-1252 has no byte for (WM_CHAR carries every other one): WParam its
// Unicode code point. The control decides what to make of it (an editor beeps: the text cannot hold it).
constexpr unsigned WM_UNICHAR = 0x0109;
constexpr unsigned WM_KEYLAST = 0x0109;
constexpr unsigned WM_COMMAND = 0x0111;
constexpr unsigned WM_TIMER = 0x0113;           // WParam timer id
// Scroll messages: WParam the SB_ code, LParam (thumb position, bar control); the bar control is 0 for
// the window's own scroll bars. Use ScrollCode/ScrollThumb/ScrollBarControl to read them.
constexpr unsigned WM_HSCROLL = 0x0114;
constexpr unsigned WM_VSCROLL = 0x0115;
// Client mouse messages: WParam MK_ bits, LParam (x, y) in client pixels, each a signed 16-bit value
// (negative or beyond the client size while the mouse is captured). Buttons run 0x0201 .. 0x0209.
constexpr unsigned WM_MOUSEFIRST = 0x0200;
constexpr unsigned WM_MOUSEMOVE = 0x0200;
constexpr unsigned WM_LBUTTONDOWN = 0x0201;
constexpr unsigned WM_LBUTTONUP = 0x0202;
constexpr unsigned WM_LBUTTONDBLCLK = 0x0203;
constexpr unsigned WM_RBUTTONDOWN = 0x0204;
constexpr unsigned WM_RBUTTONUP = 0x0205;
constexpr unsigned WM_RBUTTONDBLCLK = 0x0206;
constexpr unsigned WM_MBUTTONDOWN = 0x0207;
constexpr unsigned WM_MBUTTONUP = 0x0208;
constexpr unsigned WM_MBUTTONDBLCLK = 0x0209;
constexpr unsigned WM_MOUSELAST = 0x0209;
constexpr unsigned WM_CUT = 0x0300;
constexpr unsigned WM_COPY = 0x0301;
constexpr unsigned WM_PASTE = 0x0302;
constexpr unsigned WM_CLEAR = 0x0303;
constexpr unsigned WM_UNDO = 0x0304;
constexpr unsigned WM_DRAWCLIPBOARD = 0x0308;
constexpr unsigned WM_CHANGECBCHAIN = 0x030D;
constexpr unsigned WM_USER = 0x0400;

// Key data bit of keyboard messages: Alt was held.
constexpr LPARAM KF_ALTDOWN = LPARAM{1} << 29;

// WM_SIZE kinds.
constexpr WPARAM SIZE_RESTORED = 0;

// Hit-test code of WM_SETCURSOR.
constexpr Word HTCLIENT = 1;

// WM_GETDLGCODE answers.
constexpr LRESULT DLGC_WANTARROWS = 0x0001;
constexpr LRESULT DLGC_WANTTAB = 0x0002;
constexpr LRESULT DLGC_WANTALLKEYS = 0x0004;
constexpr LRESULT DLGC_HASSETSEL = 0x0008;
constexpr LRESULT DLGC_WANTCHARS = 0x0080;

// Mouse message key bits (WParam).
constexpr WPARAM MK_LBUTTON = 0x0001;
constexpr WPARAM MK_RBUTTON = 0x0002;
constexpr WPARAM MK_SHIFT = 0x0004;
constexpr WPARAM MK_CONTROL = 0x0008;
constexpr WPARAM MK_MBUTTON = 0x0010;

// Scroll bars and scroll codes.
constexpr int SB_HORZ = 0;
constexpr int SB_VERT = 1;
constexpr int SB_CTL = 2;
constexpr int SB_BOTH = 3;
constexpr Word SB_LINEUP = 0;
constexpr Word SB_LINELEFT = 0;
constexpr Word SB_LINEDOWN = 1;
constexpr Word SB_LINERIGHT = 1;
constexpr Word SB_PAGEUP = 2;
constexpr Word SB_PAGELEFT = 2;
constexpr Word SB_PAGEDOWN = 3;
constexpr Word SB_PAGERIGHT = 3;
constexpr Word SB_THUMBPOSITION = 4;
constexpr Word SB_THUMBTRACK = 5;
constexpr Word SB_TOP = 6;
constexpr Word SB_LEFT = 6;
constexpr Word SB_BOTTOM = 7;
constexpr Word SB_RIGHT = 7;
constexpr Word SB_ENDSCROLL = 8;

inline Word ScrollCode(const TMessage& Message) { return LoWord(Message.WParam); }
// The 16-bit thumb position of SB_THUMBPOSITION and SB_THUMBTRACK.
inline SmallInt ScrollThumb(const TMessage& Message) {
  return static_cast<SmallInt>(LoWord(static_cast<std::uintptr_t>(Message.LParam)));
}
// Non-zero when the message comes from a scroll-bar control rather than the window's own bar.
inline Word ScrollBarControl(const TMessage& Message) {
  return HiWord(static_cast<std::uintptr_t>(Message.LParam));
}
inline TMessage MakeScrollMessage(unsigned Msg, Word Code, int Thumb = 0, Word BarControl = 0) {
  TMessage m;
  m.Msg = Msg;
  m.WParam = Code;
  m.LParam = MakeLParam(Thumb, BarControl);
  return m;
}

// Mouse message coordinates, sign-extended.
inline int MouseX(const TMessage& Message) {
  return static_cast<SmallInt>(LoWord(static_cast<std::uintptr_t>(Message.LParam)));
}
inline int MouseY(const TMessage& Message) {
  return static_cast<SmallInt>(HiWord(static_cast<std::uintptr_t>(Message.LParam)));
}
// A point packed for a mouse message; coordinates are saturated to the signed 16-bit range.
LPARAM MakeMouseLParam(int X, int Y);

// Virtual-key codes.
constexpr Word VK_LBUTTON = 0x01;
constexpr Word VK_RBUTTON = 0x02;
constexpr Word VK_CANCEL = 0x03;
constexpr Word VK_MBUTTON = 0x04;
constexpr Word VK_BACK = 0x08;
constexpr Word VK_TAB = 0x09;
constexpr Word VK_CLEAR = 0x0C;
constexpr Word VK_RETURN = 0x0D;
constexpr Word VK_SHIFT = 0x10;
constexpr Word VK_CONTROL = 0x11;
constexpr Word VK_MENU = 0x12;  // Alt
constexpr Word VK_PAUSE = 0x13;
constexpr Word VK_CAPITAL = 0x14;
constexpr Word VK_ESCAPE = 0x1B;
constexpr Word VK_SPACE = 0x20;
constexpr Word VK_PRIOR = 0x21;  // Page Up
constexpr Word VK_NEXT = 0x22;   // Page Down
constexpr Word VK_END = 0x23;
constexpr Word VK_HOME = 0x24;
constexpr Word VK_LEFT = 0x25;
constexpr Word VK_UP = 0x26;
constexpr Word VK_RIGHT = 0x27;
constexpr Word VK_DOWN = 0x28;
constexpr Word VK_SELECT = 0x29;
constexpr Word VK_PRINT = 0x2A;
constexpr Word VK_EXECUTE = 0x2B;
constexpr Word VK_SNAPSHOT = 0x2C;
constexpr Word VK_INSERT = 0x2D;
constexpr Word VK_DELETE = 0x2E;
constexpr Word VK_HELP = 0x2F;
// Digits '0'..'9' are 0x30..0x39 and letters 'A'..'Z' are 0x41..0x5A: the character is the code.
constexpr Word VK_0 = 0x30;
constexpr Word VK_9 = 0x39;
constexpr Word VK_A = 0x41;
constexpr Word VK_Z = 0x5A;
constexpr Word VK_LWIN = 0x5B;
constexpr Word VK_RWIN = 0x5C;
constexpr Word VK_APPS = 0x5D;
constexpr Word VK_NUMPAD0 = 0x60;  // .. VK_NUMPAD9 = 0x69
constexpr Word VK_NUMPAD9 = 0x69;
constexpr Word VK_MULTIPLY = 0x6A;
constexpr Word VK_ADD = 0x6B;
constexpr Word VK_SEPARATOR = 0x6C;
constexpr Word VK_SUBTRACT = 0x6D;
constexpr Word VK_DECIMAL = 0x6E;
constexpr Word VK_DIVIDE = 0x6F;
constexpr Word VK_F1 = 0x70;
constexpr Word VK_F2 = 0x71;
constexpr Word VK_F3 = 0x72;
constexpr Word VK_F4 = 0x73;
constexpr Word VK_F5 = 0x74;
constexpr Word VK_F6 = 0x75;
constexpr Word VK_F7 = 0x76;
constexpr Word VK_F8 = 0x77;
constexpr Word VK_F9 = 0x78;
constexpr Word VK_F10 = 0x79;
constexpr Word VK_F11 = 0x7A;
constexpr Word VK_F12 = 0x7B;
constexpr Word VK_F24 = 0x87;
constexpr Word VK_NUMLOCK = 0x90;
constexpr Word VK_SCROLL = 0x91;
// Punctuation keys, named by their place on a US keyboard.
constexpr Word VK_OEM_1 = 0xBA;       // ; :
constexpr Word VK_OEM_PLUS = 0xBB;    // = +
constexpr Word VK_OEM_COMMA = 0xBC;   // , <
constexpr Word VK_OEM_MINUS = 0xBD;   // - _
constexpr Word VK_OEM_PERIOD = 0xBE;  // . >
constexpr Word VK_OEM_2 = 0xBF;       // / ?
constexpr Word VK_OEM_3 = 0xC0;       // ` ~
constexpr Word VK_OEM_4 = 0xDB;       // [ {
constexpr Word VK_OEM_5 = 0xDC;       // \ |
constexpr Word VK_OEM_6 = 0xDD;       // ] }
constexpr Word VK_OEM_7 = 0xDE;       // ' "
constexpr Word VK_OEM_8 = 0xDF;       // any other character key
constexpr Word VK_OEM_102 = 0xE2;     // < > of European keyboards
constexpr Word VK_PROCESSKEY = 0xE5;  // text composed by an input method
