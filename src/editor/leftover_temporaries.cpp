/*
 * Gathers what an interrupted save or decode left beside a file and words the question about
 * deleting it. Save names are probed one by one, decode names found by scanning the directory;
 * both pass through one filter. Nothing is deleted here.
 */
#include "editor/leftover_temporaries.h"

#include <dirent.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>

#include "platform/safe_save.h"

namespace {

constexpr char kDecodePrefix[] = ".korvel-uu-";

void AddIfLeftover(const std::string& Path, Longint Now, std::vector<TLeftoverTemporary>& Found) {
  struct stat st {};
  // lstat looks at a symbolic link itself, so a link to a regular file is passed over.
  if (::lstat(Path.c_str(), &st) != 0 || !S_ISREG(st.st_mode) || st.st_uid != ::getuid()) return;
  // An age of 119 seconds is skipped, 120 counts; a time in the future gives a negative age,
  // skipped too.
  if (Now - st.st_mtim.tv_sec < LeftoverAgeSeconds) return;
  if (std::any_of(Found.begin(), Found.end(), [&](const TLeftoverTemporary& F) { return F.Path == Path; }))
    return;
  Found.push_back({Path, st.st_size, st.st_mtim.tv_sec});
}

std::string PlainName(const std::string& Path) {
  // Without a slash, npos + 1 wraps to 0 and the whole path is returned.
  return Path.substr(Path.rfind('/') + 1);
}

}  // namespace

std::vector<TLeftoverTemporary> FindLeftoverTemporaries(const std::string& Target, Longint Now) {
  std::vector<TLeftoverTemporary> found;
  for (const std::string& base : {Target, ReplaceFileExt(Target, ".BAK")}) {
    for (int index = 0; index < TemporaryNameCount; ++index)
      AddIfLeftover(TemporaryName(base, index), Now, found);
  }
  const std::string directory = DirectoryOf(Target);
  if (DIR* dir = ::opendir(directory.c_str()); dir != nullptr) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      // sizeof counts the closing NUL, hence the - 1: exactly 11 + 6 = 17 characters match.
      if (name.size() == sizeof kDecodePrefix - 1 + 6 &&
          name.compare(0, sizeof kDecodePrefix - 1, kDecodePrefix) == 0) {
        AddIfLeftover(directory + "/" + name, Now, found);
      }
    }
    ::closedir(dir);
  }
  std::sort(found.begin(), found.end(), [](const TLeftoverTemporary& A, const TLeftoverTemporary& B) {
    return A.ModifiedSeconds < B.ModifiedSeconds;
  });
  return found;
}

std::string LeftoverQuestion(const std::string& Name, const std::vector<TLeftoverTemporary>& Leftovers) {
  std::string question =
      "Leftover temporary files of an interrupted save or uudecode lie beside " + Name + ":\n";
  for (const TLeftoverTemporary& leftover : Leftovers) {
    question += "  " + PlainName(leftover.Path) + " (" + std::to_string(leftover.Size) + " bytes)\n";
  }
  return question + "Delete them? (No keeps them.)";
}
