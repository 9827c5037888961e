// The Merge File dialog's rules.
#include "appcore/merge_dialog_rules.h"

#include <fnmatch.h>
#include <mntent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <filesystem>
#include <set>

namespace fs = std::filesystem;

namespace {

// Kernel file systems that hold no user files: listing them as drives would only bury the real ones.
const std::set<std::string>& PseudoFileSystems() {
  static const std::set<std::string> types = {
      "autofs", "binfmt_misc", "bpf", "cgroup", "cgroup2", "configfs", "debugfs", "devpts", "devtmpfs", "efivarfs",
      "fusectl", "hugetlbfs", "mqueue", "nsfs", "proc", "pstore", "rpc_pipefs", "securityfs", "selinuxfs",
      "sysfs", "tracefs"};
  return types;
}

bool IsAtOrUnder(const std::string& Path, const std::string& Place) {
  // A compare result of 0 means Path is at least as long as Place, so the index in the last test
  // is in range. That test ends the match at a component: /run/media is under /run, /running is
  // not.
  return Path.compare(0, Place.size(), Place) == 0 && (Path.size() == Place.size() || Path[Place.size()] == '/');
}

// The kernel's own places (devices, its state, shared memory) and the memory file systems that hold
// the system's run-time state hold no files to merge; a stick mounted under /run/media is the user's.
bool IsSystemPlace(const std::string& Point, const std::string& Type) {
  for (const char* place : {"/dev", "/sys", "/proc"}) {
    if (IsAtOrUnder(Point, place)) return true;
  }
  const bool memory = Type == "tmpfs" || Type == "ramfs";
  // Only memory file systems are dropped here; a disk mounted at /run/data stays in the list.
  return memory && IsAtOrUnder(Point, "/run") && !IsAtOrUnder(Point, "/run/media");
}

bool IsDirectory(const std::string& Path) {
  // stat follows symbolic links, so a link to a directory counts as one.
  struct stat st {};
  return !Path.empty() && ::stat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode);
}

std::vector<std::string> SplitMask(const std::string& Mask) {
  std::vector<std::string> patterns;
  std::size_t from = 0;
  // The last pattern sets from to size + 1, which ends the loop. For "*.txt; *.md" (11 characters)
  // the first pass takes 0 to 4, the second takes 6 to 10 and sets from to 12.
  while (from <= Mask.size()) {
    const std::size_t semi = std::min(Mask.find(';', from), Mask.size());
    std::string pattern = Mask.substr(from, semi - from);
    // For a pattern of blanks alone, find_first_not_of gives npos and everything is erased; in the
    // next line npos + 1 wraps to 0, which is valid on the empty string. The pattern is then
    // skipped.
    pattern.erase(0, pattern.find_first_not_of(' '));
    pattern.erase(pattern.find_last_not_of(' ') + 1);
    if (!pattern.empty()) patterns.push_back(pattern);
    from = semi + 1;
  }
  return patterns;
}

template <typename Accept>
std::vector<std::string> ListEntries(const std::string& Directory, Accept accept) {
  std::vector<std::string> names;
  std::error_code error;
  // An unreadable directory sets error before the first pass, so the list is empty. An error while
  // advancing ends the walk and keeps the names found so far.
  for (fs::directory_iterator it(Directory, error), end; !error && it != end; it.increment(error)) {
    const std::string name = it->path().filename().string();
    if (name.empty() || name[0] == '.') continue;
    // Kept apart from error, so that an entry whose type cannot be read, such as a dangling link,
    // is left out without ending the whole listing.
    std::error_code statError;
    if (accept(*it, statError, name)) names.push_back(name);
  }
  // Plain byte order, independent of the locale: "Zebra" comes before "apple".
  std::sort(names.begin(), names.end());
  return names;
}

}  // namespace

std::vector<TFileFilter> ParseFileFilter(const std::string& Text) {
  std::vector<TFileFilter> filters;
  std::size_t from = 0;
  while (from < Text.size()) {
    const std::size_t bar = std::min(Text.find('|', from), Text.size());
    // Each pass takes one caption and one mask. In "All files (*.*)|*.*|Text Files..." bar is 15
    // and maskEnd is 19, so the mask is the three characters from 16 and the next caption starts
    // at 20. A caption with no bar after it gets the mask "*".
    const std::size_t maskEnd = bar < Text.size() ? std::min(Text.find('|', bar + 1), Text.size()) : bar;
    TFileFilter filter;
    filter.Caption = Text.substr(from, bar - from);
    filter.Mask = bar < Text.size() ? Text.substr(bar + 1, maskEnd - bar - 1) : std::string("*");
    filters.push_back(filter);
    from = maskEnd + 1;
  }
  return filters;
}

bool IsFileMask(const std::string& Name) { return Name.find_first_of("*?") != std::string::npos; }

bool MatchesFileMask(const std::string& Name, const std::string& Mask) {
  // A mask that is empty or holds only blanks and semicolons yields no patterns and so matches
  // nothing.
  for (const std::string& pattern : SplitMask(Mask)) {
    // Answered before fnmatch, which would demand a real dot for "*.*" and so miss a name like
    // Makefile.
    if (pattern == "*.*" || pattern == "*") return true;
    if (::fnmatch(pattern.c_str(), Name.c_str(), FNM_CASEFOLD) == 0) return true;
  }
  return false;
}

std::vector<std::string> ListMergeFiles(const std::string& Directory, const std::string& Mask) {
  return ListEntries(Directory, [&](const fs::directory_entry& Entry, std::error_code& Error, const std::string& Name) {
    return Entry.is_regular_file(Error) && MatchesFileMask(Name, Mask);
  });
}

std::vector<std::string> ListSubdirectories(const std::string& Directory) {
  return ListEntries(Directory, [](const fs::directory_entry& Entry, std::error_code& Error, const std::string&) {
    return Entry.is_directory(Error);
  });
}

std::vector<std::string> MountedDrives(const std::string& MountTable) {
  std::set<std::string> points;
  if (FILE* table = ::setmntent(MountTable.c_str(), "r")) {
    mntent entry {};
    // getmntent_r places the strings of entry in this buffer and overwrites them on the next call;
    // points keeps its own copies. The set also merges a mount point that appears twice in the
    // table.
    char buffer[4096];
    while (::getmntent_r(table, &entry, buffer, sizeof buffer) != nullptr) {
      if (PseudoFileSystems().count(entry.mnt_type) != 0) continue;
      if (entry.mnt_dir == nullptr || entry.mnt_dir[0] != '/') continue;
      if (IsSystemPlace(entry.mnt_dir, entry.mnt_type)) continue;
      points.insert(entry.mnt_dir);
    }
    ::endmntent(table);
  }
  // Added unconditionally, so the result is never empty, even when the table could not be opened.
  points.insert("/");
  // "/" sorts first on its own: every other mount point is longer and starts with it.
  return {points.begin(), points.end()};
}

std::string DriveOfDirectory(const std::string& Directory, const std::vector<std::string>& Drives) {
  std::string best = "/";
  for (const std::string& drive : Drives) {
    // The character after the drive must be a slash, so /home does not claim /homework. The drive
    // "/" already ends in one and skips that test. With "/" and "/home" in Drives, /home/docs
    // passes for both and the longer one wins.
    const bool inside = Directory == drive ||
                        (Directory.size() > drive.size() && Directory.compare(0, drive.size(), drive) == 0 &&
                         (drive.back() == '/' || Directory[drive.size()] == '/'));
    if (inside && drive.size() > best.size()) best = drive;
  }
  return best;
}

std::string MergeStartDirectory(const std::string& MergeDir, const std::string& Fallback) {
  return IsDirectory(MergeDir) ? MergeDir : Fallback;
}

std::string DefaultMergeDirectory() {
  const char* home = std::getenv("HOME");
  if (home != nullptr && IsDirectory(home)) return home;
  std::error_code error;
  const fs::path current = fs::current_path(error);
  return error ? std::string("/") : current.string();
}

int InitialCompressorIndex(int Default, int Count) { return Default >= 0 && Default < Count ? Default : -1; }

TTypedName SplitTypedName(const std::string& Text, const std::string& CurrentDirectory) {
  TTypedName result;
  const std::size_t slash = Text.rfind('/');
  if (slash == std::string::npos) {
    result.Name = Text;
    return result;
  }
  result.Name = Text.substr(slash + 1);
  // For "/a.txt" the part before the slash is empty, and JoinPath would turn an empty name into
  // CurrentDirectory; the root has to be named explicitly.
  const std::string directory = slash == 0 ? std::string("/") : Text.substr(0, slash);
  result.Directory = fs::path(JoinPath(CurrentDirectory, directory)).lexically_normal().string();
  // lexically_normal leaves a trailing slash after "..": "../a.txt" typed in /home/docs gives
  // "/home/", which is trimmed to "/home". The root keeps its slash.
  if (result.Directory.size() > 1 && result.Directory.back() == '/') result.Directory.pop_back();
  return result;
}

TTypedNameMatch MatchTypedName(const std::string& Name, const std::vector<std::string>& Items,
                               const std::string& Directory) {
  TTypedNameMatch match;
  const auto found = std::find(Items.begin(), Items.end(), Name);
  if (found != Items.end()) {
    // Items from Selected onward are not covered by Deselect, so a selection further down the list
    // survives.
    match.Selected = static_cast<int>(found - Items.begin());
    match.Deselect = match.Selected;
    return match;
  }
  match.Deselect = static_cast<int>(Items.size());
  struct stat st {};
  // Existence is checked on disk and not in Items, so a file that the current mask hides, or a
  // subdirectory, gives no message.
  if (!Name.empty() && !IsFileMask(Name) && ::stat(JoinPath(Directory, Name).c_str(), &st) != 0) {
    match.Message = Name + " does not exist";
  }
  return match;
}

std::vector<std::string> SelectedInListOrder(const std::vector<std::string>& Items,
                                             const std::vector<bool>& Selected) {
  std::vector<std::string> names;
  // Stops at the shorter of the two vectors; items without a flag count as not selected.
  for (std::size_t i = 0; i < Items.size() && i < Selected.size(); ++i) {
    if (Selected[i]) names.push_back(Items[i]);
  }
  return names;
}

std::string JoinPath(const std::string& Directory, const std::string& Name) {
  // An empty Name returns Directory unchanged, with no slash added.
  if (Name.empty()) return Directory;
  if (Name[0] == '/' || Directory.empty()) return Name;
  return Directory.back() == '/' ? Directory + Name : Directory + "/" + Name;
}
