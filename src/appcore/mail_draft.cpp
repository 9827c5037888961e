// A mail program's draft.
#include "appcore/mail_draft.h"

#include <cstdlib>
#include <filesystem>
#include <system_error>

namespace fs = std::filesystem;

namespace {

// Whether Path lies in Folder or below it, compared by whole components.
bool LiesIn(const fs::path& Path, const fs::path& Folder) {
  if (Folder.empty()) return false;
  auto p = Path.begin();
  for (auto f = Folder.begin(); f != Folder.end(); ++f, ++p) {
    // A trailing separator gives an empty last component.
    if (f->empty()) break;
    if (p == Path.end() || *p != *f) return false;
  }
  // Something must be left after the folder's own components: /tmp/a lies in /tmp, but /tmp itself
  // does not.
  return p != Path.end();
}

}  // namespace

std::vector<std::string> TemporaryFolders() {
  std::vector<std::string> given = {"/tmp", "/var/tmp"};
  const char* tmpdir = std::getenv("TMPDIR");
  if (tmpdir != nullptr && tmpdir[0] == '/') given.insert(given.begin(), tmpdir);
  std::vector<std::string> folders;
  for (const std::string& folder : given) {
    folders.push_back(fs::path(folder).lexically_normal().string());
    std::error_code error;
    // canonical fails for a folder that does not exist, and then just the given form is kept.
    // Where /tmp is a link to /private/tmp, both names end up in the list.
    const fs::path resolved = fs::canonical(folder, error);
    if (!error && resolved.string() != folders.back()) folders.push_back(resolved.string());
  }
  return folders;
}

bool IsMailDraft(const std::string& FileName, bool MailMode, const std::vector<std::string>& Folders) {
  if (MailMode) return true;
  if (FileName.empty()) return false;
  const fs::path given = fs::path(FileName).lexically_normal();
  std::error_code error;
  // Unlike canonical, weakly_canonical accepts a file that is not there yet: it resolves the part
  // that exists and appends the rest. If it fails, the name as given still decides.
  const fs::path resolved = fs::weakly_canonical(given, error);
  for (const std::string& folder : Folders) {
    const fs::path f = fs::path(folder).lexically_normal();
    if (LiesIn(given, f) || (!error && LiesIn(resolved, f))) return true;
  }
  return false;
}
