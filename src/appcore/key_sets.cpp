/*
 * Switches the program between its classic and its common keys in two places: the key texts shown
 * for menu commands, looked up by command name, and the key codes bound in the editor. CommandKeys
 * serves the first from a constant table, ApplyKeySet the second from codes of its own. Neither
 * reads the other, so a changed undo or redo key may need an edit in both.
 */
#include "appcore/key_sets.h"

#include <algorithm>
#include <array>

#include "view/lines_viewer.h"

namespace {

struct TCommandKeySet {
  const char* Command;
  std::vector<std::string> Classic;  // empty: the menu table's key
  std::vector<std::string> Common;
};

const std::array<TCommandKeySet, 6>& CommandKeyTable() {
  static const std::array<TCommandKeySet, 6> table = {{
      {"Undo1", {"Alt+Backspace"}, {"Ctrl+Z", "Alt+Backspace"}},
      {"Redo1", {}, {"Ctrl+Shift+Z", "Ctrl+Y", "Ctrl+R"}},
      {"SelectAll1", {}, {"Ctrl+A"}},
      {"ExitItem", {}, {"Ctrl+Q", "Alt+X"}},
      {"ZoomOut1", {}, {"Ctrl+-"}},
      {"BlockSelection1", {"Ctrl+Shift+B"}, {"Ctrl+Shift+B"}},
  }};
  return table;
}

constexpr TKeyDefinition Ctrl(char Letter) { return static_cast<TKeyDefinition>(kdCtrl | Letter); }
constexpr TKeyDefinition CtrlShift(char Letter) { return static_cast<TKeyDefinition>(kdCtrl | kdShift | Letter); }

}  // namespace

std::vector<std::string> CommandKeys(const std::string& Command, const std::string& Classic, bool CommonKeys) {
  const auto& table = CommandKeyTable();
  const auto entry = std::find_if(table.begin(), table.end(), [&](const TCommandKeySet& e) { return Command == e.Command; });
  if (entry != table.end()) {
    // A listed command answers from its own row and the key passed in is ignored: Redo1 gives
    // three keys here, Ctrl+Shift+Z first.
    if (CommonKeys) return entry->Common;
    // In the classic set Undo1 gives Alt+Backspace, while Redo1, whose list is empty, falls
    // through to the key passed in, as a command outside the table does in both sets.
    if (!entry->Classic.empty()) return entry->Classic;
  }
  // Without this test a command with no key would get a list holding one empty text instead of an
  // empty list.
  if (Classic.empty()) return {};
  return {Classic};
}

void ApplyKeySet(TLinesViewer& Editor, bool CommonKeys) {
  // Keys are unbound before any is rebound, so that a key moving from one command to another (Ctrl+Y)
  // is never taken away from its new command by the old one's change.
  for (int index : {TLinesViewer::kiUndo, TLinesViewer::kiRedo, TLinesViewer::kiDeleteLine}) Editor.SetKey(index, 0);
  if (CommonKeys) {
    Editor.SetQuickKey(Ctrl('K'));
    Editor.SetKey(TLinesViewer::kiUndo, Ctrl('Z'));
    Editor.SetKey(TLinesViewer::kiRedo, CtrlShift('Z'));
    Editor.SetKey(TLinesViewer::kiDeleteLine, CtrlShift('Y'));
  } else {
    Editor.SetQuickKey(TLinesViewer::DefaultQuickKey);
    for (int index : {TLinesViewer::kiUndo, TLinesViewer::kiRedo, TLinesViewer::kiDeleteLine}) {
      Editor.SetKey(index, TLinesViewer::DefaultKey(index));
    }
  }
}
