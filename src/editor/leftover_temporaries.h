#pragma once
// Temporary files that a killed save or uudecode left beside a file: a save's "name.$$$" ... "name.$99"
// (TemporaryName) of the file and of its backup, and a decode's ".korvel-uu-XXXXXX" in the directory.
// Only regular files of this user that nothing has written for a while count, so that a save or a
// decode still running in another program is never taken for a leftover.
#include <string>
#include <vector>

#include "platform/types.h"

struct TLeftoverTemporary {
  std::string Path;
  Longint Size = 0;
  Longint ModifiedSeconds = 0;  // since the epoch
};

// Files untouched for at least this long count as left over.
constexpr Longint LeftoverAgeSeconds = 120;

// The leftovers beside Target (a path with its directory), oldest first; Now in seconds since the epoch.
std::vector<TLeftoverTemporary> FindLeftoverTemporaries(const std::string& Target, Longint Now);
// "Leftover temporary files of an interrupted save or uudecode lie beside NAME: ... Delete them?"
std::string LeftoverQuestion(const std::string& Name, const std::vector<TLeftoverTemporary>& Leftovers);
