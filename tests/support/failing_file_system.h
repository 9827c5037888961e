#pragma once
// The real file system with steps that fail on demand and hooks around every step: the safe-save
// failure tests make a link or a rename fail, and the kill test stops a save between two steps.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/types.h"

#include "platform/safe_save.h"

class TFailingFileSystem : public TSafeSaveFileSystem {
 public:
  enum TStep {
    fsStat, fsReadLink, fsCreateExclusive, fsUnlink, fsLink, fsCopyFile, fsRename, fsCopyOwnerAndMode,
    fsSetMode, fsSyncFile, fsSyncDirectory, fsStepCount
  };
  static const char* StepName(TStep Step);

  // Step answers Error instead of running, Times calls in a row (-1: every call from now on).
  void Fail(TStep Step, int Error, int Times = -1);
  void Heal();

  // Called around every step with its first path (a failing step calls neither).
  std::function<void(TStep Step, const std::string& Path)> BeforeStep;
  std::function<void(TStep Step, const std::string& Path)> AfterStep;
  // Calls of each step, failed ones included.
  std::array<int, fsStepCount> Calls{};

  // Writing streams store this many bytes in all, then fail as a full disk does (-1: no limit).
  Longint WriteLimit = -1;
  // Called as a writing stream goes, with the bytes written so far (writes arrive in pieces of at most
  // 64 KiB, so a test can stop a write in its middle).
  std::function<void(Longint Written)> OnWritten;
  // When not 0, a writing stream's Flush fails with this error instead of flushing.
  int FlushError = 0;

  int Stat(const std::string& Path, TFileInfo& Info) override;
  int ReadLink(const std::string& Path, std::string& Target) override;
  int CreateExclusive(const std::string& Path) override;
  int Unlink(const std::string& Path) override;
  int Link(const std::string& From, const std::string& To) override;
  int CopyFile(const std::string& From, const std::string& To) override;
  int Rename(const std::string& From, const std::string& To) override;
  int CopyOwnerAndMode(const std::string& Path, const TFileInfo& Like) override;
  int SetMode(const std::string& Path, mode_t Mode) override;
  int SyncFile(const std::string& Path) override;
  int SyncDirectory(const std::string& Directory) override;
  std::unique_ptr<TStream> OpenForWriting(const std::string& Path) override;

 private:
  // The injected error of Step, or the step run between the hooks.
  int Run(TStep Step, const std::string& Path, const std::function<int()>& Real);

  struct TFailure {
    int Error = 0;
    int Times = 0;
  };
  std::array<TFailure, fsStepCount> FFailures{};
};
