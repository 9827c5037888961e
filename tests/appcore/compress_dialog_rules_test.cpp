/*
 * Tests the rules for editing the list of compress utilities: which definitions are accepted, and
 * how the dialog's working list relates to the main list. Load fills the working list, Add, Edit
 * and Delete change only that, and Confirm carries the result to the main list. Both lists are
 * kept sorted by name without regard to case, so an index is valid only until the next change.
 */
#include "appcore/compress_dialog_rules.h"

#include <gtest/gtest.h>

namespace {

// Added as pkzip, lha but listed as lha (0), pkzip (1), which the indexes in the tests rely on.
TCompressUtilityList MainList() {
  TCompressUtilityList list;
  list.AddUtility("pkzip", "zip", "pkzip &Z &F");
  list.AddUtility("lha", "lzh", "lha a /m &Z &F");
  return list;
}

TEST(CompressDialogRulesTest, ExtensionCheck) {
  const struct {
    const char* ext;
    bool valid;
  } cases[] = {
      {"", true},     {"z1", true},   {"ZIP", true},  {"!#)", true},  {"-@^", true}, {"{}~", true},
      {"a?", false},  {"zipx", false}, {"a.b", false}, {"a b", false}, {"\"", false}, {"*", false},
      {"|", false},   {"/", false},   {"\\", false}, {"\xe9", false},
  };
  for (const auto& c : cases) {
    EXPECT_EQ(IsValidUtilityExtension(c.ext), c.valid) << c.ext;
    // An empty string from CheckUtilityDefinition means accepted; otherwise it is the message to
    // show.
    EXPECT_EQ(CheckUtilityDefinition({"name", c.ext, "cmd &Z &F"}).empty(), c.valid) << c.ext;
  }
  EXPECT_EQ(CheckUtilityDefinition({"n", "a?", ""}), UtilityExtensionMessage);
  // A template without its placeholders is accepted here and refused when it is used.
  EXPECT_EQ(CheckUtilityDefinition({"n", "zip", "zip"}), "");
}

TEST(CompressDialogRulesTest, CancelAfterDeletingKeepsTheMainList) {
  TCompressUtilityList main = MainList();
  {
    TCompressDialogRules dialog;
    dialog.Load(main);
    EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"lha", "pkzip"}));
    dialog.Delete(0);
    // Index 0 is pkzip now, since lha was deleted just before.
    dialog.Edit(0, {"pkzip", "pkz", "pkzip -a &Z &F"});
    EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"pkzip"}));
  }  // Cancel: the dialog's list goes, the main list's objects stay
  ASSERT_EQ(main.Count(), 2);
  EXPECT_EQ(main.GetName(0), "lha");
  EXPECT_EQ(main.GetCommandLine(0), "lha a /m &Z &F");
  EXPECT_EQ(main.GetExt(1), "zip");
  // With the dialog destroyed, no other list shares the entry any more.
  EXPECT_EQ(main.ShareCount(0), 0);
}

TEST(CompressDialogRulesTest, AddEditDeleteAndConfirm) {
  TCompressUtilityList main = MainList();
  TCompressDialogRules dialog;
  dialog.Load(main);
  // A name that is there without regard to case changes that entry.
  EXPECT_EQ(dialog.Add({"PKZIP", "pk", "pkzip -r &Z &F"}), 1);
  EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"lha", "pkzip"}));
  EXPECT_EQ(dialog.Add({"arj", "arj", "arj a &Z &F"}), 0);
  // Adding arj at 0 has moved lha to 1 and pkzip to 2.
  EXPECT_EQ(dialog.Definition(2).CommandLine, "pkzip -r &Z &F");
  const int edited = dialog.Edit(1, {"lharc", "lzh", "lha a &Z &F"});
  EXPECT_EQ(dialog.Names(), (std::vector<std::string>{"arj", "lharc", "pkzip"}));
  EXPECT_EQ(edited, 1);
  EXPECT_TRUE(TCompressDialogRules::ItemButtonsEnabled(0));
  EXPECT_FALSE(TCompressDialogRules::ItemButtonsEnabled(-1));
  EXPECT_EQ(main.GetCommandLine(1), "pkzip &Z &F");  // nothing reaches the main list before OK
  dialog.Confirm(main);
  ASSERT_EQ(main.Count(), 3);
  EXPECT_EQ(main.GetName(1), "lharc");
  EXPECT_EQ(main.GetExt(2), "pk");
}

TEST(CompressDialogRulesTest, StoredEntriesRoundTripInListOrder) {
  const std::vector<TCompressUtilityEntry> stored = {{"pkzip", "zip", "pkzip &Z &F"}, {"Arj", "arj", "arj a &Z &F", true}};
  const TCompressUtilityList list = UtilityListOf(stored);
  // The entries come back sorted, Arj before pkzip, and Arj keeps its fourth field, true.
  EXPECT_EQ(EntriesOf(list), (std::vector<TCompressUtilityEntry>{stored[1], stored[0]}));
}

}  // namespace
