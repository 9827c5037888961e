/*
 * Keeps the utilities in a vector sorted by name, with lookup and insertion using the same
 * comparison so that binary search stays valid. Index access is checked through At, and the
 * setters reach an object through Writable, which first detaches it from other lists. Adding or
 * deleting an entry shifts the indices behind it, so an index held across such a call may name
 * another utility.
 */
#include "appcore/compress_utility.h"

#include <algorithm>

#include "platform/exceptions.h"

namespace {

char AsciiLower(char C) { return C >= 'A' && C <= 'Z' ? static_cast<char>(C - 'A' + 'a') : C; }

// <0, 0, >0 as A sorts before, with or after B without regard to ASCII case.
int CompareText(const std::string& A, const std::string& B) {
  const std::size_t n = std::min(A.size(), B.size());
  for (std::size_t i = 0; i < n; ++i) {
    // Compared as unsigned, so bytes above 127 sort after ASCII whether or not char is signed.
    const auto a = static_cast<unsigned char>(AsciiLower(A[i]));
    const auto b = static_cast<unsigned char>(AsciiLower(B[i]));
    if (a != b) return a < b ? -1 : 1;
  }
  // With an equal common part the shorter name comes first: "zip" before "zip2".
  return A.size() == B.size() ? 0 : (A.size() < B.size() ? -1 : 1);
}

}  // namespace

const TCompressUtilityList::TEntry& TCompressUtilityList::At(int Index) const {
  if (Index < 0 || Index >= Count()) {
    throw ERangeError("List index out of bounds (" + std::to_string(Index) + ")");
  }
  return FEntries[static_cast<std::size_t>(Index)];
}

TCompressUtility& TCompressUtilityList::Writable(int Index) {
  At(Index);
  auto& object = FEntries[static_cast<std::size_t>(Index)].Object;
  // Only this list's entry moves to the new copy. With a main list and one dialog copy the count
  // is 2; after the first change each list holds its own object, and further changes write in
  // place.
  if (object.use_count() > 1) object = std::make_shared<TCompressUtility>(*object);
  return *object;
}

const std::string& TCompressUtilityList::GetName(int Index) const { return At(Index).Name; }

int TCompressUtilityList::IndexOf(const std::string& Name) const {
  const auto it = std::lower_bound(FEntries.begin(), FEntries.end(), Name,
                                   [](const TEntry& E, const std::string& N) { return CompareText(E.Name, N) < 0; });
  // lower_bound answers the first entry not sorting before Name, which may be a different name,
  // hence the second comparison.
  if (it == FEntries.end() || CompareText(it->Name, Name) != 0) return -1;
  return static_cast<int>(it - FEntries.begin());
}

int TCompressUtilityList::AddUtility(const std::string& Name, const std::string& Ext, const std::string& CommandLine) {
  const int existing = IndexOf(Name);
  if (existing >= 0) {
    SetExt(existing, Ext);
    SetCommandLine(existing, CommandLine);
    return existing;
  }
  // IndexOf answers only -1 for a new name, so the place is searched here: "pkzip" goes between
  // "lha" and "zip", at index 1.
  const auto it = std::lower_bound(FEntries.begin(), FEntries.end(), Name,
                                   [](const TEntry& E, const std::string& N) { return CompareText(E.Name, N) < 0; });
  const auto placed =
      FEntries.insert(it, TEntry{Name, std::make_shared<TCompressUtility>(Ext, CommandLine)});
  return static_cast<int>(placed - FEntries.begin());
}

int TCompressUtilityList::ReplaceUtility(int Index, const std::string& Name, const std::string& Ext,
                                         const std::string& CommandLine) {
  // Deleting first lets a change of case alone take effect, since AddUtility would otherwise find
  // the old entry and keep its spelling. A bad Index throws here, before anything changes. The new
  // object starts with Terminal false.
  Delete(Index);
  return AddUtility(Name, Ext, CommandLine);
}

void TCompressUtilityList::Delete(int Index) {
  At(Index);
  FEntries.erase(FEntries.begin() + Index);
}

const std::string& TCompressUtilityList::GetExt(int Index) const { return At(Index).Object->Ext; }

const std::string& TCompressUtilityList::GetCommandLine(int Index) const { return At(Index).Object->CommandLine; }

void TCompressUtilityList::SetExt(int Index, const std::string& Value) {
  // Assigning Ext bypasses the constructor's cut, so it is repeated here: "jpeg" is stored as
  // "jpe".
  Writable(Index).Ext = TCompressUtility::CutExt(Value);
}

void TCompressUtilityList::SetCommandLine(int Index, const std::string& Value) { Writable(Index).CommandLine = Value; }

bool TCompressUtilityList::GetTerminal(int Index) const { return At(Index).Object->Terminal; }

void TCompressUtilityList::SetTerminal(int Index, bool Value) {
  // An unchanged value is not written, which keeps a shared object shared.
  if (GetTerminal(Index) != Value) Writable(Index).Terminal = Value;
}

// The count includes this list's own reference, which is taken off.
int TCompressUtilityList::ShareCount(int Index) const { return static_cast<int>(At(Index).Object.use_count()) - 1; }

const TCompressUtility& TCompressUtilityList::Utility(int Index) const { return *At(Index).Object; }

// On a list that already holds one of these names, its extension and command line are reset to the
// values here.
void AddDefaultCompressUtilities(TCompressUtilityList& List) {
  List.AddUtility("pkzip", "zip", "pkzip &Z &F");
  List.AddUtility("lha", "lzh", "lha a /m &Z &F");
  List.AddUtility("zip", "zip", "zip -j -q &Z &F");
}
