// TFileEditor: the read lease on the opened file, and the private copy made when it breaks.
#include <fcntl.h>
#include <unistd.h>

#include <cerrno>

#include "editor/file_editor.h"
#include "editor/recovery_journal.h"
#include "platform/file_lease.h"

namespace {

// Copies the whole of Source into Target; false on any failure. copy_file_range lets the kernel (or the
// file system, by sharing blocks) do it without passing the bytes through this process.
bool CopyAll(int Source, int Target, Longint Size) {
  loff_t in = 0, out = 0;
  while (in < Size) {
    const ssize_t n = ::copy_file_range(Source, &in, Target, &out, static_cast<size_t>(Size - in), 0);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) break;
  }
  if (in >= Size) return true;
  // Across file systems without copy_file_range: through a buffer.
  char buffer[1 << 16];
  while (in < Size) {
    const ssize_t n = ::pread(Source, buffer, sizeof buffer, in);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    for (ssize_t done = 0; done < n;) {
      const ssize_t w = ::pwrite(Target, buffer + done, static_cast<size_t>(n - done), out + done);
      if (w < 0 && errno == EINTR) continue;
      if (w <= 0) return false;
      done += w;
    }
    in += n;
    out += n;
  }
  return true;
}

}  // namespace

std::string TFileEditor::PrivateCopyDirectory() {
  return XdgUserDirectory("XDG_CACHE_HOME", ".cache");
}

int TFileEditor::FileHandle() const {
  const TFileStream* file = EditedFileStream();
  return file == nullptr || FPrivateCopy ? -1 : file->Handle();
}

void TFileEditor::TakeLease(TFileStream& File) {
  FPrivateCopy = false;
  FLeaseHeld = UseReadLease && TakeReadLease(File.Handle()) == 0;
}

bool TFileEditor::LeaseBroken() {
  TFileStream* file = EditedFileStream();
  if (!FLeaseHeld || file == nullptr || FPrivateCopy) return false;
  FLeaseHeld = false;
  const std::string directory = PrivateCopyDirectory();
  std::string name = directory + "/copy-XXXXXX";
  int copy = -1;
  if (!directory.empty() && MakePrivateDirectories(directory) == 0) copy = ::mkostemp(name.data(), O_CLOEXEC);
  // The other program may not have written yet: the lease holds it up until released.
  const bool copied = copy >= 0 && CopyAll(file->Handle(), copy, FEditedFile.Size);
  if (copy >= 0) ::close(copy);
  if (!copied) {
    if (copy >= 0) ::unlink(name.c_str());
    ReleaseLease(file->Handle());
    return false;
  }
  std::unique_ptr<TFileStream> stream;
  try {
    stream = std::make_unique<TFileStream>(name, fmOpenRead | fmShareDenyNone);
  } catch (const Exception&) {
    ::unlink(name.c_str());
    ReleaseLease(file->Handle());
    return false;
  }
  // Open, the copy needs no name: it goes when the text lets it go.
  ::unlink(name.c_str());
  FPrivateCopy = true;
  // A breaking lease must be given up explicitly: closing the file alone leaves the other program
  // waiting for the system's lease break time.
  ReleaseLease(file->Handle());
  EditStore()->MoveToCopy(std::move(stream));
  return true;
}
