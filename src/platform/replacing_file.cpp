/*
 * Passes stream calls on to an inner stream that writes either a temporary file or, for a target
 * that is not regular, the target itself. The constructor chooses between the two, and Commit
 * closes the stream and renames the temporary file. Commit releases the stream, so reading,
 * writing and sizing must come before it. Errors of the inner stream are rethrown with the
 * caller's file name.
 */
#include "platform/replacing_file.h"

#include <unistd.h>

#include <cerrno>

#include "platform/file_stream.h"

TReplacingFile::TReplacingFile(const std::string& FileName, TSafeSaveFileSystem& FileSystem)
    : FSave(FileSystem), FFileName(FileName) {
  if (const int error = ResolveSymbolicLinks(FileSystem, FileName, FTargetPath); error != 0) {
    throw EFCreateError(FileErrorMessage("create", FFileName, error));
  }
  TSafeSaveFileSystem::TFileInfo info;
  const bool exists = FileSystem.Stat(FTargetPath, info) == 0;
  if (exists && !info.Regular) {
    // A rename would put a regular file in place of the device or pipe.
    OpenDirect();
    return;
  }
  // The rename would replace a file the user may not write; refuse it as creating it would.
  if (exists && ::access(FTargetPath.c_str(), W_OK) != 0) {
    throw EFCreateError(FileErrorMessage("create", FFileName, errno));
  }
  OpenTemporary();
}

void TReplacingFile::OpenDirect() {
  FDirect = true;
  FWritingName = FTargetPath;
  try {
    FStream = std::make_unique<TFileStream>(FTargetPath, fmCreate);
  } catch (const EStreamError& e) {
    RaiseNamingTarget(e);
  }
}

void TReplacingFile::OpenTemporary() {
  if (const int error = FSave.CreateTemporary(FTargetPath, FWritingName); error != 0) {
    throw EFCreateError(FileErrorMessage("create", FFileName, error));
  }
  try {
    FStream = FSave.FileSystem().OpenForWriting(FWritingName);
  } catch (const EStreamError& e) {
    // The destructor does not run when the constructor throws, so the temporary file is removed
    // here.
    FSave.Discard(FWritingName);
    RaiseNamingTarget(e);
  }
}

TReplacingFile::~TReplacingFile() {
  // Closed before the name is removed. A direct target is never unlinked.
  FStream.reset();
  if (!FCommitted && !FDirect) FSave.Discard(FWritingName);
}

void TReplacingFile::RaiseNamingTarget(const EStreamError& Error) const {
  const std::string message = NamingTarget(Error.Message(), FWritingName, FFileName);
  // Throws the same kind of error again with the new message; anything but a create or read error
  // becomes a write error.
  if (dynamic_cast<const EFCreateError*>(&Error) != nullptr) throw EFCreateError(message);
  if (dynamic_cast<const EReadError*>(&Error) != nullptr) throw EReadError(message);
  throw EWriteError(message);
}

void TReplacingFile::RaiseStepFailed(bool Writing, int Error) {
  FSave.Discard(FWritingName);
  if (Writing) throw EWriteError(FileErrorMessage("write", FFileName, Error));
  throw EFCreateError(FileErrorMessage("create", FFileName, Error));
}

Longint TReplacingFile::Read(void* Buffer, Longint Count) {
  try {
    // The position is kept here, shared by Read and Write, and set on the inner stream before each
    // transfer.
    FStream->Seek(FPosition);
    const Longint n = FStream->Read(Buffer, Count);
    FPosition += n;
    return n;
  } catch (const EStreamError& e) {
    RaiseNamingTarget(e);
  }
}

Longint TReplacingFile::Write(const void* Buffer, Longint Count) {
  try {
    FStream->Seek(FPosition);
    const Longint n = FStream->Write(Buffer, Count);
    FPosition += n;
    return n;
  } catch (const EStreamError& e) {
    RaiseNamingTarget(e);
  }
}

Longint TReplacingFile::GetSize() const { return FStream->GetSize(); }

void TReplacingFile::SetSize(Longint NewSize) {
  try {
    FStream->SetSize(NewSize);
    // Shrinking pulls the position back to the new end, so the next write leaves no gap.
    if (FPosition > NewSize) FPosition = NewSize;
  } catch (const EStreamError& e) {
    RaiseNamingTarget(e);
  }
}

void TReplacingFile::Commit() {
  if (FCommitted) return;
  if (!FDirect) {
    try {
      // Flushed explicitly so that a late write error is raised here, before the rename; the
      // destructor then discards the temporary file.
      FStream->Flush();
    } catch (const EStreamError& e) {
      RaiseNamingTarget(e);
    }
  }
  FStream.reset();
  if (!FDirect) {
    // The content reaches the disk before it takes the name, so a crash leaves old or new, never less.
    if (const int error = FSave.CompleteTemporary(FWritingName, FTargetPath); error != 0) {
      RaiseStepFailed(true, error);
    }
    if (const int error = FSave.Replace(FWritingName, FTargetPath); error != 0) RaiseStepFailed(false, error);
  }
  // Set only after the rename, since it stops the destructor from discarding the file.
  FCommitted = true;
}
