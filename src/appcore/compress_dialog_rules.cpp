// The compression utilities dialogs' rules.
#include "appcore/compress_dialog_rules.h"

namespace {

bool IsExtensionChar(unsigned char Ch) {
  // The range from '^' to '{' also takes in '_' and '`'. '|' lies between '{' and '}', which is
  // why '}' is tested by itself. Dots, blanks and bytes above 127 match nothing.
  return Ch == '!' || (Ch >= '#' && Ch <= ')') || Ch == '-' || (Ch >= '0' && Ch <= '9') || Ch == '@' ||
         (Ch >= 'A' && Ch <= 'Z') || (Ch >= '^' && Ch <= '{') || Ch == '}' || Ch == '~';
}

}  // namespace

bool IsValidUtilityExtension(const std::string& Ext) {
  if (Ext.size() > TCompressUtility::MaxExt) return false;
  for (char ch : Ext) {
    if (!IsExtensionChar(static_cast<unsigned char>(ch))) return false;
  }
  return true;
}

std::string CheckUtilityDefinition(const TUtilityDefinition& Definition) {
  return IsValidUtilityExtension(Definition.Extension) ? std::string() : std::string(UtilityExtensionMessage);
}

std::vector<std::string> TCompressDialogRules::Names() const {
  std::vector<std::string> names;
  for (int i = 0; i < FList.Count(); ++i) names.push_back(FList.GetName(i));
  return names;
}

TUtilityDefinition TCompressDialogRules::Definition(int Index) const {
  return {FList.GetName(Index), FList.GetExt(Index), FList.GetCommandLine(Index), FList.GetTerminal(Index)};
}

int TCompressDialogRules::Add(const TUtilityDefinition& Definition) {
  const int index = FList.AddUtility(Definition.Name, Definition.Extension, Definition.CommandLine);
  // Set separately because AddUtility leaves the Terminal choice of an existing entry alone.
  FList.SetTerminal(index, Definition.Terminal);
  return index;
}

int TCompressDialogRules::Edit(int Index, const TUtilityDefinition& Definition) {
  // The entry is sorted in again, so Index may no longer name it: in lha, pkzip, zip, renaming
  // item 0 to "rar" answers 1. Callers must go on with the returned index.
  const int index = FList.ReplaceUtility(Index, Definition.Name, Definition.Extension, Definition.CommandLine);
  FList.SetTerminal(index, Definition.Terminal);
  return index;
}

TCompressUtilityList UtilityListOf(const std::vector<TCompressUtilityEntry>& Entries) {
  TCompressUtilityList list;
  for (const TCompressUtilityEntry& entry : Entries) {
    // Entries whose names differ only in case merge, the last one's values winning, so the list
    // can be shorter than Entries.
    list.SetTerminal(list.AddUtility(entry.Name, entry.Extension, entry.CommandLine), entry.Terminal);
  }
  return list;
}

std::vector<TCompressUtilityEntry> EntriesOf(const TCompressUtilityList& List) {
  std::vector<TCompressUtilityEntry> entries;
  for (int i = 0; i < List.Count(); ++i) {
    entries.push_back({List.GetName(i), List.GetExt(i), List.GetCommandLine(i), List.GetTerminal(i)});
  }
  return entries;
}
