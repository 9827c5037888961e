#pragma once
// The identity of an opened file: device, inode, size, modification and change times. The text store
// reads the opened file on demand, so a change by another program must be noticed before it is read
// into the text or saved: the opened handle's identity tells an in-place change or a truncation (the
// bytes under the text changed), the name's identity tells a replacement or a deletion (the handle still
// reads the original).
#include <sys/types.h>

#include <string>

#include "platform/exceptions.h"
#include "platform/types.h"

struct TFileIdentity {
  dev_t Device = 0;
  ino_t Inode = 0;
  Longint Size = 0;
  Longint ModifiedNs = 0;  // modification time, nanoseconds since the epoch
  Longint ChangedNs = 0;   // status change time, nanoseconds since the epoch
  bool Known = false;      // false: the file could not be examined (missing)

  bool SameFile(const TFileIdentity& Other) const {
    return Known && Other.Known && Device == Other.Device && Inode == Other.Inode;
  }
  // The same file with the same size and modification time. The change time is recorded but not
  // compared: the kernel moves it for a rename, a link or an unlink of the file, which leave its bytes
  // alone (a replacement by rename moves it on the file the text reads).
  bool Unchanged(const TFileIdentity& Other) const {
    return SameFile(Other) && Size == Other.Size && ModifiedNs == Other.ModifiedNs;
  }
};

// Identity of an open descriptor, of a name (following symbolic links); unknown when it cannot be read.
TFileIdentity IdentityOfHandle(int Handle);
TFileIdentity IdentityOfName(const std::string& Name);

// What another program did to a file since Opened was taken, worst first for the text.
enum class TFileChange {
  None,
  Truncated,       // the opened file got shorter: bytes of the text are gone
  ChangedInPlace,  // the opened file was written: bytes of the text may differ
  Replaced,        // another file now has the name; the opened one still holds the text
  Deleted,         // the name is gone; the opened file still holds the text
};

// Whether the bytes under the text are no longer the ones it was opened with.
inline bool TextBytesChanged(TFileChange Change) {
  return Change == TFileChange::Truncated || Change == TFileChange::ChangedInPlace;
}

// Opened against the handle's identity now and the name's identity now.
TFileChange CompareIdentity(const TFileIdentity& Opened, const TFileIdentity& HandleNow,
                            const TFileIdentity& NameNow);
// The handle's part of CompareIdentity only (None, Truncated or ChangedInPlace).
TFileChange CompareHandle(const TFileIdentity& Opened, const TFileIdentity& HandleNow);

// "NAME was truncated by another program" (changed, replaced, deleted likewise); empty for None.
std::string FileChangeMessage(const std::string& Name, TFileChange Change);
// "changed", "replaced", "truncated", "deleted" (empty for None).
const char* FileChangeWords(TFileChange Change);

// A read found the opened file changed by another program; the message names the file and the change.
KORVEL_DECLARE_EXCEPTION(EFileChangedError, EReadError);
