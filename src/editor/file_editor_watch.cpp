// TFileEditor: the file under the text changed by another program - detection, reload, the question,
// and the checks before a save.
#include <fcntl.h>
#include <sys/file.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>

#include "editor/file_editor.h"

namespace {

// What the question says happened, in the user's words.
const char* ChangeDescription(TFileChange Change) {
  return Change == TFileChange::ChangedInPlace ? "changed in place" : FileChangeWords(Change);
}

}  // namespace

TFileIdentity TFileEditor::HandleIdentityNow(const TFileStream& File) const {
  return FPrivateCopy ? FEditedFile : IdentityOfHandle(File.Handle());
}

TFileChange TFileEditor::FileChange() const {
  TFileStream* file = EditedFileStream();
  if (file == nullptr) return TFileChange::None;
  return CompareIdentity(FEditedFile, HandleIdentityNow(*file), IdentityOfName(FFileName));
}

bool TFileEditor::TextNeedsFile() {
  TFileStream* file = EditedFileStream();
  if (file == nullptr) return false;
  TEditStream* store = EditStore();
  store->CommitEdits();
  for (const TStreamSegment* piece = store->PieceList().Head(); piece != nullptr; piece = piece->FNext) {
    if (piece->FLength > 0 && piece->ReadsStream(file)) return true;
  }
  return false;
}

TFileChange TFileEditor::CheckFile() {
  TFileStream* file = EditedFileStream();
  if (file == nullptr) return TFileChange::None;
  const TFileIdentity handle = HandleIdentityNow(*file);
  const TFileIdentity name = IdentityOfName(FFileName);
  // The text's bytes are safe in the private copy; the name tells what became of the file.
  TFileChange change = CompareIdentity(FEditedFile, handle, name);
  if (FPrivateCopy && change == TFileChange::None && !name.Unchanged(FEditedFile)) {
    change = name.Size < FEditedFile.Size ? TFileChange::Truncated : TFileChange::ChangedInPlace;
  }
  if (change == TFileChange::None) return change;
  // Asked about once; a later change of either identity is news again.
  const bool seen = CompareHandle(FSeenHandle, handle) == TFileChange::None &&
                    (name.Known ? name.Unchanged(FSeenName) : !FSeenName.Known);
  if (seen) return change;
  FSeenHandle = handle;
  FSeenName = name;
  if (change == TFileChange::Deleted) {
    // Nothing to reload: the open file still holds the whole text, which now exists nowhere else.
    SetModified(true);
    if (OnFileStatus) OnFileStatus(*this, FileChangeMessage(FFileName, change));
  } else if (!GetModified() || AskReload(change)) {
    SetModified(false);
    ReloadFile();
    if (OnFileStatus) {
      OnFileStatus(*this, "Reloaded: " + FileChangeMessage(FFileName, TFileChange::ChangedInPlace));
    }
  }
  return change;
}

bool TFileEditor::AskReload(TFileChange Change) {
  std::string question = FFileName + " was " + ChangeDescription(Change) +
                         " by another program.\n\nReload it from the disk? Your edits are lost.\n"
                         "No keeps editing";
  question += TextBytesChanged(Change) && !FPrivateCopy
                  ? ": the text still reads parts of the changed file, so it can no longer be "
                    "saved over the file; the recovery journal keeps the edits."
                  : ".";
  return MessageDlg(question, mtWarning, mbYes | mbNo) == mrYes;
}

void TFileEditor::RefuseChangedBytes() {
  TFileStream* file = EditedFileStream();
  if (file == nullptr) return;
  const TFileChange change = file->HandleChange();
  if (!TextBytesChanged(change) || !TextNeedsFile()) return;
  throw ESaveError(
      FileChangeMessage(FFileName, change) +
      ". The text still reads parts of that file, so it can no longer be saved whole; nothing was "
      "written, and the recovery journal keeps the edits.");
}

bool TFileEditor::ConfirmOverwriteChanged() {
  const TFileIdentity name = IdentityOfName(FFileName);
  // A deleted file is written again; a file that is still the opened one and unchanged needs no question.
  if (!name.Known || name.Unchanged(FEditedFile)) return true;
  return MessageDlg(FFileName + " was changed by another program since it was opened. Overwrite it?",
                    mtWarning, mbYes | mbNo) == mrYes;
}

void TFileEditor::RefuseLockedTarget(const std::string& Target, const std::string& Name) {
  const int handle = ::open(Target.c_str(), O_RDONLY | O_CLOEXEC | O_NONBLOCK);
  if (handle < 0) return;
  // Probing takes the lock for a moment only; another editor's exclusive lock refuses it.
  const bool locked = ::flock(handle, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(handle);
  if (locked) throw EFCreateError(FileErrorMessage("open", Name, EWOULDBLOCK));
}
