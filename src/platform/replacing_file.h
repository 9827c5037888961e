#pragma once
// A file written under a temporary name beside its target and put in place by Commit, so that the
// target keeps its previous content until the new content is complete, and a write that fails or is
// given up (destruction without Commit) leaves nothing behind. It also makes saving onto the very file
// a text is being read from safe: the old content stays readable until the rename.
//
// The steps are those of TSafeSave: the temporary file is created exclusively under the first free
// name of TemporaryName's pattern ("name.$$$", "name.$$1" ...), never written through a link planted
// under its name and never one that another save is writing; Commit gives it the target's owner and permission bits (a
// new target gets those of a new file under the umask), flushes it to disk, renames it onto the target
// atomically and flushes the directory. Until then only its owner can read it.
//
// A symbolic link is written through to the file it points to (a dangling link's target is created).
// An existing file the user may not write is refused as a plain create would refuse it. A target
// that is no regular file (a device, a pipe) is written directly.
//
// Errors name the target, never the temporary name: EFCreateError when the file cannot be created or
// renamed into place, EWriteError when writing or flushing fails.
#include <memory>
#include <string>

#include "platform/exceptions.h"
#include "platform/safe_save.h"
#include "platform/stream.h"

class TReplacingFile : public TStream {
 public:
  // Every step goes through FileSystem, which must outlive the file.
  explicit TReplacingFile(const std::string& FileName, TSafeSaveFileSystem& FileSystem = PosixFileSystem());
  // Without Commit the temporary file is removed.
  ~TReplacingFile() override;

  Longint Read(void* Buffer, Longint Count) override;
  Longint Write(const void* Buffer, Longint Count) override;
  Longint GetSize() const override;
  void SetSize(Longint NewSize) override;

  // Closes the file and puts it in place under its name; a second call does nothing.
  void Commit();

  const std::string& FileName() const { return FFileName; }
  // The name being written (the target itself when written directly).
  const std::string& WritingName() const { return FWritingName; }

 private:
  void OpenDirect();
  void OpenTemporary();
  [[noreturn]] void RaiseNamingTarget(const EStreamError& Error) const;
  [[noreturn]] void RaiseStepFailed(bool Writing, int Error);

  TSafeSave FSave;
  std::string FFileName;
  std::string FTargetPath;  // FFileName with symbolic links resolved
  std::string FWritingName;
  bool FDirect = false;
  bool FCommitted = false;
  std::unique_ptr<TStream> FStream;
};
