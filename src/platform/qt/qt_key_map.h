#pragma once
// Qt key events in the terms of the window layer: the virtual-key code of the key, its modifier state
// and the Windows-1252 characters it types, as the classic window system would deliver them
// (WM_KEYDOWN or WM_SYSKEYDOWN, then WM_CHAR or WM_SYSCHAR).
#include <QString>
#include <Qt>
#include <string>
#include <vector>

#include "platform/types.h"

struct TKeyTranslation {
  Word VirtualKey = 0;  // 0: a key without a code (nothing is sent for it but its characters)
  bool Shift = false;
  bool Ctrl = false;
  bool Alt = false;
  std::string Chars;    // the characters typed, as Windows-1252 bytes
  // The characters typed that Windows-1252 has no byte for (sent as WM_UNICHAR after Chars).
  std::u32string Unstorable;
};

// One printable character of typed text: its Windows-1252 byte, or -1 when it has none.
struct TTypedChar {
  char32_t Code;
  int Ansi;
};

// The virtual-key code of a Qt key; 0 for keys that have none. Keys of a US layout map to the codes of
// their key caps (Shift+1 = '!' is the '1' key); other character keys give VK_OEM_8.
Word QtKeyToVirtualKey(int Key, Qt::KeyboardModifiers Modifiers, bool HasText);

// One key press: its code, modifiers and characters. Backspace, Tab, Enter and Esc type 8, 9, 13 and
// 27; Ctrl with a letter types its control code (Ctrl+A = 1) unless Alt is held too; other characters
// come from Text; those Windows-1252 lacks go to Unstorable, and control characters of other keys
// are dropped.
TKeyTranslation TranslateKeyPress(int Key, Qt::KeyboardModifiers Modifiers, const QString& Text);

// The printable characters of typed text (control characters left out), in order.
std::vector<TTypedChar> TypedCharacters(const QString& Text);

// Text from an input method (or any Unicode text) as Windows-1252 bytes; characters without a byte and
// control characters are dropped.
std::string UnicodeTextToAnsi(const QString& Text);
