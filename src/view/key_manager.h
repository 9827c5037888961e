#pragma once
// Key definitions and the table that maps them to commands.
//
// A TKeyDefinition packs a virtual-key code (low byte) with modifier bits: kdCtrl, kdShift, kdAlt and
// kdQuick, the last meaning "pressed right after the quick-key prefix" (two-stroke commands such as
// Ctrl+Q, D = 0x444). 0 means no key. Example codes: Ctrl+Insert 0x12D, Shift+Delete 0x22E,
// Alt+Backspace 0x808.
#include <functional>
#include <vector>

#include "platform/control.h"
#include "platform/types.h"

using TKeyDefinition = Word;  // 0 .. 4096

constexpr Word kdKeyCodeMask = 0x00FF;
constexpr Word kdCtrl = 0x0100;
constexpr Word kdShift = 0x0200;
constexpr Word kdQuick = 0x0400;
constexpr Word kdAlt = 0x0800;

// A command run by a key: a parameterless call bound to its object. An empty handler means "unbound".
using TKeyHandler = std::function<void()>;

struct TKeyBinding {
  Word Key = 0;
  TKeyHandler Handler;
};

// The key table: bindings sorted by key code (unsigned, ascending), each code at most once, plus the
// quick-key prefix. A key-down goes through DispatchKey, which adds the modifier bits and runs the bound
// command.
class TKeyManager {
 public:
  // Binary search. On a hit Index is the binding's position and the result is true; on a miss Index is
  // the insertion point (the first binding with a greater key).
  bool FindKey(Word Key, int& Index) const;
  // Replaces whatever is bound to Key by Handler; an empty Handler just unbinds the key.
  void DefineKey(Word Key, TKeyHandler Handler);
  // Makes Key the quick-key prefix: the old prefix (when set) is unbound, Key is bound to the manager's
  // own handler, which only marks the prefix as pending. 0 leaves no prefix (and 0 bound to nothing).
  void SetQuickKey(Word Key);
  Word GetQuickKey() const { return FQuickKey; }
  bool QuickPending() const { return FQuickPending; }

  // Runs the command of one key-down. Key is the virtual-key code (0 .. 255) and Shift the live modifier
  // state. A pending prefix is consumed by this key-down whatever it is (modifier keys included) and
  // adds kdQuick. When the exact code is unbound and Shift or Alt is part of it, the code without them
  // is tried (Shift+Left runs the plain Left command, which reads the live modifiers itself). Returns
  // true when a command ran; an exception of the command passes on. A Key beyond the virtual-key range
  // matches nothing.
  bool DispatchKey(Word Key, TShiftState Shift);

  int Count() const { return static_cast<int>(FBindings.size()); }
  const TKeyBinding& Binding(int Index) const { return FBindings[static_cast<size_t>(Index)]; }

 private:
  bool RunBinding(Word Code);

  std::vector<TKeyBinding> FBindings;
  Word FQuickKey = 0;
  bool FQuickPending = false;
};
