#include "view/key_manager.h"

#include <utility>

bool TKeyManager::FindKey(Word Key, int& Index) const {
  int low = 0;
  int high = Count() - 1;
  while (low <= high) {
    const int mid = (low + high) / 2;
    const Word midKey = FBindings[static_cast<size_t>(mid)].Key;
    if (midKey < Key) {
      low = mid + 1;
    } else if (midKey > Key) {
      high = mid - 1;
    } else {
      Index = mid;
      return true;
    }
  }
  Index = low;
  return false;
}

void TKeyManager::DefineKey(Word Key, TKeyHandler Handler) {
  int index = 0;
  if (FindKey(Key, index)) FBindings.erase(FBindings.begin() + index);
  if (Handler) FBindings.insert(FBindings.begin() + index, TKeyBinding{Key, std::move(Handler)});
}

void TKeyManager::SetQuickKey(Word Key) {
  if (FQuickKey != 0) DefineKey(FQuickKey, nullptr);
  FQuickKey = Key;
  // 0 is "no key": binding it would let an unmapped key-down arm the prefix.
  if (Key != 0) DefineKey(Key, [this] { FQuickPending = true; });
}

bool TKeyManager::DispatchKey(Word Key, TShiftState Shift) {
  Word code = Key;
  if (FQuickPending) {
    FQuickPending = false;
    code |= kdQuick;
  }
  // Codes above the byte would alias the modifier bits and run an unrelated command.
  if ((Key & ~kdKeyCodeMask) != 0) return false;
  if (Shift.Contains(ssCtrl)) code |= kdCtrl;
  if (Shift.Contains(ssShift)) code |= kdShift;
  if (Shift.Contains(ssAlt)) code |= kdAlt;
  if (RunBinding(code)) return true;
  if ((code & (kdShift | kdAlt)) != 0) return RunBinding(code & ~(kdShift | kdAlt));
  return false;
}

bool TKeyManager::RunBinding(Word Code) {
  int index = 0;
  if (!FindKey(Code, index)) return false;
  // A copy: the command may rebind keys and so destroy the binding it was called through.
  const TKeyHandler handler = FBindings[static_cast<size_t>(index)].Handler;
  handler();
  return true;
}
