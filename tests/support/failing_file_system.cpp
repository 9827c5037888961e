/*
 * Runs the real file operations but can replace a step with an error or cut a write short, so that
 * tests reach failures a healthy disk does not give. Each overridden step goes through Run, which
 * counts it, applies a pending failure or calls the base class between the hooks. Opened files are
 * wrapped in a stream that reads its limits from the file system object at each call, so a test
 * can change them while a save is under way.
 */
#include "support/failing_file_system.h"

#include <algorithm>
#include <cerrno>

#include "platform/exceptions.h"
#include "platform/file_stream.h"

namespace {

// The real stream, written in pieces, failing with ENOSPC at the file system's write limit.
class TLimitedStream : public TStream {
 public:
  TLimitedStream(std::unique_ptr<TStream> Real, std::string Path, TFailingFileSystem& Owner)
      : FReal(std::move(Real)), FPath(std::move(Path)), FOwner(Owner) {}

  Longint Read(void* Buffer, Longint Count) override { return FReal->Read(Buffer, Count); }
  // Splits the data into pieces of at most 65536 bytes. With a limit of 100000 and 150000 bytes to
  // write, the first piece is stored whole, the second is cut to 34464, and then the call throws,
  // leaving a partial file as a full disk would.
  Longint Write(const void* Buffer, Longint Count) override {
    const char* data = static_cast<const char*>(Buffer);
    Longint done = 0;
    while (done < Count) {
      Longint piece = std::min<Longint>(Count - done, 64 << 10);
      // Reaching the limit exactly is no failure; the next byte is. The piece is then cut to 0
      // bytes and the error follows.
      const bool full = FOwner.WriteLimit >= 0 && FWritten + piece > FOwner.WriteLimit;
      if (full) piece = FOwner.WriteLimit - FWritten;
      // The real stream keeps a position of its own, so it is moved to this wrapper's position
      // before each piece.
      FReal->Seek(FPosition + done);
      FReal->WriteBuffer(data + done, piece);
      done += piece;
      FWritten += piece;
      // Thrown before OnWritten and before FPosition moves: the hook does not hear of the cut
      // piece, and the position stays where the call began.
      if (full) throw EWriteError(FileErrorMessage("write", FPath, ENOSPC));
      if (FOwner.OnWritten) FOwner.OnWritten(FWritten);
    }
    FPosition += done;
    return done;
  }
  Longint GetSize() const override { return FReal->GetSize(); }
  void SetSize(Longint NewSize) override { FReal->SetSize(NewSize); }
  void Flush() override {
    if (FOwner.FlushError != 0) throw EWriteError(FileErrorMessage("write", FPath, FOwner.FlushError));
    FReal->Flush();
  }

 private:
  std::unique_ptr<TStream> FReal;
  std::string FPath;
  // A reference, so the file system object must outlive the streams it opened.
  TFailingFileSystem& FOwner;
  // Counts the bytes this stream has written, not the file's size: writing the same place twice
  // counts twice, and each new stream starts at 0.
  Longint FWritten = 0;
};

}  // namespace

// The names follow the order of TStep, so a new step needs its name at the same place.
const char* TFailingFileSystem::StepName(TStep Step) {
  static const char* const names[fsStepCount] = {"Stat",   "ReadLink",         "CreateExclusive", "Unlink",
                                                 "Link",   "CopyFile",         "Rename",          "CopyOwnerAndMode",
                                                 "SetMode", "SyncFile",        "SyncDirectory"};
  return Step >= 0 && Step < fsStepCount ? names[Step] : "?";
}

// Replaces any earlier failure of the step. With Times 2 the next two calls fail and the third
// runs.
void TFailingFileSystem::Fail(TStep Step, int Error, int Times) { FFailures[Step] = TFailure{Error, Times}; }

// Clears the step failures only; WriteLimit, FlushError, the hooks and the counts stay as they
// are.
void TFailingFileSystem::Heal() { FFailures.fill(TFailure{}); }

// AfterStep runs whatever the real step answered, so it also follows a genuine error.
int TFailingFileSystem::Run(TStep Step, const std::string& Path, const std::function<int()>& Real) {
  ++Calls[Step];
  TFailure& failure = FFailures[Step];
  if (failure.Times != 0) {
    // A negative count is never lowered, which makes the failure last until Heal or another Fail.
    if (failure.Times > 0) --failure.Times;
    return failure.Error;
  }
  if (BeforeStep) BeforeStep(Step, Path);
  const int result = Real();
  if (AfterStep) AfterStep(Step, Path);
  return result;
}

int TFailingFileSystem::Stat(const std::string& Path, TFileInfo& Info) {
  // The base class must be named: a plain Stat call would come back to this override and recurse
  // without end. The same holds for the steps below. After an injected error Info is left
  // untouched.
  return Run(fsStat, Path, [&] { return TSafeSaveFileSystem::Stat(Path, Info); });
}
int TFailingFileSystem::ReadLink(const std::string& Path, std::string& Target) {
  return Run(fsReadLink, Path, [&] { return TSafeSaveFileSystem::ReadLink(Path, Target); });
}
int TFailingFileSystem::CreateExclusive(const std::string& Path) {
  return Run(fsCreateExclusive, Path, [&] { return TSafeSaveFileSystem::CreateExclusive(Path); });
}
int TFailingFileSystem::Unlink(const std::string& Path) {
  return Run(fsUnlink, Path, [&] { return TSafeSaveFileSystem::Unlink(Path); });
}
// The hooks see From only; To is not passed on.
int TFailingFileSystem::Link(const std::string& From, const std::string& To) {
  return Run(fsLink, From, [&] { return TSafeSaveFileSystem::Link(From, To); });
}
int TFailingFileSystem::CopyFile(const std::string& From, const std::string& To) {
  return Run(fsCopyFile, From, [&] { return TSafeSaveFileSystem::CopyFile(From, To); });
}
int TFailingFileSystem::Rename(const std::string& From, const std::string& To) {
  return Run(fsRename, From, [&] { return TSafeSaveFileSystem::Rename(From, To); });
}
int TFailingFileSystem::CopyOwnerAndMode(const std::string& Path, const TFileInfo& Like) {
  return Run(fsCopyOwnerAndMode, Path, [&] { return TSafeSaveFileSystem::CopyOwnerAndMode(Path, Like); });
}
int TFailingFileSystem::SetMode(const std::string& Path, mode_t Mode) {
  return Run(fsSetMode, Path, [&] { return TSafeSaveFileSystem::SetMode(Path, Mode); });
}
int TFailingFileSystem::SyncFile(const std::string& Path) {
  return Run(fsSyncFile, Path, [&] { return TSafeSaveFileSystem::SyncFile(Path); });
}
int TFailingFileSystem::SyncDirectory(const std::string& Directory) {
  return Run(fsSyncDirectory, Directory, [&] { return TSafeSaveFileSystem::SyncDirectory(Directory); });
}
// Opening does not go through Run, so it is not counted, has no hooks and cannot be made to fail
// with Fail.
std::unique_ptr<TStream> TFailingFileSystem::OpenForWriting(const std::string& Path) {
  return std::make_unique<TLimitedStream>(TSafeSaveFileSystem::OpenForWriting(Path), Path, *this);
}
