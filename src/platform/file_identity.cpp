/*
 * Takes snapshots of a file's stat data, through its open descriptor or its name, and works out
 * from them what happened to it since it was opened. The caller keeps the snapshot from opening,
 * takes fresh ones later and passes all three to CompareIdentity, whose answer FileChangeMessage
 * turns into text. A failed stat gives a snapshot with Known false.
 */
#include "platform/file_identity.h"

#include <sys/stat.h>

namespace {

constexpr Longint kNsPerSecond = 1000000000;

TFileIdentity IdentityOfStat(const struct stat& St) {
  TFileIdentity identity;
  identity.Device = St.st_dev;
  identity.Inode = St.st_ino;
  identity.Size = St.st_size;
  // The cast comes first so that the product is computed as a Longint: 2 s and 5 ns give
  // 2000000005.
  identity.ModifiedNs = static_cast<Longint>(St.st_mtim.tv_sec) * kNsPerSecond + St.st_mtim.tv_nsec;
  identity.ChangedNs = static_cast<Longint>(St.st_ctim.tv_sec) * kNsPerSecond + St.st_ctim.tv_nsec;
  identity.Known = true;
  return identity;
}

}  // namespace

TFileIdentity IdentityOfHandle(int Handle) {
  struct stat st {};
  if (Handle < 0 || ::fstat(Handle, &st) != 0) return {};
  return IdentityOfStat(st);
}

TFileIdentity IdentityOfName(const std::string& Name) {
  struct stat st {};
  if (::stat(Name.c_str(), &st) != 0) return {};
  return IdentityOfStat(st);
}

TFileChange CompareHandle(const TFileIdentity& Opened, const TFileIdentity& HandleNow) {
  // An unknown snapshot on either side proves nothing, so it counts as no change.
  if (!Opened.Known || !HandleNow.Known || Opened.Unchanged(HandleNow)) return TFileChange::None;
  // From 100 bytes, 80 now is Truncated; 120 is ChangedInPlace.
  if (HandleNow.Size < Opened.Size) return TFileChange::Truncated;
  // A change of the modification time alone counts: a rewrite of the same length shows only there.
  return TFileChange::ChangedInPlace;
}

TFileChange CompareIdentity(const TFileIdentity& Opened, const TFileIdentity& HandleNow,
                            const TFileIdentity& NameNow) {
  if (!Opened.Known) return TFileChange::None;
  // The handle is judged before the name, so a file both shortened and deleted reports Truncated.
  if (const TFileChange handle = CompareHandle(Opened, HandleNow); handle != TFileChange::None) return handle;
  if (!NameNow.Known) return TFileChange::Deleted;
  if (!NameNow.SameFile(Opened)) return TFileChange::Replaced;
  return TFileChange::None;
}

const char* FileChangeWords(TFileChange Change) {
  switch (Change) {
    case TFileChange::Truncated:
      return "truncated";
    case TFileChange::ChangedInPlace:
      return "changed";
    case TFileChange::Replaced:
      return "replaced";
    case TFileChange::Deleted:
      return "deleted";
    case TFileChange::None:
      break;
  }
  return "";
}

std::string FileChangeMessage(const std::string& Name, TFileChange Change) {
  if (Change == TFileChange::None) return {};
  return Name + " was " + FileChangeWords(Change) + " by another program";
}
