#include "platform/safe_save.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <condition_variable>
#include <mutex>
#include <system_error>
#include <thread>
#include <vector>

#include "platform/exceptions.h"
#include "platform/file_stream.h"

namespace {

// Closes a descriptor on every way out.
class TDescriptor {
 public:
  explicit TDescriptor(int Fd) : FFd(Fd) {}
  ~TDescriptor() {
    if (FFd >= 0) ::close(FFd);
  }
  TDescriptor(const TDescriptor&) = delete;
  TDescriptor& operator=(const TDescriptor&) = delete;
  int Get() const { return FFd; }
  // Closes now; the result is close's error (0 when fine).
  int Close() {
    const int fd = FFd;
    FFd = -1;
    return fd >= 0 && ::close(fd) != 0 ? errno : 0;
  }

 private:
  int FFd;
};

int ErrorOf(int Result) { return Result == 0 ? 0 : errno; }

char AsciiUpper(char Ch) { return Ch >= 'a' && Ch <= 'z' ? static_cast<char>(Ch - 'a' + 'A') : Ch; }

// Where the extension of Path's last component starts (npos: it has none).
std::string::size_type ExtensionStart(const std::string& Path) {
  const std::string::size_type slash = Path.rfind('/');
  const std::string::size_type base = slash == std::string::npos ? 0 : slash + 1;
  const std::string::size_type dot = Path.rfind('.');
  if (dot == std::string::npos || dot <= base) return std::string::npos;
  return dot;
}

int WriteAll(int Fd, const char* Data, ssize_t Count) {
  while (Count > 0) {
    const ssize_t n = ::write(Fd, Data, static_cast<size_t>(Count));
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    Data += n;
    Count -= n;
  }
  return 0;
}

int CopyContent(int From, int To) {
  std::vector<char> buffer(1 << 20);
  for (;;) {
    const ssize_t n = ::read(From, buffer.data(), buffer.size());
    if (n < 0) {
      if (errno == EINTR) continue;
      return errno;
    }
    if (n == 0) return 0;
    if (const int error = WriteAll(To, buffer.data(), n); error != 0) return error;
  }
}

// Errors of link() that mean the file system offers no hard links here, so a copy must do.
bool LinkUnsupported(int Error) {
  return Error == EPERM || Error == EXDEV || Error == EMLINK || Error == ENOTSUP || Error == EOPNOTSUPP ||
         Error == ENOSYS;
}

// Writes a file through pwrite while a thread of its own flushes every finished stretch to the
// device (fdatasync), so that the data is mostly there when the save ends: a disk with a write cache
// takes long to flush a large file at once, and the save can go on meanwhile. Flush ends the thread
// and flushes the rest; it also reports what the thread's flushes failed with, which a later fsync
// may no longer see. What is written can be read back.
class TWritebackStream : public TStream {
 public:
  static constexpr Longint Stretch = 8 << 20;

  explicit TWritebackStream(const std::string& Path) : FPath(Path) {
    FFd = ::open(Path.c_str(), O_RDWR | O_TRUNC | O_NOFOLLOW | O_CLOEXEC);
    if (FFd < 0) throw EFCreateError(FileErrorMessage("create", Path, errno));
  }
  ~TWritebackStream() override {
    StopFlusher();
    ::close(FFd);
  }

  Longint Read(void* Buffer, Longint Count) override {
    for (;;) {
      const ssize_t n = ::pread(FFd, Buffer, static_cast<size_t>(Count), FPosition);
      if (n < 0 && errno == EINTR) continue;
      if (n < 0) throw EReadError(FileErrorMessage("read", FPath, errno));
      FPosition += n;
      return n;
    }
  }

  Longint Write(const void* Buffer, Longint Count) override {
    RaiseFlushError();
    const char* data = static_cast<const char*>(Buffer);
    Longint done = 0;
    while (done < Count) {
      const ssize_t n = ::pwrite(FFd, data + done, static_cast<size_t>(Count - done), FPosition + done);
      if (n < 0 && errno == EINTR) continue;
      // A write that stores nothing more means the device is full.
      if (n <= 0) throw EWriteError(FileErrorMessage("write", FPath, n < 0 ? errno : ENOSPC));
      done += n;
    }
    FPosition += done;
    if (FPosition > FSize) FSize = FPosition;
    if (FSize - FRequested >= Stretch) RequestFlush();
    return done;
  }

  Longint GetSize() const override { return FSize; }

  void SetSize(Longint NewSize) override {
    if (::ftruncate(FFd, NewSize) != 0) throw EWriteError(FileErrorMessage("write", FPath, errno));
    FSize = NewSize;
    if (FPosition > NewSize) FPosition = NewSize;
    FRequested = std::min(FRequested, NewSize);
  }

  void Flush() override {
    StopFlusher();
    RaiseFlushError();
    if (::fsync(FFd) != 0) throw EWriteError(FileErrorMessage("write", FPath, errno));
  }

 private:
  void RequestFlush() {
    FRequested = FSize;
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      FPending = true;
    }
    if (!FFlusher.joinable()) {
      try {
        FFlusher = std::thread([this] { RunFlusher(); });
      } catch (const std::system_error&) {
        // Without a thread the final flush does it all.
      }
    } else {
      FWake.notify_one();
    }
  }

  void RunFlusher() {
    std::unique_lock<std::mutex> lock(FMutex);
    for (;;) {
      FWake.wait(lock, [this] { return FPending || FStopping; });
      if (!FPending) return;
      FPending = false;
      lock.unlock();
      const int error = ::fdatasync(FFd) == 0 ? 0 : errno;
      lock.lock();
      // A file system that cannot flush is left to the final fsync to say so.
      if (error != 0 && error != EINVAL && FFlushError == 0) FFlushError = error;
    }
  }

  // Lets the thread finish the flush it is at and ends it; writing on starts another.
  void StopFlusher() {
    if (!FFlusher.joinable()) return;
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      FStopping = true;
      FPending = false;
    }
    FWake.notify_one();
    FFlusher.join();
    FStopping = false;
  }

  void RaiseFlushError() {
    int error;
    {
      const std::lock_guard<std::mutex> lock(FMutex);
      error = FFlushError;
    }
    if (error != 0) throw EWriteError(FileErrorMessage("write", FPath, error));
  }

  std::string FPath;
  int FFd = -1;
  Longint FSize = 0;
  Longint FRequested = 0;  // the size when the thread was last asked to flush
  std::thread FFlusher;
  std::mutex FMutex;
  std::condition_variable FWake;
  bool FPending = false;   // a flush was asked for (FMutex)
  bool FStopping = false;  // (FMutex)
  int FFlushError = 0;     // the first error of the thread's flushes (FMutex)
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The real file system

std::unique_ptr<TStream> TSafeSaveFileSystem::OpenForWriting(const std::string& Path) {
  return std::make_unique<TWritebackStream>(Path);
}

int TSafeSaveFileSystem::Stat(const std::string& Path, TFileInfo& Info) {
  struct stat st {};
  if (::stat(Path.c_str(), &st) != 0) return errno;
  Info.Regular = S_ISREG(st.st_mode);
  Info.Mode = st.st_mode & 07777;
  Info.Owner = st.st_uid;
  Info.Group = st.st_gid;
  Info.Device = st.st_dev;
  Info.Inode = st.st_ino;
  return 0;
}

int TSafeSaveFileSystem::ReadLink(const std::string& Path, std::string& Target) {
  std::vector<char> buffer(256);
  for (;;) {
    const ssize_t n = ::readlink(Path.c_str(), buffer.data(), buffer.size());
    if (n < 0) return errno;
    if (static_cast<size_t>(n) < buffer.size()) {
      Target.assign(buffer.data(), static_cast<size_t>(n));
      return 0;
    }
    buffer.resize(buffer.size() * 2);
  }
}

int TSafeSaveFileSystem::CreateExclusive(const std::string& Path) {
  TDescriptor fd(::open(Path.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (fd.Get() < 0) return errno;
  return fd.Close();
}

int TSafeSaveFileSystem::Unlink(const std::string& Path) { return ErrorOf(::unlink(Path.c_str())); }

int TSafeSaveFileSystem::Link(const std::string& From, const std::string& To) {
  return ErrorOf(::link(From.c_str(), To.c_str()));
}

int TSafeSaveFileSystem::CopyFile(const std::string& From, const std::string& To) {
  TDescriptor source(::open(From.c_str(), O_RDONLY | O_CLOEXEC));
  if (source.Get() < 0) return errno;
  struct stat st {};
  if (::fstat(source.Get(), &st) != 0) return errno;
  // Owner-only until the copy is complete and has its final bits.
  TDescriptor dest(::open(To.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_NOFOLLOW | O_CLOEXEC, 0600));
  if (dest.Get() < 0) return errno;
  int error = CopyContent(source.Get(), dest.Get());
  if (error == 0) error = ErrorOf(::fchmod(dest.Get(), st.st_mode & 07777));
  if (error == 0) error = ErrorOf(::fsync(dest.Get()));
  if (const int closed = dest.Close(); error == 0) error = closed;
  if (error != 0) ::unlink(To.c_str());
  return error;
}

int TSafeSaveFileSystem::Rename(const std::string& From, const std::string& To) {
  return ErrorOf(::rename(From.c_str(), To.c_str()));
}

int TSafeSaveFileSystem::CopyOwnerAndMode(const std::string& Path, const TFileInfo& Like) {
  // Only a privileged user may give a file away; anyone may keep the group they belong to.
  if (::chown(Path.c_str(), Like.Owner, Like.Group) != 0) (void)::chown(Path.c_str(), static_cast<uid_t>(-1), Like.Group);
  return SetMode(Path, Like.Mode);
}

int TSafeSaveFileSystem::SetMode(const std::string& Path, mode_t Mode) {
  return ErrorOf(::chmod(Path.c_str(), Mode & 07777));
}

int TSafeSaveFileSystem::SyncFile(const std::string& Path) {
  TDescriptor fd(::open(Path.c_str(), O_RDONLY | O_NOFOLLOW | O_CLOEXEC));
  if (fd.Get() < 0) return errno;
  if (::fsync(fd.Get()) != 0) return errno;
  return fd.Close();
}

int TSafeSaveFileSystem::SyncDirectory(const std::string& Directory) {
  TDescriptor fd(::open(Directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC));
  if (fd.Get() < 0) return errno;
  // Some file systems cannot flush a directory; their names are as durable as they get.
  if (::fsync(fd.Get()) != 0 && errno != EINVAL && errno != ENOTSUP) return errno;
  return 0;
}

TSafeSaveFileSystem& PosixFileSystem() {
  static TSafeSaveFileSystem fileSystem;
  return fileSystem;
}

// ---------------------------------------------------------------------------------------------------
// Names

std::string DirectoryOf(const std::string& Path) {
  const std::string::size_type slash = Path.rfind('/');
  if (slash == std::string::npos) return ".";
  if (slash == 0) return "/";
  return Path.substr(0, slash);
}

std::string NamingTarget(std::string Message, const std::string& Temporary, const std::string& Target) {
  if (Temporary.empty()) return Message;
  for (std::string::size_type at = Message.find(Temporary); at != std::string::npos;
       at = Message.find(Temporary, at + Target.size())) {
    Message.replace(at, Temporary.size(), Target);
  }
  return Message;
}

mode_t NewFileMode() {
  const mode_t mask = ::umask(022);
  ::umask(mask);
  return 0666 & ~mask;
}

std::string ReplaceFileExt(const std::string& Path, const std::string& Ext) {
  const std::string::size_type dot = ExtensionStart(Path);
  return (dot == std::string::npos ? Path : Path.substr(0, dot)) + Ext;
}

std::string TemporaryName(const std::string& Path, int Index) {
  if (Index < 0 || Index >= TemporaryNameCount) return {};
  const std::string number = std::to_string(Index);
  const std::string ext = Index == 0 ? ".$$$" : Index < 10 ? ".$$" + number : ".$" + number;
  std::string name = ReplaceFileExt(Path, ext);
  return name == Path ? std::string() : name;
}

bool FileExtIs(const std::string& Path, const std::string& Ext) {
  const std::string::size_type dot = ExtensionStart(Path);
  if (dot == std::string::npos || Path.size() - dot != Ext.size()) return false;
  for (std::string::size_type i = 0; i < Ext.size(); ++i) {
    if (AsciiUpper(Path[dot + i]) != AsciiUpper(Ext[i])) return false;
  }
  return true;
}

int ResolveSymbolicLinks(TSafeSaveFileSystem& FileSystem, const std::string& Path, std::string& Resolved) {
  Resolved = Path;
  for (int hop = 0; hop < 40; ++hop) {
    std::string target;
    const int error = FileSystem.ReadLink(Resolved, target);
    if (error == EINVAL || error == ENOENT) return 0;
    if (error != 0) return error;
    if (target.empty()) return ENOENT;
    Resolved = target.front() == '/' ? target : DirectoryOf(Resolved) + "/" + target;
  }
  return ELOOP;
}

// ---------------------------------------------------------------------------------------------------
// The steps

int TSafeSave::Retried(int (TSafeSaveFileSystem::*Step)(const std::string&, const std::string&),
                       const std::string& From, const std::string& To) {
  int error = 0;
  for (int attempt = 0; attempt < Tries; ++attempt) {
    error = (FFileSystem.*Step)(From, To);
    if (error == 0 || error == ENOENT || error == EEXIST || LinkUnsupported(error)) break;
  }
  return error;
}

int TSafeSave::CreateTemporary(const std::string& Target, std::string& Temporary) {
  int error = EEXIST;
  for (int index = 0; index < TemporaryNameCount && error == EEXIST; ++index) {
    Temporary = TemporaryName(Target, index);
    if (!Temporary.empty()) error = FFileSystem.CreateExclusive(Temporary);
  }
  if (error != 0) Temporary.clear();
  return error;
}

int TSafeSave::CompleteTemporary(const std::string& Temporary, const std::string& Target) {
  TSafeSaveFileSystem::TFileInfo target;
  int error = FFileSystem.Stat(Target, target);
  if (error == 0) {
    error = FFileSystem.CopyOwnerAndMode(Temporary, target);
  } else if (error == ENOENT) {
    error = FFileSystem.SetMode(Temporary, NewFileMode());
  }
  if (error != 0) return error;
  return FFileSystem.SyncFile(Temporary);
}

int TSafeSave::LinkUnderTemporaryName(const std::string& Target, const std::string& Backup,
                                      std::string& Temporary) {
  int error = EEXIST;
  bool copying = false;
  for (int index = 0; index < TemporaryNameCount && error == EEXIST; ++index) {
    Temporary = TemporaryName(Backup, index);
    if (Temporary.empty() || Temporary == Target) continue;
    if (!copying) {
      error = Retried(&TSafeSaveFileSystem::Link, Target, Temporary);
      copying = LinkUnsupported(error);
    }
    if (copying) error = FFileSystem.CopyFile(Target, Temporary);
  }
  if (error != 0) Temporary.clear();
  return error;
}

int TSafeSave::MakeBackup(const std::string& Target, const std::string& Backup) {
  std::string temporary;
  if (const int error = LinkUnderTemporaryName(Target, Backup, temporary); error != 0) {
    TSafeSaveFileSystem::TFileInfo info;
    if (error == ENOENT && FFileSystem.Stat(Target, info) == ENOENT) return 0;
    return error;
  }
  // A rename between two names of one file does nothing and would leave the temporary name behind;
  // a Backup that already is Target holds its content.
  TSafeSaveFileSystem::TFileInfo backup, linked;
  if (FFileSystem.Stat(Backup, backup) == 0 && FFileSystem.Stat(temporary, linked) == 0 &&
      backup.Device == linked.Device && backup.Inode == linked.Inode) {
    Discard(temporary);
    return 0;
  }
  const int error = Retried(&TSafeSaveFileSystem::Rename, temporary, Backup);
  if (error != 0) Discard(temporary);
  return error;
}

int TSafeSave::Replace(const std::string& Temporary, const std::string& Target) {
  if (const int error = Retried(&TSafeSaveFileSystem::Rename, Temporary, Target); error != 0) return error;
  // The rename is done; a directory that cannot be flushed does not undo it.
  (void)FFileSystem.SyncDirectory(DirectoryOf(Target));
  return 0;
}

void TSafeSave::Discard(const std::string& Path) noexcept {
  if (!Path.empty()) (void)FFileSystem.Unlink(Path);
}
