#include "view/key_manager.h"

#include <gtest/gtest.h>

#include <stdexcept>
#include <string>
#include <vector>

namespace {

// A manager with a few commands bound as the viewer and the editor bind them by default.
class KeyManagerTest : public ::testing::Test {
 protected:
  KeyManagerTest() {
    Bind(VK_LEFT, "CaretLeft");
    Bind(kdCtrl | VK_LEFT, "WordLeft");
    Bind(VK_DELETE, "DeleteChar");
    Bind(kdShift | VK_DELETE, "Cut");
    Bind(kdCtrl | 'X', "Cut");
    Bind(kdAlt | VK_BACK, "Undo");
    Bind(kdQuick | 'D', "DeleteToLineEnd");
    Bind(kdQuick | 'S', "DeleteToLineStart");
    keys.SetQuickKey(kdCtrl | 'Q');
  }

  void Bind(Word Key, const std::string& Name) {
    keys.DefineKey(Key, [this, Name] { ran.push_back(Name); });
  }
  // One key-down; answers the command that ran ("" for none). A command that ran means handled.
  std::string Press(Word Key, TShiftState Shift = {}) {
    ran.clear();
    handled = keys.DispatchKey(Key, Shift);
    if (!ran.empty()) {
      EXPECT_TRUE(handled) << "key " << Key;
    }
    return ran.empty() ? "" : ran.back();
  }

  TKeyManager keys;
  std::vector<std::string> ran;
  bool handled = false;
};

TEST_F(KeyManagerTest, BindingsStaySortedAsUnsignedAndFindKeyGivesTheInsertionPoint) {
  for (int i = 1; i < keys.Count(); ++i) EXPECT_LT(keys.Binding(i - 1).Key, keys.Binding(i).Key);
  int index = -1;
  EXPECT_TRUE(keys.FindKey(kdShift | VK_DELETE, index));
  EXPECT_EQ(keys.Binding(index).Key, kdShift | VK_DELETE);
  EXPECT_FALSE(keys.FindKey(0, index));
  EXPECT_EQ(index, 0);
  EXPECT_FALSE(keys.FindKey(0xFFFF, index));
  EXPECT_EQ(index, keys.Count());
  EXPECT_FALSE(keys.FindKey(VK_LEFT + 1, index));
  EXPECT_EQ(keys.Binding(index - 1).Key, VK_LEFT);
}

TEST_F(KeyManagerTest, DefiningAKeyReplacesItsCommandAndAnEmptyHandlerUnbindsIt) {
  const int count = keys.Count();
  Bind(VK_DELETE, "Other");
  EXPECT_EQ(keys.Count(), count);
  EXPECT_EQ(Press(VK_DELETE), "Other");
  keys.DefineKey(VK_DELETE, nullptr);
  EXPECT_EQ(keys.Count(), count - 1);
  EXPECT_EQ(Press(VK_DELETE), "");
  keys.DefineKey(VK_F1, nullptr);  // unbinding an unbound key changes nothing
  EXPECT_EQ(keys.Count(), count - 1);
}

TEST_F(KeyManagerTest, ModifiersAddTheirBitsAndShiftOrAltFallBackToTheCodeWithoutThem) {
  struct TCase {
    Word Key;
    TShiftState Shift;
    const char* Expected;
  };
  const TCase cases[] = {
      {VK_LEFT, {}, "CaretLeft"},
      {VK_LEFT, ssShift, "CaretLeft"},               // fallback: the command reads Shift itself
      {VK_LEFT, ssAlt, "CaretLeft"},
      {VK_LEFT, {ssCtrl, ssShift}, "WordLeft"},      // Shift stripped, Ctrl kept
      {VK_LEFT, {ssCtrl, ssAlt, ssShift}, "WordLeft"},
      {VK_DELETE, ssShift, "Cut"},                   // its own binding wins over the fallback
      {VK_DELETE, {}, "DeleteChar"},
      {VK_DELETE, ssCtrl, ""},                       // Ctrl is never stripped
      {VK_BACK, ssAlt, "Undo"},
      {VK_BACK, {}, ""},
      {'X', {ssCtrl, ssAlt}, "Cut"},
      {'X', {}, ""},
      {VK_LEFT, {ssLeft, ssDouble}, "CaretLeft"},    // mouse buttons add nothing
      {0x125, {}, ""},                               // beyond the virtual-key byte: never Ctrl+Left
      {0xFFFF, {ssCtrl, ssShift, ssAlt}, ""},
  };
  for (const TCase& c : cases) {
    EXPECT_EQ(Press(c.Key, c.Shift), c.Expected) << "key " << c.Key;
    EXPECT_EQ(handled, *c.Expected != '\0') << "key " << c.Key;
  }
}

TEST_F(KeyManagerTest, QuickKeyPrefixesTheVeryNextKeyDown) {
  struct TCase {
    std::vector<std::pair<Word, TShiftState>> Keys;
    const char* Expected;  // command of the last key-down
  };
  const TCase cases[] = {
      {{{'Q', ssCtrl}, {'D', {}}}, "DeleteToLineEnd"},
      {{{'Q', ssCtrl}, {'S', {}}}, "DeleteToLineStart"},
      {{{'Q', ssCtrl}, {'D', ssCtrl}}, ""},                 // 0x544: matches nothing
      {{{'Q', ssCtrl}, {'D', ssShift}}, "DeleteToLineEnd"},  // Shift falls back, the prefix stays
      {{{'Q', ssCtrl}, {VK_SHIFT, ssShift}, {'S', ssShift}}, ""},  // the Shift key-down took the prefix
      {{{'Q', ssCtrl}, {'Q', ssCtrl}}, ""},                 // 0x551: matches nothing
      {{{'Q', ssCtrl}, {'Q', ssCtrl}, {'D', {}}}, ""},      // and the prefix is gone
      {{{'D', {}}}, ""},
  };
  for (const TCase& c : cases) {
    std::string last;
    for (const auto& [key, shift] : c.Keys) last = Press(key, shift);
    EXPECT_EQ(last, c.Expected) << "sequence of " << c.Keys.size();
    EXPECT_FALSE(keys.QuickPending());
  }
  // The prefix itself is a handled key (its character is suppressed) that runs no command.
  EXPECT_EQ(Press('Q', ssCtrl), "");
  EXPECT_TRUE(handled);
  EXPECT_TRUE(keys.QuickPending());
  EXPECT_EQ(Press('Q', ssCtrl), "");
  EXPECT_FALSE(handled);
}

TEST_F(KeyManagerTest, SettingTheQuickKeyTakesItsCodeOverAndSettingItAgainReleasesIt) {
  keys.SetQuickKey(kdCtrl | 'X');  // was Cut
  EXPECT_EQ(keys.GetQuickKey(), kdCtrl | 'X');
  EXPECT_EQ(Press('Q', ssCtrl), "");
  EXPECT_EQ(Press('X', ssCtrl), "");
  EXPECT_TRUE(keys.QuickPending());
  EXPECT_EQ(Press('D'), "DeleteToLineEnd");
  keys.SetQuickKey(kdCtrl | 'K');
  EXPECT_EQ(Press('X', ssCtrl), "");  // Cut does not get its code back
  EXPECT_FALSE(keys.QuickPending());
  keys.SetQuickKey(0);  // no prefix at all: a key-down the host cannot name arms nothing
  EXPECT_FALSE(keys.DispatchKey(0, {}));
  EXPECT_FALSE(keys.QuickPending());
}

TEST_F(KeyManagerTest, ACommandMayRebindItsOwnKeyAndItsExceptionPassesOn) {
  keys.DefineKey(VK_F2, [this] {
    keys.DefineKey(VK_F2, nullptr);
    ran.push_back("once");
  });
  EXPECT_EQ(Press(VK_F2), "once");
  EXPECT_EQ(Press(VK_F2), "");
  keys.DefineKey(VK_F3, [] { throw std::runtime_error("failed"); });
  EXPECT_THROW(keys.DispatchKey(VK_F3, {}), std::runtime_error);
}

}  // namespace
