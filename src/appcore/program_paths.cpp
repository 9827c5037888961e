/*
 * Finds the running executable by reading the /proc/self/exe link and cuts its directory from that
 * path; a failed read passes through as an empty string.
 */
#include "appcore/program_paths.h"

#include <unistd.h>

#include <string_view>
#include <vector>

std::string ProgramPathFromLink(const std::string& Target) {
  constexpr std::string_view deleted = " (deleted)";
  if (Target.ends_with(deleted) && ::access(Target.c_str(), F_OK) != 0) {
    return Target.substr(0, Target.size() - deleted.size());
  }
  return Target;
}

std::string ProgramPath() {
  std::vector<char> buffer(4096);
  for (;;) {
    const ssize_t n = ::readlink("/proc/self/exe", buffer.data(), buffer.size());
    if (n < 0) return {};
    // readlink truncates without an error, so a result that fills the buffer may be cut short and
    // is read again at twice the size.
    if (static_cast<size_t>(n) < buffer.size()) {
      return ProgramPathFromLink(std::string(buffer.data(), static_cast<size_t>(n)));
    }
    buffer.resize(buffer.size() * 2);
  }
}

std::string ProgramDirectory() {
  const std::string path = ProgramPath();
  const size_t slash = path.rfind('/');
  if (slash == std::string::npos) return {};
  return slash == 0 ? "/" : path.substr(0, slash);
}
