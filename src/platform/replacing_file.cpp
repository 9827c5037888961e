#include "platform/replacing_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <climits>
#include <cstdio>
#include <cstdlib>

#include "platform/exceptions.h"

namespace {

// The file a name stands for, through any chain of symbolic links; the name itself when it does not
// exist (yet) or cannot be resolved.
std::string ResolvedPath(const std::string& FileName) {
  char resolved[PATH_MAX];
  if (::realpath(FileName.c_str(), resolved) != nullptr) return resolved;
  return FileName;
}

// A fresh name beside Path, created empty and exclusively so that no other file is overwritten.
std::string CreateTemporaryBeside(const std::string& Path, int& Error) {
  static unsigned counter = 0;
  for (int attempt = 0; attempt < 100; ++attempt) {
    char suffix[32];
    std::snprintf(suffix, sizeof suffix, ".~kv%05x%03x", static_cast<unsigned>(::getpid()) & 0xFFFFF,
                  ++counter & 0xFFF);
    const std::string name = Path + suffix;
    const int fd = ::open(name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0666);
    if (fd >= 0) {
      ::close(fd);
      return name;
    }
    if (errno != EEXIST) {
      Error = errno;
      return {};
    }
  }
  Error = EEXIST;
  return {};
}

std::string Replaced(std::string Text, const std::string& From, const std::string& To) {
  if (From.empty()) return Text;
  for (size_t at = Text.find(From); at != std::string::npos; at = Text.find(From, at + To.size())) {
    Text.replace(at, From.size(), To);
  }
  return Text;
}

}  // namespace

TReplacingFile::TReplacingFile(const std::string& FileName) : FFileName(FileName) {
  FTargetPath = ResolvedPath(FileName);
  struct stat st {};
  const bool exists = ::stat(FTargetPath.c_str(), &st) == 0;
  if (exists && !S_ISREG(st.st_mode)) {
    FDirect = true;
    FWritingName = FTargetPath;
    try {
      FStream = std::make_unique<TFileStream>(FTargetPath, fmCreate);
    } catch (const EStreamError& e) {
      RaiseNamingTarget(e);
    }
    return;
  }
  // The rename would replace a file the user may not write; refuse it as creating it would.
  if (exists && ::access(FTargetPath.c_str(), W_OK) != 0) {
    throw EFCreateError(FileErrorMessage("create", FFileName, errno));
  }
  int error = 0;
  FWritingName = CreateTemporaryBeside(FTargetPath, error);
  if (FWritingName.empty()) throw EFCreateError(FileErrorMessage("create", FFileName, error));
  try {
    FStream = std::make_unique<TFileStream>(FWritingName, fmCreate);
    if (exists) ::fchmod(FStream->Handle(), st.st_mode & 07777);
  } catch (const EStreamError& e) {
    RemoveTemporary();
    RaiseNamingTarget(e);
  }
}

TReplacingFile::~TReplacingFile() {
  FStream.reset();
  if (!FCommitted && !FDirect) RemoveTemporary();
}

void TReplacingFile::RemoveTemporary() noexcept {
  if (!FWritingName.empty()) ::unlink(FWritingName.c_str());
}

void TReplacingFile::RaiseNamingTarget(const EStreamError& Error) const {
  const std::string message = Replaced(Error.Message(), FWritingName, FFileName);
  if (dynamic_cast<const EFCreateError*>(&Error) != nullptr) throw EFCreateError(message);
  if (dynamic_cast<const EReadError*>(&Error) != nullptr) throw EReadError(message);
  throw EWriteError(message);
}

Longint TReplacingFile::Read(void* Buffer, Longint Count) {
  try {
    FStream->Seek(FPosition);
    const Longint n = FStream->Read(Buffer, Count);
    FPosition += n;
    return n;
  } catch (const EStreamError& e) {
    RaiseNamingTarget(e);
  }
}

Longint TReplacingFile::Write(const void* Buffer, Longint Count) {
  try {
    FStream->Seek(FPosition);
    const Longint n = FStream->Write(Buffer, Count);
    FPosition += n;
    return n;
  } catch (const EStreamError& e) {
    RaiseNamingTarget(e);
  }
}

Longint TReplacingFile::GetSize() const { return FStream->GetSize(); }

void TReplacingFile::SetSize(Longint NewSize) {
  try {
    FStream->SetSize(NewSize);
    if (FPosition > NewSize) FPosition = NewSize;
  } catch (const EStreamError& e) {
    RaiseNamingTarget(e);
  }
}

void TReplacingFile::Commit() {
  if (FCommitted) return;
  FStream.reset();
  if (!FDirect && ::rename(FWritingName.c_str(), FTargetPath.c_str()) != 0) {
    const int error = errno;
    throw EFCreateError(FileErrorMessage("create", FFileName, error));
  }
  FCommitted = true;
}
