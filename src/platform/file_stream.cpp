/*
 * Opens a file with the access, lock and file-type checks its mode asks for, then reads and writes
 * it at absolute offsets, raising failures as exceptions that name the file. Read passes the
 * stream's position to ReadAt, which answers from the read-ahead buffer or goes through
 * ReadDirect, where the guard is checked before bytes are fetched. Write and SetSize drop the
 * buffer first, so that a later read cannot return bytes they replaced. The position lives in the
 * object alone; the kernel's file offset is not used.
 */
#include "platform/file_stream.h"

#include <fcntl.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <cstring>

#include "platform/exceptions.h"

namespace {

constexpr Longint kDefaultReadAhead = 256 * 1024;

// fmCreate is compared whole and first: its low bits are 0, so 0xFF00 & 0x0003 would pass for
// fmOpenRead.
int OpenFlags(Word Mode) {
  if (Mode == fmCreate) return O_RDWR | O_CREAT | O_TRUNC;
  switch (Mode & 0x0003) {
    case fmOpenWrite:
      return O_WRONLY;
    case fmOpenReadWrite:
      return O_RDWR;
    default:
      return O_RDONLY;
  }
}

// Gives the flock operation for the share bits, 0 meaning that no lock is taken. flock cannot shut
// out readers alone, so fmShareDenyRead takes the exclusive lock.
int LockOperation(Word Mode) {
  if (Mode == fmCreate) return 0;
  switch (Mode & 0x00F0) {
    case fmShareExclusive:
    case fmShareDenyRead:
      return LOCK_EX;
    case fmShareDenyWrite:
      return LOCK_SH;
    default:
      return 0;
  }
}

}  // namespace

std::string FileErrorMessage(const char* Verb, const std::string& FileName, int Errno) {
  // The constructor's non-blocking flock reports a lock held elsewhere as EWOULDBLOCK, whose
  // system text would not tell the user so.
  const char* reason = Errno == EWOULDBLOCK ? "the file is in use by another program" : std::strerror(Errno);
  return std::string("Cannot ") + Verb + " file \"" + FileName + "\": " + reason;
}

std::string NotRegularFileMessage(const char* Verb, const std::string& FileName) {
  return std::string("Cannot ") + Verb + " file \"" + FileName + "\": it is not a regular file";
}

TFileStream::TFileStream(const std::string& FileName, Word Mode) : FFileName(FileName) {
  const bool creating = Mode == fmCreate;
  // fmCreate contains the fmRegularFile bit too (0xFF00 & 0x0100 is not 0), so the bit counts only
  // when not creating.
  const bool regularOnly = !creating && (Mode & fmRegularFile) != 0;
  // A device is not even opened (opening one may act on it); the descriptor's own check below covers a
  // name that changes in between.
  if (struct stat st {}; regularOnly && ::stat(FileName.c_str(), &st) == 0 && !S_ISREG(st.st_mode) &&
                         !S_ISDIR(st.st_mode)) {
    throw EFOpenError(NotRegularFileMessage("open", FileName));
  }
  FHandle = ::open(FileName.c_str(), OpenFlags(Mode) | O_CLOEXEC | (regularOnly ? O_NONBLOCK : 0), 0666);
  int error = errno;
  if (FHandle >= 0) {
    struct stat st {};
    if (::fstat(FHandle, &st) != 0) {
      error = errno;
    } else if (S_ISDIR(st.st_mode)) {
      // The system opens a directory for reading without complaint, so it has to be turned into an
      // error here.
      error = EISDIR;
    } else if (regularOnly && !S_ISREG(st.st_mode)) {
      ::close(FHandle);
      // The destructor does not run when a constructor throws, so a failing path closes the
      // descriptor itself.
      FHandle = -1;
      throw EFOpenError(NotRegularFileMessage("open", FileName));
    } else if (regularOnly && ::fcntl(FHandle, F_SETFL, ::fcntl(FHandle, F_GETFL) & ~O_NONBLOCK) != 0) {
      error = errno;
    } else if (const int lock = LockOperation(Mode); lock != 0 && ::flock(FHandle, lock | LOCK_NB) != 0) {
      error = errno;
    } else {
      // After a successful open errno may still hold an older value, so success is stated
      // outright.
      error = 0;
    }
    if (error != 0) {
      ::close(FHandle);
      FHandle = -1;
    }
  }
  if (FHandle < 0) {
    if (creating) throw EFCreateError(FileErrorMessage("create", FileName, error));
    throw EFOpenError(FileErrorMessage("open", FileName, error));
  }
  if ((OpenFlags(Mode) & O_ACCMODE) == O_RDONLY) SetReadAhead(kDefaultReadAhead);
}

TFileStream::~TFileStream() {
  if (FHandle >= 0) ::close(FHandle);
}

void TFileStream::SetReadAhead(Longint Bytes) {
  FAheadSize = std::max<Longint>(0, Bytes);
  // The old bytes are given up. FAheadPos may stay stale, because no request of one byte or more
  // fits into a range of count 0.
  FAhead.reset(FAheadSize > 0 ? new char[static_cast<size_t>(FAheadSize)] : nullptr);
  FAheadCount = 0;
}

void TFileStream::GuardReads() {
  FGuard = IdentityOfHandle(FHandle);
  // When the identity cannot be taken the stream stays unguarded, and HandleChange answers None.
  FGuarded = FGuard.Known;
}

void TFileStream::RefreshGuard() {
  if (FGuarded) FGuard = IdentityOfHandle(FHandle);
}

TFileChange TFileStream::HandleChange() const {
  if (!FGuarded) return TFileChange::None;
  return CompareHandle(FGuard, IdentityOfHandle(FHandle));
}

void TFileStream::CheckUnchanged() const {
  if (const TFileChange change = HandleChange(); change != TFileChange::None) {
    throw EFileChangedError(FileChangeMessage(FFileName, change));
  }
}

std::string TFileStream::ShortReadMessage() const {
  if (const TFileChange change = HandleChange(); change != TFileChange::None) {
    return FileChangeMessage(FFileName, change);
  }
  return "Cannot read file \"" + FFileName + "\": it ended before its expected end";
}

// Loops because pread may return less than asked, so a result below Count means that the file
// ended. The guard is checked once per call, ahead of the first pread.
Longint TFileStream::ReadDirect(Longint Pos, void* Buffer, Longint Count) {
  CheckUnchanged();
  char* dest = static_cast<char*>(Buffer);
  Longint done = 0;
  while (done < Count) {
    const ssize_t n = ::pread(FHandle, dest + done, static_cast<size_t>(Count - done), Pos + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EReadError(FileErrorMessage("read", FFileName, errno));
    }
    if (n == 0) break;
    done += n;
  }
  return done;
}

Longint TFileStream::ReadAt(Longint Pos, void* Buffer, Longint Count) {
  if (Count <= 0) return 0;
  if (FAheadSize == 0 || Count >= FAheadSize) return ReadDirect(Pos, Buffer, Count);
  const bool inside = Pos >= FAheadPos && Pos + Count <= FAheadPos + FAheadCount;
  if (!inside) {
    // Reading backwards fills the buffer so that it ends at the request, forwards so that it starts there.
    const bool backwards = FAheadCount > 0 && Pos < FAheadPos;
    // With a 262144-byte buffer filled from 400000, a request for 1000 bytes at 300000 starts the
    // fill at 300000 + 1000 - 262144 = 38856, so requests further back find their bytes already
    // there.
    const Longint start = backwards ? std::max<Longint>(0, Pos + Count - FAheadSize) : Pos;
    // Emptied before the read: if ReadDirect throws part-way, the overwritten bytes are not taken
    // for the old range.
    FAheadCount = 0;
    FAheadCount = ReadDirect(start, FAhead.get(), FAheadSize);
    FAheadPos = start;
  }
  // Past the end of the file the difference is negative; as 0 it makes the read return nothing.
  const Longint avail = std::max<Longint>(0, FAheadPos + FAheadCount - Pos);
  const Longint n = std::min(Count, avail);
  if (n > 0) std::memcpy(Buffer, FAhead.get() + (Pos - FAheadPos), static_cast<size_t>(n));
  return n;
}

Longint TFileStream::Read(void* Buffer, Longint Count) {
  const Longint n = ReadAt(FPosition, Buffer, Count);
  FPosition += n;
  return n;
}

Longint TFileStream::Write(const void* Buffer, Longint Count) {
  DropReadAhead();
  const char* src = static_cast<const char*>(Buffer);
  Longint done = 0;
  while (done < Count) {
    const ssize_t n = ::pwrite(FHandle, src + done, static_cast<size_t>(Count - done), FPosition + done);
    if (n < 0) {
      if (errno == EINTR) continue;
      throw EWriteError(FileErrorMessage("write", FFileName, errno));
    }
    done += n;
  }
  // Reached only when all bytes are written; a failed pwrite leaves the position where it was.
  FPosition += done;
  return done;
}

Longint TFileStream::GetSize() const {
  struct stat st {};
  if (::fstat(FHandle, &st) != 0) throw EReadError(FileErrorMessage("read", FFileName, errno));
  return st.st_size;
}

void TFileStream::SetSize(Longint NewSize) {
  DropReadAhead();
  if (::ftruncate(FHandle, NewSize) != 0) throw EWriteError(FileErrorMessage("write", FFileName, errno));
  // A position beyond the new end is pulled back to it; growing the file leaves it alone.
  FPosition = std::min(FPosition, NewSize);
}

void TFileStream::Flush() {
  if (::fsync(FHandle) != 0) throw EWriteError(FileErrorMessage("write", FFileName, errno));
}
