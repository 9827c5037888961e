#pragma once
// The file a decode writes. Bytes go to a temporary file beside the target (same directory, so that
// the final rename is atomic and never crosses file systems). Commit renames it onto the target,
// replacing an existing file of that name, or a symbolic link of that name itself, never the file a
// link points to. Discard (and destruction without Commit) removes the temporary file, so a cancelled
// or failed decode leaves neither a partial file nor a damaged previous one.
#include <memory>
#include <string>

#include "platform/types.h"

class TUUOutputFile {
 public:
  // Creates the temporary file for Path; EFCreateError naming Path when the directory refuses it.
  explicit TUUOutputFile(std::string Path);
  ~TUUOutputFile();
  TUUOutputFile(const TUUOutputFile&) = delete;
  TUUOutputFile& operator=(const TUUOutputFile&) = delete;

  // Appends Count bytes (buffered); EWriteError naming Path when the disk refuses them.
  void Write(const void* Data, Longint Count);
  // Writes what is buffered, closes the file and gives it its name with the permissions of a newly
  // created file; EWriteError or EFCreateError on failure (the temporary file is then removed).
  void Commit();
  // Removes the temporary file; nothing happens after Commit.
  void Discard() noexcept;

  const std::string& Path() const { return FPath; }
  // The temporary file's path while the file is open, empty after Commit or Discard.
  const std::string& TempPath() const { return FTempPath; }

 private:
  void FlushBuffer();
  [[noreturn]] void WriteFailed(int Errno);

  static constexpr Longint kBufferSize = 64 * 1024;

  std::string FPath;
  std::string FTempPath;
  int FHandle = -1;
  std::unique_ptr<char[]> FBuffer;
  Longint FUsed = 0;
};
