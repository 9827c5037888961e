#pragma once
// A stream over a file descriptor. Reads and writes go to the absolute position (pread/pwrite), so a
// seek never costs a system call of its own. Streams opened for reading serve small reads from a
// read-ahead buffer, so that a text window moving by a few kilobytes does not make one call per move.
#include <memory>
#include <string>

#include "platform/file_identity.h"
#include "platform/stream.h"

// Open modes (low bits) and share modes, or-ed together.
enum : Word {
  fmOpenRead = 0x0000,
  fmOpenWrite = 0x0001,
  fmOpenReadWrite = 0x0002,
  fmShareCompat = 0x0000,     // as deny-none
  fmShareExclusive = 0x0010,  // advisory exclusive flock: a second opener that also locks is refused
  fmShareDenyWrite = 0x0020,  // advisory shared flock: refused while another holds the exclusive lock
  fmShareDenyRead = 0x0030,   // as exclusive
  fmShareDenyNone = 0x0040,   // no lock
  // With an open mode: anything but a regular file (a device, a pipe, a socket) is refused, and opening
  // never waits (a pipe without a writer would block the open).
  fmRegularFile = 0x0100,
  fmCreate = 0xFF00,          // create or truncate, read and write
};

class TFileStream : public TStream {
 public:
  // Opens FileName; raises EFOpenError (or EFCreateError for fmCreate) whose message names the file and
  // the system's reason (NotRegularFileMessage's for a file that fmRegularFile refuses).
  TFileStream(const std::string& FileName, Word Mode);
  ~TFileStream() override;

  Longint Read(void* Buffer, Longint Count) override;
  Longint Write(const void* Buffer, Longint Count) override;
  Longint GetSize() const override;
  void SetSize(Longint NewSize) override;

  // Reads up to Count bytes at Pos without moving the position.
  Longint ReadAt(Longint Pos, void* Buffer, Longint Count);
  // Flushes the file's data to the storage device (fsync); raises EWriteError on failure.
  void Flush() override;
  // Size of the read-ahead buffer in bytes; 0 turns it off. Default: 256 KiB for read-only streams.
  void SetReadAhead(Longint Bytes);

  const std::string& FileName() const { return FFileName; }
  int Handle() const { return FHandle; }

  // Guarding the reads: from now on every read that goes to the file first compares the handle's
  // identity with the one taken here and raises EFileChangedError ("NAME was truncated by another
  // program") instead of reading bytes another program changed. The read-ahead buffer keeps serving
  // the bytes read before the change: they are the text's own. RefreshGuard takes the identity again
  // (after a change of the file's status by its own editor, such as a backup link).
  void GuardReads();
  void RefreshGuard();
  bool Guarded() const { return FGuarded; }
  const TFileIdentity& GuardedIdentity() const { return FGuard; }
  // How the opened file differs from the guarded identity now (None when not guarded). Only reads the
  // file's status, so any thread may call it, e.g. before a pread of its own.
  TFileChange HandleChange() const;
  // Raises EFileChangedError when HandleChange() is not None.
  void CheckUnchanged() const;
  // Why a read came back short: the change when there is one, else that the file ended early.
  std::string ShortReadMessage() const override;

 private:
  Longint ReadDirect(Longint Pos, void* Buffer, Longint Count);
  void DropReadAhead() { FAheadCount = 0; }

  std::string FFileName;
  int FHandle = -1;
  bool FGuarded = false;
  TFileIdentity FGuard;
  Longint FAheadSize = 0;
  std::unique_ptr<char[]> FAhead;
  Longint FAheadPos = 0;
  Longint FAheadCount = 0;
};

// "Cannot open file "NAME": reason" for the given errno value.
std::string FileErrorMessage(const char* Verb, const std::string& FileName, int Errno);
// "Cannot open file "NAME": it is not a regular file".
std::string NotRegularFileMessage(const char* Verb, const std::string& FileName);
