#pragma once
// The file-system steps of a safe save. The new content is written completely under a temporary name
// beside the file and flushed to disk; the previous content is kept as a backup (a hard link where the
// file system allows, else a flushed copy); then the new file takes the name by one atomic rename and
// the directory is flushed. At every moment the name holds either the complete old or the complete new
// content, also when the program is killed or the machine stops in between.
//
// Every step goes through a TSafeSaveFileSystem, whose operations answer 0 or an errno value, so that
// a test can make any step fail. The steps themselves raise nothing; the caller turns a failed step
// into the message its user sees.
#include <sys/types.h>

#include <memory>
#include <string>

#include "platform/stream.h"

class TSafeSaveFileSystem {
 public:
  struct TFileInfo {
    bool Regular = false;
    mode_t Mode = 0;  // permission bits with the set-id and sticky bits (07777)
    uid_t Owner = 0;
    gid_t Group = 0;
    dev_t Device = 0;
    ino_t Inode = 0;
  };

  virtual ~TSafeSaveFileSystem() = default;
  // Identity and mode of Path (symbolic links followed); ENOENT when nothing is there.
  virtual int Stat(const std::string& Path, TFileInfo& Info);
  // The text of the symbolic link Path; EINVAL when Path is no link, ENOENT when nothing is there.
  virtual int ReadLink(const std::string& Path, std::string& Target);
  // Creates Path as a new empty file readable and writable by the owner only, never through a link;
  // EEXIST when something is there.
  virtual int CreateExclusive(const std::string& Path);
  virtual int Unlink(const std::string& Path);
  // A second name To for the file From (To must not exist).
  virtual int Link(const std::string& From, const std::string& To);
  // Copies the content of From into a new file To with From's permission bits, flushed to disk; a
  // partial To is removed.
  virtual int CopyFile(const std::string& From, const std::string& To);
  // Replaces To by From atomically.
  virtual int Rename(const std::string& From, const std::string& To);
  // Owner and group of Like where allowed (a failure there is no error), then its permission bits.
  virtual int CopyOwnerAndMode(const std::string& Path, const TFileInfo& Like);
  // Permission bits Mode (07777) for Path.
  virtual int SetMode(const std::string& Path, mode_t Mode);
  // Flushes the data of the file Path to the storage device.
  virtual int SyncFile(const std::string& Path);
  // A stream that writes the existing file Path from its start (never through a link) and reads back
  // what it wrote. Written data is handed to the device as it goes, so that the flush at the end has
  // little left to wait for. Raises EFCreateError when Path cannot be opened and EWriteError when a
  // write fails (the disk is full), both naming Path and the reason.
  virtual std::unique_ptr<TStream> OpenForWriting(const std::string& Path);
  // Flushes the directory (its names) to the storage device.
  virtual int SyncDirectory(const std::string& Directory);
};

// The real file system.
TSafeSaveFileSystem& PosixFileSystem();

// ---- Names
// The directory part of Path: "." for a bare name, "/" for a name in the root.
std::string DirectoryOf(const std::string& Path);
// Message with every occurrence of Temporary replaced by Target: an error met while writing a
// temporary file names the file the user chose instead.
std::string NamingTarget(std::string Message, const std::string& Temporary, const std::string& Target);
// The permission bits a file created with mode 0666 gets under the process's umask.
mode_t NewFileMode();
// Path with its extension replaced by Ext (which starts with '.'). The extension is everything from the
// last '.' of the last path component; a leading dot marks a hidden file and starts no extension
// (".profile" becomes ".profile.BAK"); without an extension Ext is appended.
std::string ReplaceFileExt(const std::string& Path, const std::string& Ext);
// The temporary names beside Path, the only names a save ever creates besides its target and backup:
// Path's extension replaced by ".$$$" (Index 0), then ".$$1" ... ".$$9" (Index 1 to 9), then ".$10" ...
// ".$99" (Index 10 to 99): "t.txt" and "t.c" both start at "t.$$$". A name equal to Path itself comes
// back empty (it is skipped).
constexpr int TemporaryNameCount = 100;
std::string TemporaryName(const std::string& Path, int Index);
// Whether Path's extension (as above) is Ext, compared without regard to ASCII letter case.
bool FileExtIs(const std::string& Path, const std::string& Ext);
// The file Path stands for, following symbolic links (at most 40, else ELOOP), also a dangling link,
// whose target a save then creates. A relative link text counts from the link's directory. Path
// itself when it is no link or does not exist.
int ResolveSymbolicLinks(TSafeSaveFileSystem& FileSystem, const std::string& Path, std::string& Resolved);

// ---- The steps, in the order a save takes them
class TSafeSave {
 public:
  // A rename or link is tried this many times in a row before the step fails.
  static constexpr int Tries = 11;

  explicit TSafeSave(TSafeSaveFileSystem& FileSystem = PosixFileSystem()) : FFileSystem(FileSystem) {}
  TSafeSaveFileSystem& FileSystem() const { return FFileSystem; }

  // A fresh empty file beside Target, created exclusively (O_CREAT | O_EXCL, never through a link) and
  // only its owner's until completed; its name comes back in Temporary (empty on failure). The names
  // tried are those of TemporaryName in order: whatever stands under one (another save's temporary,
  // a leftover, a link, a directory) is left alone and the next is taken. EEXIST when all are taken;
  // other errors (EACCES ...) at once.
  int CreateTemporary(const std::string& Target, std::string& Temporary);
  // After the content is written: Target's owner and permission bits onto Temporary (for a new Target
  // the bits a new file gets under the process's umask), then Temporary is flushed to disk.
  int CompleteTemporary(const std::string& Temporary, const std::string& Target);
  // Backup receives Target's content atomically: Target is linked (or, where links fail, copied and
  // flushed) under a temporary name of the pattern of TemporaryName beside Backup, which then replaces
  // Backup in one rename, so Backup always holds a complete file: the older backup or Target. A Target
  // that does not exist (deleted while it was edited) leaves nothing to keep and is no error.
  int MakeBackup(const std::string& Target, const std::string& Backup);
  // Temporary takes Target's name in one rename; then the directory is flushed.
  int Replace(const std::string& Temporary, const std::string& Target);
  // Removes Path; errors are ignored.
  void Discard(const std::string& Path) noexcept;

 private:
  int Retried(int (TSafeSaveFileSystem::*Step)(const std::string&, const std::string&),
              const std::string& From, const std::string& To);
  // Target's content under a fresh temporary name beside Backup (a link, else a flushed copy).
  int LinkUnderTemporaryName(const std::string& Target, const std::string& Backup, std::string& Temporary);

  TSafeSaveFileSystem& FFileSystem;
};
