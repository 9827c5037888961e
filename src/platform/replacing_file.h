#pragma once
// A file written under a temporary name beside its target and renamed onto the target by Commit, so
// that the target keeps its previous content until the new content is complete, and a write that fails
// or is given up (destruction without Commit) leaves nothing behind. It also makes saving onto the very
// file a text is being read from safe: the old content stays readable until the rename.
//
// A symbolic link is written through to the file it points to. An existing file keeps its permission
// bits, and one the user may not write is refused as a plain create would refuse it. A target that is
// no regular file (a device, a pipe) is written directly.
//
// Errors name the target, never the temporary name: EFCreateError when the file cannot be created or
// renamed into place, EWriteError when writing fails.
#include <memory>
#include <string>

#include "platform/exceptions.h"
#include "platform/file_stream.h"
#include "platform/stream.h"

class TReplacingFile : public TStream {
 public:
  explicit TReplacingFile(const std::string& FileName);
  // Without Commit the temporary file is removed.
  ~TReplacingFile() override;

  Longint Read(void* Buffer, Longint Count) override;
  Longint Write(const void* Buffer, Longint Count) override;
  Longint GetSize() const override;
  void SetSize(Longint NewSize) override;

  // Closes the file and puts it in place under its name.
  void Commit();

  const std::string& FileName() const { return FFileName; }
  // The name being written (the target itself when written directly).
  const std::string& WritingName() const { return FWritingName; }

 private:
  [[noreturn]] void RaiseNamingTarget(const EStreamError& Error) const;
  void RemoveTemporary() noexcept;

  std::string FFileName;
  std::string FTargetPath;  // FFileName with symbolic links resolved
  std::string FWritingName;
  bool FDirect = false;
  bool FCommitted = false;
  std::unique_ptr<TFileStream> FStream;
};
