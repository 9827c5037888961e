/*
 * Collects small writes in a buffer and passes them to the temporary file in loops that finish
 * partial writes and retry interrupted ones. FHandle and FTempPath record what is left to undo,
 * and Discard resets both, so it can run again from the destructor after a failure or a Commit.
 */
#include "uucodec/uu_output_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstring>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/safe_save.h"

TUUOutputFile::TUUOutputFile(std::string Path) : FPath(std::move(Path)), FBuffer(new char[kBufferSize]) {
  // A short fixed prefix: the target's own name may already use the whole name length.
  std::string pattern = DirectoryOf(FPath) + "/.korvel-uu-XXXXXX";
  std::vector<char> name(pattern.begin(), pattern.end());
  name.push_back('\0');
  // mkostemp fills in the pattern in place, hence the writable, null-terminated copy. O_CLOEXEC
  // keeps the handle from programs started meanwhile.
  FHandle = ::mkostemp(name.data(), O_CLOEXEC);
  if (FHandle < 0) throw EFCreateError(FileErrorMessage("create", FPath, errno));
  FTempPath = name.data();
}

TUUOutputFile::~TUUOutputFile() {
  Discard();
}

void TUUOutputFile::Write(const void* Data, Longint Count) {
  if (Count <= 0) return;
  // Older bytes go out first to keep the order: 60000 buffered plus 10000 new exceed 65536. A
  // block of kBufferSize or more then finds the buffer empty and is written directly.
  if (FUsed + Count > kBufferSize) FlushBuffer();
  if (Count >= kBufferSize) {
    const auto* p = static_cast<const char*>(Data);
    while (Count > 0) {
      const ssize_t n = ::write(FHandle, p, static_cast<std::size_t>(Count));
      if (n < 0 && errno == EINTR) continue;
      if (n <= 0) WriteFailed(n < 0 ? errno : ENOSPC);
      p += n;
      Count -= n;
    }
    return;
  }
  std::memcpy(FBuffer.get() + FUsed, Data, static_cast<std::size_t>(Count));
  FUsed += Count;
}

void TUUOutputFile::FlushBuffer() {
  const char* p = FBuffer.get();
  Longint left = FUsed;
  while (left > 0) {
    const ssize_t n = ::write(FHandle, p, static_cast<std::size_t>(left));
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) WriteFailed(n < 0 ? errno : ENOSPC);
    p += n;
    left -= n;
  }
  FUsed = 0;
}

void TUUOutputFile::WriteFailed(int Errno) {
  Discard();
  throw EWriteError(FileErrorMessage("write", FPath, Errno));
}

void TUUOutputFile::Commit() {
  if (FHandle < 0) return;
  FlushBuffer();
  // mkostemp creates the file for its owner only; the mode is set before the rename so that the
  // target never appears with those narrow permissions.
  if (::fchmod(FHandle, NewFileMode()) != 0) WriteFailed(errno);
  const int closed = ::close(FHandle);
  // Forgotten even if close failed: a second close could hit a handle reused elsewhere.
  FHandle = -1;
  if (closed != 0) WriteFailed(errno);
  if (::rename(FTempPath.c_str(), FPath.c_str()) != 0) {
    // Saved first, because the calls in Discard may overwrite errno.
    const int error = errno;
    Discard();
    throw EFCreateError(FileErrorMessage("create", FPath, error));
  }
  // An empty path tells Discard that there is nothing left to remove.
  FTempPath.clear();
}

void TUUOutputFile::Discard() noexcept {
  if (FHandle >= 0) {
    ::close(FHandle);
    FHandle = -1;
  }
  if (!FTempPath.empty()) {
    ::unlink(FTempPath.c_str());
    FTempPath.clear();
  }
  FUsed = 0;
}
