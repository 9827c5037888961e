/*
 * Hands out numbered file paths inside one private directory, held in a function-local static
 * whose destructor deletes it at normal exit. Each path request goes through the directory check
 * first, so a failed check leads to a new directory before the name is built. The counter is
 * separate and keeps running when the directory changes.
 */
#include "appcore/temp_file_name.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>

#include "platform/exceptions.h"
#include "platform/types.h"

namespace {

class TPrivateDirectory {
 public:
  ~TPrivateDirectory() {
    if (FPath.empty()) return;
    std::error_code ignored;
    std::filesystem::remove_all(FPath, ignored);
  }

  const std::string& Get() {
    if (FPath.empty() || !IsOurs(FPath)) FPath = Make();
    return FPath;
  }

 private:
  // lstat does not follow links, so a symbolic link at Path fails the directory test even when it
  // points to a directory.
  static bool IsOurs(const std::string& Path) {
    struct stat st {};
    return ::lstat(Path.c_str(), &st) == 0 && S_ISDIR(st.st_mode) && st.st_uid == ::geteuid() &&
           (st.st_mode & 077) == 0;
  }

  static std::string Make() {
    const char* base = std::getenv("TMPDIR");
    std::string pattern = std::string(base != nullptr && *base != '\0' ? base : "/tmp") + "/korvel-XXXXXX";
    if (::mkdtemp(pattern.data()) == nullptr) {
      throw EFCreateError("Cannot create the temporary directory \"" + pattern + "\": " + std::strerror(errno));
    }
    // Absolute, since a run changes the current directory.
    std::error_code ignored;
    return std::filesystem::absolute(pattern, ignored).string();
  }

  std::string FPath;
};

TPrivateDirectory& PrivateDirectory() {
  static TPrivateDirectory directory;
  return directory;
}

Word NextNumber = 1;

}  // namespace

std::string TempDirectory() { return PrivateDirectory().Get(); }

std::string TempFileName() {
  const std::string& dir = TempDirectory();
  const Word number = NextNumber;
  NextNumber = static_cast<Word>(number + 1);
  if (NextNumber == 0) NextNumber = 1;
  // The name takes 12 characters and a NUL, 13 of the 16 bytes.
  char name[16];
  std::snprintf(name, sizeof name, "~KVT%04X.TMP", static_cast<unsigned>(number));
  return dir + "/" + name;
}
