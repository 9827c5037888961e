/*
 * Checks the sorted utility list and the way copies of it share their entries. Assign and the copy
 * constructor let two lists hold the same TCompressUtility objects, with ShareCount telling how
 * many further holders there are. A change through one list must not show in the other, so a
 * shared entry has to be replaced and not altered in place. Names are unique without regard to
 * case, and each change may move the indexes.
 */
#include "appcore/compress_utility.h"

#include <gtest/gtest.h>

#include "platform/exceptions.h"

namespace {

std::vector<std::string> Names(const TCompressUtilityList& List) {
  std::vector<std::string> names;
  for (int i = 0; i < List.Count(); ++i) names.push_back(List.GetName(i));
  return names;
}

TCompressUtilityList Defaults() {
  TCompressUtilityList list;
  AddDefaultCompressUtilities(list);
  return list;
}

TEST(CompressUtilityListTest, DefaultsSortedByName) {
  const TCompressUtilityList list = Defaults();
  ASSERT_EQ(Names(list), (std::vector<std::string>{"lha", "pkzip", "zip"}));
  EXPECT_EQ(list.GetExt(0), "lzh");
  EXPECT_EQ(list.GetCommandLine(0), "lha a /m &Z &F");
  EXPECT_EQ(list.GetExt(1), "zip");
  EXPECT_EQ(list.GetCommandLine(1), "pkzip &Z &F");
  EXPECT_EQ(list.GetExt(2), "zip");
  EXPECT_EQ(list.GetCommandLine(2), "zip -j -q &Z &F");
}

TEST(CompressUtilityListTest, ANameDifferingInCaseReplacesTheEntry) {
  TCompressUtilityList list = Defaults();
  // The result is the index of the existing entry, which keeps its spelling "pkzip" while
  // extension and command change.
  EXPECT_EQ(list.AddUtility("PKZIP", "pkzz", "pkzip -a &Z &F"), 1);
  EXPECT_EQ(Names(list), (std::vector<std::string>{"lha", "pkzip", "zip"}));
  EXPECT_EQ(list.GetExt(1), "pkz");  // cut to three characters
  EXPECT_EQ(list.GetCommandLine(1), "pkzip -a &Z &F");
  EXPECT_EQ(list.IndexOf("Zip"), 2);
  EXPECT_EQ(list.IndexOf("zipx"), -1);
  EXPECT_EQ(list.AddUtility("Arj", "arj", "arj a &Z &F"), 0);  // sorted without regard to case
  EXPECT_EQ(Names(list), (std::vector<std::string>{"Arj", "lha", "pkzip", "zip"}));
}

TEST(CompressUtilityListTest, CancelledCopyKeepsTheMainListAndItsObjects) {
  TCompressUtilityList main = Defaults();
  // The address is kept to prove later that the main list still holds the very same object, not an
  // equal one.
  const TCompressUtility* lha = &main.Utility(0);
  {
    TCompressUtilityList dialog;
    dialog.Assign(main);
    EXPECT_EQ(main.ShareCount(0), 1);
    EXPECT_EQ(&dialog.Utility(0), lha);  // shared, not copied
    dialog.Delete(dialog.IndexOf("lha"));
    dialog.AddUtility("PKZIP", "pk", "changed");                   // an existing name
    // Renaming zip onto an existing name leaves one entry for both. With lha deleted before, pkzip
    // is all that remains.
    dialog.ReplaceUtility(dialog.IndexOf("zip"), "pkzip", "x", "renamed onto pkzip");
    // The entry was already changed through the dialog; the main list must still read "zip"
    // afterwards.
    dialog.SetExt(dialog.IndexOf("pkzip"), "abc");
    EXPECT_EQ(Names(dialog), (std::vector<std::string>{"pkzip"}));
  }  // Cancel: the dialog's list goes
  EXPECT_EQ(Names(main), (std::vector<std::string>{"lha", "pkzip", "zip"}));
  EXPECT_EQ(&main.Utility(0), lha);
  EXPECT_EQ(main.ShareCount(0), 0);
  EXPECT_EQ(main.GetCommandLine(0), "lha a /m &Z &F");
  EXPECT_EQ(main.GetExt(1), "zip");
  EXPECT_EQ(main.GetCommandLine(1), "pkzip &Z &F");
  EXPECT_EQ(main.GetCommandLine(2), "zip -j -q &Z &F");
}

TEST(CompressUtilityListTest, ConfirmedCopyBecomesTheMainList) {
  TCompressUtilityList main = Defaults();
  TCompressUtilityList dialog(main);
  dialog.Delete(0);
  // "7z" sorts before "zip", so the edited entry may land at another index; the returned one is
  // used.
  const int edited = dialog.ReplaceUtility(dialog.IndexOf("pkzip"), "7z", "7z", "7z a &Z &F");
  EXPECT_EQ(dialog.GetName(edited), "7z");
  main.Assign(dialog);
  EXPECT_EQ(Names(main), (std::vector<std::string>{"7z", "zip"}));
  // dialog is still alive here, hence one further holder.
  EXPECT_EQ(main.ShareCount(1), 1);  // the unchanged "zip" object is still the one both hold
}

TEST(CompressUtilityListTest, IndexOutOfRangeRaises) {
  TCompressUtilityList list = Defaults();
  // The valid indexes are 0 to 2, so these are the nearest ones outside on either side.
  for (const int index : {-1, 3}) {
    EXPECT_THROW(list.GetName(index), ERangeError);
    EXPECT_THROW(list.SetExt(index, "x"), ERangeError);
    EXPECT_THROW(list.Delete(index), ERangeError);
  }
  EXPECT_EQ(list.Count(), 3);
}

}  // namespace
