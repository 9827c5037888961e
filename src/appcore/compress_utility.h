#pragma once
// The external compression utilities: a list sorted by name (compared without regard to ASCII case,
// each name once), each entry a utility with its archive extension and command-line template. The
// template's "&Z" stands for the archive to make, "&F" for the file to compress.
//
// Lists share their utility objects: Assign (and copying) makes a second list that holds the same
// objects, as a dialog's working copy of the main list does. A change through one list never shows in
// another: an object that another list also holds is copied before the change (so that a dialog's
// Cancel keeps the main list as it was), and deleting an entry only lets go of its object, which lives
// on while another list holds it.
#include <memory>
#include <string>
#include <vector>

class TCompressUtility {
 public:
  TCompressUtility() = default;
  TCompressUtility(std::string Ext, std::string CommandLine)
      : Ext(CutExt(std::move(Ext))), CommandLine(std::move(CommandLine)) {}

  // At most MaxExt characters: the extension the utility's archives get, without the dot.
  std::string Ext;
  std::string CommandLine;
  // Runs in a terminal window, for a utility that asks questions; otherwise without one, its output
  // kept for the message when it fails.
  bool Terminal = false;

  static constexpr std::size_t MaxExt = 3;
  static std::string CutExt(std::string Ext) {
    if (Ext.size() > MaxExt) Ext.resize(MaxExt);
    return Ext;
  }
};

class TCompressUtilityList {
 public:
  TCompressUtilityList() = default;
  // Copies share the utility objects (see above).
  TCompressUtilityList(const TCompressUtilityList& Other) = default;
  TCompressUtilityList& operator=(const TCompressUtilityList& Other) = default;
  void Assign(const TCompressUtilityList& Source) { *this = Source; }

  int Count() const { return static_cast<int>(FEntries.size()); }
  // The entry's name; Index in 0 .. Count() - 1, else ERangeError (as for every Index below).
  const std::string& GetName(int Index) const;
  // The index of Name compared without regard to case; -1 when it is not in the list.
  int IndexOf(const std::string& Name) const;

  // Adds a utility and answers its index. When Name is already there (without regard to case), that
  // entry keeps its name and takes Ext (cut to three characters) and CommandLine (and keeps its
  // Terminal choice; a new entry runs without a terminal).
  int AddUtility(const std::string& Name, const std::string& Ext, const std::string& CommandLine);
  // Entry Index takes the given name and values (the Edit of the utilities dialog): the entry is deleted
  // and the utility added again, so a new name that is already there replaces that entry's values.
  // Answers the new index.
  int ReplaceUtility(int Index, const std::string& Name, const std::string& Ext, const std::string& CommandLine);
  void Delete(int Index);
  void Clear() { FEntries.clear(); }

  const std::string& GetExt(int Index) const;
  const std::string& GetCommandLine(int Index) const;
  bool GetTerminal(int Index) const;
  // Stores the first three characters of Value.
  void SetExt(int Index, const std::string& Value);
  void SetCommandLine(int Index, const std::string& Value);
  void SetTerminal(int Index, bool Value);

  // How many other lists hold entry Index's utility object (0 while this list alone holds it).
  int ShareCount(int Index) const;
  // The entry's utility object, to tell shared objects apart.
  const TCompressUtility& Utility(int Index) const;

 private:
  struct TEntry {
    std::string Name;
    std::shared_ptr<TCompressUtility> Object;
  };
  const TEntry& At(int Index) const;
  // The entry's object, copied first when another list holds it too.
  TCompressUtility& Writable(int Index);

  std::vector<TEntry> FEntries;
};

// The built-in utilities, added at start: "lha" (lzh, "lha a /m &Z &F"), "pkzip" (zip, "pkzip &Z &F")
// and "zip" (zip, "zip -j -q &Z &F", the Info-ZIP program of Linux systems).
void AddDefaultCompressUtilities(TCompressUtilityList& List);
