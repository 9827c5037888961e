#pragma once
// What the Compression Utilities and Define Compression Utility dialogs decide, without Qt.
//
// The utilities dialog works on a copy of the main window's list (TCompressUtilityList shares the
// utility objects and copies one before changing it), so Cancel leaves the main list as it was, and
// only Confirm hands the edited list back.
#include <string>
#include <vector>

#include "appcore/compress_utility.h"
#include "appcore/korvel_settings.h"

inline constexpr const char* UtilityExtensionMessage =
    "Extension limited to three Characters and restricted to those characters permitted for a filename";

// Whether Ext may be a utility's archive extension: empty, or at most three characters each of "!",
// "#" .. ")", "-", the digits, "@", the capital letters, "^" .. "{" (the small letters among them),
// "}" and "~".
bool IsValidUtilityExtension(const std::string& Ext);

// The three edits of the Define Compression Utility dialog.
struct TUtilityDefinition {
  std::string Name;
  std::string Extension;
  std::string CommandLine;
  bool Terminal = false;  // "Run in a terminal window"
};

// The check when the Define dialog closes with OK: empty when it may close, else the message to show
// (the dialog stays open). Name and command line are taken as typed; a template without "&Z" or "&F"
// is reported when it is used ("Error compressing NAME").
std::string CheckUtilityDefinition(const TUtilityDefinition& Definition);

class TCompressDialogRules {
 public:
  // The dialog's own list becomes a copy of Main (the Tools command's start).
  void Load(const TCompressUtilityList& Main) { FList.Assign(Main); }
  // Main takes the dialog's list (the Tools command after OK).
  void Confirm(TCompressUtilityList& Main) const { Main.Assign(FList); }
  const TCompressUtilityList& List() const { return FList; }

  // The names for the list box, in the list's order.
  std::vector<std::string> Names() const;
  // Edit and Delete act on a selected item only.
  static bool ItemButtonsEnabled(int Selected) { return Selected >= 0; }

  // The Define dialog's values for Add (all empty) and for Edit of item Index.
  static TUtilityDefinition EmptyDefinition() { return {}; }
  TUtilityDefinition Definition(int Index) const;

  // Add after a confirmed Define dialog; answers the entry's index (an existing name, without regard
  // to case, takes the new values).
  int Add(const TUtilityDefinition& Definition);
  // Edit of item Index after a confirmed Define dialog: the entry is replaced by the edited values;
  // answers their index.
  int Edit(int Index, const TUtilityDefinition& Definition);
  void Delete(int Index) { FList.Delete(Index); }

 private:
  TCompressUtilityList FList;
};

// The utility list of the stored entries, and the entries of a list (in the list's sorted order, so
// that the stored index of the last utility used keeps naming the same one).
TCompressUtilityList UtilityListOf(const std::vector<TCompressUtilityEntry>& Entries);
std::vector<TCompressUtilityEntry> EntriesOf(const TCompressUtilityList& List);
