#pragma once
// Finding the program a command line names, as kvrun does it.
#include <optional>
#include <string>
#include <vector>

// Whether Name holds a wildcard ('*' or '?'): such a name is never a program.
bool HasWildcard(const std::string& Name);

// Whether Path names a program that can be started: no wildcard, a regular file (links followed) that
// the user may execute.
bool IsProgramFile(const std::string& Path);

// The first of Directory/Name + each of Suffixes (in that order) that IsProgramFile accepts. An empty
// Directory means the current directory (the candidate is then Name + suffix itself).
std::optional<std::string> FindInDirectory(const std::string& Directory, const std::string& Name,
                                           const std::vector<std::string>& Suffixes);

// The entries of a PATH value, separated by ':', in order; empty entries (which mean the current
// directory) are left out. A null PathValue (PATH unset) has none.
std::vector<std::string> PathEntries(const char* PathValue);

// The program to run for Name. The candidates are Name.com, Name.exe, then Name. With a directory part
// (a '/', as in "./pack"), the first existing candidate, or else Name as given (whose start then
// fails). Without one, the first existing candidate in each PATH entry from left to right, never in the
// current directory (as a POSIX shell searches); nothing when none exists.
std::optional<std::string> FindProgram(const std::string& Name, const char* PathValue);
