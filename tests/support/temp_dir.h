#pragma once
// A private directory for one test's files, removed with everything in it afterwards, and small file
// helpers. It lies under TMPDIR (default /tmp) and can be entered by every user, so that a child process
// that gave up root can still reach the files a test puts there.
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <filesystem>
#include <fstream>
#include <sstream>
#include <string>
#include <vector>

class TTempDir {
 public:
  TTempDir() {
    std::string pattern = (std::filesystem::temp_directory_path() / "korvel-test-XXXXXX").string();
    if (::mkdtemp(pattern.data()) != nullptr) FDir = pattern;
    ::chmod(FDir.c_str(), 0755);
  }
  ~TTempDir() {
    // Directories a test made unwritable must be writable again to be emptied.
    std::error_code error;
    for (auto it = std::filesystem::recursive_directory_iterator(FDir, error);
         it != std::filesystem::recursive_directory_iterator(); it.increment(error)) {
      if (it->is_directory(error) && !it->is_symlink(error)) ::chmod(it->path().c_str(), 0755);
    }
    std::filesystem::remove_all(FDir, error);
  }
  TTempDir(const TTempDir&) = delete;
  TTempDir& operator=(const TTempDir&) = delete;

  const std::string& Dir() const { return FDir; }
  std::string Path(const std::string& Name) const { return FDir + "/" + Name; }
  // A subdirectory with permission bits Mode.
  std::string MakeDir(const std::string& Name, mode_t Mode = 0755) const {
    const std::string path = Path(Name);
    ::mkdir(path.c_str(), 0755);
    ::chmod(path.c_str(), Mode);
    return path;
  }

  // The names in Subdir (sorted), without "." and "..".
  std::vector<std::string> Names(const std::string& Subdir = "") const {
    std::vector<std::string> names;
    std::error_code error;
    for (const auto& entry : std::filesystem::directory_iterator(Subdir.empty() ? FDir : Path(Subdir), error)) {
      names.push_back(entry.path().filename().string());
    }
    std::sort(names.begin(), names.end());
    return names;
  }

  static void Put(const std::string& File, const std::string& Bytes) {
    std::ofstream(File, std::ios::binary | std::ios::trunc) << Bytes;
  }
  static std::string Content(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  static bool Exists(const std::string& File) {
    struct stat st {};
    return ::lstat(File.c_str(), &st) == 0;
  }
  static mode_t Mode(const std::string& File) {
    struct stat st {};
    return ::stat(File.c_str(), &st) == 0 ? st.st_mode & 07777 : 0;
  }
  static ino_t Inode(const std::string& File) {
    struct stat st {};
    return ::stat(File.c_str(), &st) == 0 ? st.st_ino : 0;
  }

 private:
  std::string FDir;
};
