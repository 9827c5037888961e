// The two key sets: the classic keys unchanged when common keys are off, the common editing keys of
// Linux desktops when on, both for the menu commands and for the editor's own key table.
#include "appcore/key_sets.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

#include "editor/big_editor.h"
#include "support/test_host.h"

namespace {

using TKeys = std::vector<std::string>;

TEST(KeySetsTest, MenuCommandKeysOfBothSets) {
  struct Case {
    const char* Command;
    const char* TableKey;
    TKeys Classic;
    TKeys Common;
  } cases[] = {
      {"Undo1", "", {"Alt+Backspace"}, {"Ctrl+Z", "Alt+Backspace"}},
      {"Redo1", "Ctrl+R", {"Ctrl+R"}, {"Ctrl+Shift+Z", "Ctrl+Y", "Ctrl+R"}},
      {"SelectAll1", "", {}, {"Ctrl+A"}},
      {"ExitItem", "Alt+X", {"Alt+X"}, {"Ctrl+Q", "Alt+X"}},
      {"ZoomOut1", "Ctrl+Z", {"Ctrl+Z"}, {"Ctrl+-"}},
      {"ZoomIn1", "Ctrl+I", {"Ctrl+I"}, {"Ctrl+I"}},
      {"BlockSelection1", "", {"Ctrl+Shift+B"}, {"Ctrl+Shift+B"}},
      {"Find1", "Ctrl+F", {"Ctrl+F"}, {"Ctrl+F"}},
      {"Replace1", "", {}, {}},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(CommandKeys(c.Command, c.TableKey, false), c.Classic) << c.Command;
    EXPECT_EQ(CommandKeys(c.Command, c.TableKey, true), c.Common) << c.Command;
  }
}

// No two commands share a key in either set (a shared key would run only one of them).
TEST(KeySetsTest, NoKeyIsTakenTwiceInTheCommonSet) {
  const std::vector<std::pair<const char*, const char*>> menu = {
      {"OpenItem", "Ctrl+O"}, {"Merge1", "Ctrl+M"}, {"Save1", "Ctrl+S"},  {"UUDecode1", "Ctrl+U"},
      {"Print1", "Ctrl+P"},   {"ExitItem", "Alt+X"}, {"Undo1", ""},       {"Redo1", "Ctrl+R"},
      {"Cut1", "Ctrl+X"},     {"Copy1", "Ctrl+C"},   {"Paste1", "Ctrl+V"}, {"SelectAll1", ""},
      {"ZoomIn1", "Ctrl+I"},  {"ZoomOut1", "Ctrl+Z"}, {"Find1", "Ctrl+F"}, {"Goto1", "Ctrl+G"},
      {"InsertPageBreak1", "Ctrl+L"}, {"BlockSelection1", ""},
  };
  for (bool common : {false, true}) {
    std::vector<std::string> seen;
    for (const auto& [command, key] : menu) {
      for (const std::string& k : CommandKeys(command, key, common)) {
        EXPECT_EQ(std::count(seen.begin(), seen.end(), k), 0) << k << (common ? " common" : " classic");
        seen.push_back(k);
      }
    }
  }
}

class EditorKeySetTest : public ::testing::Test {
 protected:
  EditorKeySetTest() { editor.Font().SetSize(12); }
  TTestApplication app;
  TBigEditor editor;
  TTestHost host{editor, 640, 400};
};

TEST_F(EditorKeySetTest, TheClassicKeysAreUnchangedAfterASwitchToCommonKeysAndBack) {
  ApplyKeySet(editor, true);
  EXPECT_EQ(editor.GetKey(TLinesViewer::kiUndo), kdCtrl | 'Z');
  EXPECT_EQ(editor.GetKey(TLinesViewer::kiRedo), kdCtrl | kdShift | 'Z');
  EXPECT_EQ(editor.GetKey(TLinesViewer::kiDeleteLine), kdCtrl | kdShift | 'Y');
  EXPECT_EQ(editor.GetQuickKey(), kdCtrl | 'K');
  ApplyKeySet(editor, false);
  for (int i = 0; i < TLinesViewer::KeyPropertyCount; ++i) {
    EXPECT_EQ(editor.GetKey(i), TLinesViewer::DefaultKey(i)) << TLinesViewer::KeyPropertyName(i);
  }
  EXPECT_EQ(editor.GetQuickKey(), TLinesViewer::DefaultQuickKey);
  // Every classic key still reaches its command through the key table.
  for (int i = 0; i < TLinesViewer::KeyPropertyCount; ++i) {
    int index = 0;
    EXPECT_TRUE(editor.KeyManager().FindKey(TLinesViewer::DefaultKey(i), index)) << TLinesViewer::KeyPropertyName(i);
  }
}

}  // namespace
