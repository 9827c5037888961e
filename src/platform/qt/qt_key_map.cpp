/*
 * Turns a Qt key press into a virtual-key code and the characters it types. TranslateKeyPress
 * first filters the event text through TypedCharacters, then asks QtKeyToVirtualKey for the code,
 * and that code decides whether the characters are fixed, a control code or the filtered text. The
 * key lookup goes from ranges to tables and ends in a catch-all, so the order of its tests
 * matters. Nothing here keeps state between calls.
 */
#include "platform/qt/qt_key_map.h"

#include <QList>

#include "platform/code_page.h"
#include "platform/messages.h"

namespace {

// One table row. Several Qt keys may share a Vk (Return and Enter both give VK_RETURN), so the
// tables can be searched by Qt key only.
struct TKeyPair {
  int Qt;
  Word Vk;
};

// Keys whose code does not depend on the keypad.
constexpr TKeyPair kFixedKeys[] = {
    {Qt::Key_Backspace, VK_BACK},   {Qt::Key_Tab, VK_TAB},         {Qt::Key_Backtab, VK_TAB},
    {Qt::Key_Return, VK_RETURN},    {Qt::Key_Enter, VK_RETURN},    {Qt::Key_Shift, VK_SHIFT},
    {Qt::Key_Control, VK_CONTROL},  {Qt::Key_Alt, VK_MENU},        {Qt::Key_Pause, VK_PAUSE},
    {Qt::Key_CapsLock, VK_CAPITAL}, {Qt::Key_Escape, VK_ESCAPE},   {Qt::Key_Space, VK_SPACE},
    {Qt::Key_PageUp, VK_PRIOR},     {Qt::Key_PageDown, VK_NEXT},   {Qt::Key_End, VK_END},
    {Qt::Key_Home, VK_HOME},        {Qt::Key_Left, VK_LEFT},       {Qt::Key_Up, VK_UP},
    {Qt::Key_Right, VK_RIGHT},      {Qt::Key_Down, VK_DOWN},       {Qt::Key_Select, VK_SELECT},
    {Qt::Key_Printer, VK_PRINT},    {Qt::Key_Execute, VK_EXECUTE}, {Qt::Key_Print, VK_SNAPSHOT},
    {Qt::Key_Insert, VK_INSERT},    {Qt::Key_Delete, VK_DELETE},   {Qt::Key_Help, VK_HELP},
    {Qt::Key_Clear, VK_CLEAR},      {Qt::Key_Cancel, VK_CANCEL},   {Qt::Key_Meta, VK_LWIN},
    {Qt::Key_Super_L, VK_LWIN},     {Qt::Key_Super_R, VK_RWIN},    {Qt::Key_Menu, VK_APPS},
    {Qt::Key_NumLock, VK_NUMLOCK},  {Qt::Key_ScrollLock, VK_SCROLL},
};

// Punctuation keys by both of their US characters; the shifted digits belong to their digit key.
constexpr TKeyPair kCharacterKeys[] = {
    {Qt::Key_Semicolon, VK_OEM_1},     {Qt::Key_Colon, VK_OEM_1},       {Qt::Key_Equal, VK_OEM_PLUS},
    {Qt::Key_Plus, VK_OEM_PLUS},       {Qt::Key_Comma, VK_OEM_COMMA},   {Qt::Key_Less, VK_OEM_COMMA},
    {Qt::Key_Minus, VK_OEM_MINUS},     {Qt::Key_Underscore, VK_OEM_MINUS}, {Qt::Key_Period, VK_OEM_PERIOD},
    {Qt::Key_Greater, VK_OEM_PERIOD},  {Qt::Key_Slash, VK_OEM_2},       {Qt::Key_Question, VK_OEM_2},
    {Qt::Key_QuoteLeft, VK_OEM_3},     {Qt::Key_AsciiTilde, VK_OEM_3},  {Qt::Key_BracketLeft, VK_OEM_4},
    {Qt::Key_BraceLeft, VK_OEM_4},     {Qt::Key_Backslash, VK_OEM_5},   {Qt::Key_Bar, VK_OEM_5},
    {Qt::Key_BracketRight, VK_OEM_6},  {Qt::Key_BraceRight, VK_OEM_6},  {Qt::Key_Apostrophe, VK_OEM_7},
    {Qt::Key_QuoteDbl, VK_OEM_7},      {Qt::Key_Exclam, '1'},           {Qt::Key_At, '2'},
    {Qt::Key_NumberSign, '3'},         {Qt::Key_Dollar, '4'},           {Qt::Key_Percent, '5'},
    {Qt::Key_AsciiCircum, '6'},        {Qt::Key_Ampersand, '7'},        {Qt::Key_Asterisk, '8'},
    {Qt::Key_ParenLeft, '9'},          {Qt::Key_ParenRight, '0'},
};

// The operator keys of the keypad.
constexpr TKeyPair kKeypadKeys[] = {
    {Qt::Key_Asterisk, VK_MULTIPLY}, {Qt::Key_Plus, VK_ADD},     {Qt::Key_Minus, VK_SUBTRACT},
    {Qt::Key_Slash, VK_DIVIDE},      {Qt::Key_Period, VK_DECIMAL}, {Qt::Key_Comma, VK_DECIMAL},
};

// Returns the first match; 0 can mean "not found" because no table holds a zero code.
template <size_t N>
Word Find(const TKeyPair (&Table)[N], int Key) {
  for (const TKeyPair& pair : Table) {
    if (pair.Qt == Key) return pair.Vk;
  }
  return 0;
}

bool IsLetterKey(Word Vk) { return Vk >= VK_A && Vk <= VK_Z; }

}  // namespace

Word QtKeyToVirtualKey(int Key, Qt::KeyboardModifiers Modifiers, bool HasText) {
  const bool keypad = Modifiers.testFlag(Qt::KeypadModifier);
  if (Key >= Qt::Key_A && Key <= Qt::Key_Z) return static_cast<Word>(VK_A + (Key - Qt::Key_A));
  if (Key >= Qt::Key_0 && Key <= Qt::Key_9) {
    const int digit = Key - Qt::Key_0;
    // Qt reports the same key code for both digit 5 keys; only the keypad modifier separates
    // VK_NUMPAD0 + 5 from VK_0 + 5.
    return static_cast<Word>(keypad ? VK_NUMPAD0 + digit : VK_0 + digit);
  }
  if (Key >= Qt::Key_F1 && Key <= Qt::Key_F24) return static_cast<Word>(VK_F1 + (Key - Qt::Key_F1));
  if (const Word vk = Find(kFixedKeys, Key)) return vk;
  // Must come before the character table, which also lists these keys: '*' is VK_MULTIPLY on the
  // keypad, but the '8' key elsewhere.
  if (keypad) {
    if (const Word vk = Find(kKeypadKeys, Key)) return vk;
  }
  if (const Word vk = Find(kCharacterKeys, Key)) return vk;
  // A character key of another layout (an accented letter, say).
  if (HasText || (Key >= 0x20 && Key <= 0xFF)) return VK_OEM_8;
  return 0;
}

std::vector<TTypedChar> TypedCharacters(const QString& Text) {
  std::vector<TTypedChar> typed;
  // toUcs4 joins surrogate pairs, so a character beyond U+FFFF makes one entry, not two.
  for (char32_t code : Text.toUcs4()) {
    if (code < 0x20 || code == 0x7F) continue;
    typed.push_back(TTypedChar{code, UnicodeToAnsi(code)});
  }
  return typed;
}

std::string UnicodeTextToAnsi(const QString& Text) {
  std::string bytes;
  for (const TTypedChar& ch : TypedCharacters(Text)) {
    if (ch.Ansi >= 0) bytes.push_back(static_cast<char>(ch.Ansi));
  }
  return bytes;
}

TKeyTranslation TranslateKeyPress(int Key, Qt::KeyboardModifiers Modifiers, const QString& Text) {
  TKeyTranslation t;
  t.Shift = Modifiers.testFlag(Qt::ShiftModifier);
  t.Ctrl = Modifiers.testFlag(Qt::ControlModifier);
  t.Alt = Modifiers.testFlag(Qt::AltModifier);
  const std::vector<TTypedChar> typed = TypedCharacters(Text);
  // Only printable characters count as text here, so a key that types just a control character is
  // not taken for a character key on that ground.
  t.VirtualKey = QtKeyToVirtualKey(Key, Modifiers, !typed.empty());
  // These four keys ignore the event's text and return before the Ctrl rule below, which would
  // otherwise leave Ctrl+Enter without its "\n" and Ctrl+Backspace without its 0x7F.
  switch (t.VirtualKey) {
    case VK_BACK: t.Chars = t.Ctrl && !t.Alt ? "\x7f" : "\b"; return t;
    case VK_TAB: t.Chars = t.Ctrl ? "" : "\t"; return t;
    case VK_RETURN: t.Chars = t.Ctrl && !t.Alt ? "\n" : "\r"; return t;
    case VK_ESCAPE: t.Chars = "\x1b"; return t;
    default: break;
  }
  // With Alt held as well, the text is used instead, so characters a layout puts on Ctrl+Alt
  // (AltGr) still get typed.
  if (t.Ctrl && !t.Alt) {
    // Ctrl with a letter types its control code; Ctrl with anything else types nothing.
    if (IsLetterKey(t.VirtualKey)) t.Chars = std::string(1, static_cast<char>(t.VirtualKey - VK_A + 1));
    return t;
  }
  // Each list keeps its own order, but the order between them is lost: "aЖb" gives Chars "ab" and
  // Unstorable "Ж".
  for (const TTypedChar& ch : typed) {
    if (ch.Ansi >= 0) {
      t.Chars.push_back(static_cast<char>(ch.Ansi));
    } else {
      t.Unstorable.push_back(ch.Code);
    }
  }
  return t;
}
