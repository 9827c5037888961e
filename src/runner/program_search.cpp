#include "runner/program_search.h"

#include <sys/stat.h>
#include <unistd.h>

namespace {

const std::vector<std::string>& ProgramSuffixes() {
  static const std::vector<std::string> suffixes{".com", ".exe", ""};
  return suffixes;
}

}  // namespace

bool HasWildcard(const std::string& Name) { return Name.find_first_of("*?") != std::string::npos; }

bool IsProgramFile(const std::string& Path) {
  if (Path.empty() || HasWildcard(Path)) return false;
  struct stat st {};
  // The regular-file test is needed because access also grants X_OK on a directory that may be
  // searched.
  return ::stat(Path.c_str(), &st) == 0 && S_ISREG(st.st_mode) && ::access(Path.c_str(), X_OK) == 0;
}

std::optional<std::string> FindInDirectory(const std::string& Directory, const std::string& Name,
                                           const std::vector<std::string>& Suffixes) {
  std::string prefix = Directory;
  // An empty Directory gets no slash, which would turn the candidate into a name in the root.
  if (!prefix.empty() && prefix.back() != '/') prefix += '/';
  for (const auto& suffix : Suffixes) {
    std::string candidate = prefix + Name + suffix;
    if (IsProgramFile(candidate)) return candidate;
  }
  return std::nullopt;
}

std::vector<std::string> PathEntries(const char* PathValue) {
  std::vector<std::string> entries;
  if (PathValue == nullptr) return entries;
  const std::string path = PathValue;
  std::size_t start = 0;
  for (;;) {
    const std::size_t colon = path.find(':', start);
    std::string entry = path.substr(start, colon == std::string::npos ? std::string::npos : colon - start);
    // The last piece is stored before the loop ends: "/bin::/usr/bin" gives "/bin" and "/usr/bin".
    if (!entry.empty()) entries.push_back(std::move(entry));
    if (colon == std::string::npos) break;
    start = colon + 1;
  }
  return entries;
}

std::optional<std::string> FindProgram(const std::string& Name, const char* PathValue) {
  if (Name.empty()) return std::nullopt;
  if (Name.find('/') != std::string::npos) {
    // A directory part names the place, relative to the current directory as a shell takes it.
    if (auto found = FindInDirectory("", Name, ProgramSuffixes())) return found;
    return Name;
  }
  // Never the current directory for a bare name: a folder of received files may hold a program
  // named like the utility.
  for (const auto& entry : PathEntries(PathValue)) {
    if (auto found = FindInDirectory(entry, Name, ProgramSuffixes())) return found;
  }
  return std::nullopt;
}
