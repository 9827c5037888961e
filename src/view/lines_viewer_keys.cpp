// TLinesViewer: the definable keys and the key-down path through the key manager.
#include <algorithm>
#include <array>
#include <cctype>

#include "view/lines_viewer.h"

namespace {

struct TKeyProperty {
  const char* Name;
  TKeyDefinition Default;
};

constexpr std::array<TKeyProperty, TLinesViewer::KeyPropertyCount> KeyProperties = {{
    {"AltCopyKey", 301},     // Ctrl+Insert
    {"CancelKey", 27},       // Esc
    {"CopyKey", 323},        // Ctrl+C
    {"LeftArrowKey", 37},    // Left
    {"RightArrowKey", 39},   // Right
    {"WordLeftKey", 293},    // Ctrl+Left
    {"WordRightkey", 295},   // Ctrl+Right
    {"LineStartKey", 36},    // Home
    {"LineEndKey", 35},      // End
    {"LineUpKey", 38},       // Up
    {"LineDownKey", 40},     // Down
    {"PageUpKey", 33},       // PgUp
    {"PageDownKey", 34},     // PgDn
    {"TextStartKey", 292},   // Ctrl+Home
    {"TextEndKey", 291},     // Ctrl+End
    {"ScrollUpKey", 294},    // Ctrl+Up
    {"ScrollDownKey", 296},  // Ctrl+Down
    {"BackSpaceKey", 8},     // Backspace
    {"InsertKey", 45},       // Insert
    {"NewLineKey", 13},      // Enter
    {"DeleteLineKey", 345},  // Ctrl+Y
    {"DeleteKey", 46},       // Delete
    {"DeleteWordKey", 340},  // Ctrl+T
    {"CutKey", 344},         // Ctrl+X
    {"AltCutKey", 558},      // Shift+Delete
    {"PasteKey", 342},       // Ctrl+V
    {"AltPasteKey", 557},    // Shift+Insert
    {"DelLineEndKey", 1092}, // quick key, then D
    {"DelLineStartKey", 1107},  // quick key, then S
    {"UndoKey", 2056},       // Alt+Backspace
    {"RedoKey", 338},        // Ctrl+R
}};

bool SameNameIgnoringCase(const std::string& A, const char* B) {
  const std::string b(B);
  return A.size() == b.size() && std::equal(A.begin(), A.end(), b.begin(), [](char x, char y) {
           return std::tolower(static_cast<unsigned char>(x)) == std::tolower(static_cast<unsigned char>(y));
         });
}

}  // namespace

TKeyDefinition TLinesViewer::DefaultKey(int Index) {
  if (Index < 0 || Index >= KeyPropertyCount) return 0;
  return KeyProperties[static_cast<size_t>(Index)].Default;
}

std::string TLinesViewer::KeyPropertyName(int Index) {
  if (Index < 0 || Index >= KeyPropertyCount) return {};
  return KeyProperties[static_cast<size_t>(Index)].Name;
}

int TLinesViewer::KeyPropertyIndex(const std::string& Name) {
  for (int i = 0; i < KeyPropertyCount; ++i) {
    if (SameNameIgnoringCase(Name, KeyProperties[static_cast<size_t>(i)].Name)) return i;
  }
  return -1;
}

TKeyDefinition TLinesViewer::GetKey(int Index) const {
  if (Index < 0 || static_cast<size_t>(Index) >= FKeyList.size()) return 0;
  return FKeyList[static_cast<size_t>(Index)];
}

void TLinesViewer::SetKey(int Index, TKeyDefinition Value) {
  if (Index < 0) return;
  const size_t index = static_cast<size_t>(Index);
  // Whatever command holds the old code at this moment loses it.
  if (index < FKeyList.size() && FKeyList[index] != 0) FKeyManager->DefineKey(FKeyList[index], nullptr);
  // Index and position agree even when an index is set before the ones below it.
  if (index >= FKeyList.size()) FKeyList.resize(index + 1, 0);
  FKeyList[index] = Value;
  // 0 is "no key"; bound, it would run the command on key-downs the host cannot name.
  if (Value != 0) FKeyManager->DefineKey(Value, GetKeyHandler(Index));
}

void TLinesViewer::SetQuickKey(TKeyDefinition Value) {
  FQuickKey = Value;
  FKeyManager->SetQuickKey(Value);
}

TKeyHandler TLinesViewer::GetKeyHandler(int Index) {
  switch (Index) {
    case kiAltCopy:
    case kiCopy: return [this] { CopyToClipboard(); };
    case kiCancel: return [this] { CancelSelection(); };
    case kiLeftArrow: return [this] { CaretLeft(); };
    case kiRightArrow: return [this] { CaretRight(); };
    case kiWordLeft: return [this] { WordLeft(); };
    case kiWordRight: return [this] { WordRight(); };
    case kiLineStart: return [this] { LineStart(); };
    case kiLineEnd: return [this] { LineEnd(); };
    case kiLineUp: return [this] { LineUp(); };
    case kiLineDown: return [this] { LineDown(); };
    case kiPageUp: return [this] { PageUp(); };
    case kiPageDown: return [this] { PageDown(); };
    case kiTextStart: return [this] { TextStart(); };
    case kiTextEnd: return [this] { TextEnd(); };
    case kiScrollUp: return [this] { ScrollUp(); };
    case kiScrollDown: return [this] { ScrollDown(); };
    default: return [this] { UndefinedKey(); };
  }
}

void TLinesViewer::UndefinedKey() { throw EInternalError("Undefined key handler"); }

void TLinesViewer::KeyDown(Word& Key, TShiftState Shift) {
  TFlickerFreeControl::KeyDown(Key, Shift);
  // Should the command fail, its key's character must still not be typed.
  FKeyHandled = true;
  FKeyHandled = FKeyManager->DispatchKey(Key, Shift);
}

void TLinesViewer::KeyUp(Word& Key, TShiftState Shift) {
  TFlickerFreeControl::KeyUp(Key, Shift);
  FKeyHandled = false;
}

void TLinesViewer::WMChar(TMessage& Message) {
  if (FKeyHandled) {
    Message.Result = 0;
    return;
  }
  TFlickerFreeControl::WMChar(Message);
}

void TLinesViewer::WMUniChar(TMessage& Message) {
  if (FKeyHandled) {
    Message.Result = 0;
    return;
  }
  TFlickerFreeControl::WMUniChar(Message);
}

bool TLinesViewer::WantSpecialKey(Word Key) { return Key != VK_TAB || WantTabs; }

void TLinesViewer::WMGetDlgCode(TMessage& Message) {
  TFlickerFreeControl::WMGetDlgCode(Message);
  Message.Result |= DLGC_WANTALLKEYS | DLGC_WANTARROWS;
}
