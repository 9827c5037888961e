#pragma once
// TFileEditor: the stream editor bound to one file. Setting FileName opens the file (with an advisory
// exclusive lock when FileLocking is set) and keeps it open while it is edited, for the text store reads
// its text from the file on demand. A modified text is offered for saving (OnSaveModified) before it is
// replaced; a read-only file asks whether the text shall refuse changes.
//
// Saving never leaves the file's name without complete content. Saving over the current file writes the
// text into a temporary file beside the file (the file a symbolic link points to), flushes it to disk,
// keeps the previous content as "name.BAK" (a hard link where the file system allows, put in place by
// a rename so that an old backup is replaced atomically) when BackupFiles is set, and puts the new
// file in place by one atomic rename; it keeps the previous file's owner and permission bits. The
// temporary file is "name.$$$", or when that name is taken (by a save of "name.c" beside "name.txt",
// or a leftover) the next free one of "name.$$1" ... "name.$$9", "name.$10" ... "name.$99"
// (TemporaryName); a save never removes or writes a file it did not create. The text store is then re-attached to the saved file. A file whose extension is
// already ".BAK" is saved the same way without a backup of its own (its backup would be itself). Saving
// under another name writes a temporary file beside that name and renames it into place the same way.
//
// A save that fails at any step leaves the previous file under its name (and in the backup when one was
// made), raises an error that names the file, and leaves the editor as it was: the same text, caret,
// selection, undo steps and Modified, so the text can be saved again, also under another name.
//
// The file under the text: the opened file's identity (device, inode, size, modification and change
// times) is taken at opening and after each save. Every read from the file checks the handle's identity
// first (TFileStream::GuardReads), so a change by another program raises an error naming the file and
// the change instead of mixing its bytes into the text. CheckFile (the application calls it when the
// window gets the focus and when its watch reports the file) reacts to a change: an unmodified text is
// reloaded, keeping the caret's line; a modified one asks whether to reload it (losing the edits) or
// to keep editing. A save over the file is never made from a text that would read changed bytes, and a
// save over a file another program replaced asks first.
//
// Names: FileName is used as given (relative names count from the working directory); extensions are
// replaced in the last path component only, and a leading dot marks a hidden file, not an extension.
#include <sys/types.h>

#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "editor/stream_editor.h"
#include "platform/exceptions.h"
#include "platform/file_identity.h"
#include "platform/file_stream.h"
#include "platform/message_dialog.h"
#include "platform/safe_save.h"

// The files could not be put in place during a save; the message names the file and the reason.
KORVEL_DECLARE_EXCEPTION(ESaveError, Exception);

// DOS attribute bits of FileAttributes.
enum : int { faReadOnly = 0x01, faHidden = 0x02, faSysFile = 0x04, faArchive = 0x20 };

class TFileEditor : public TStreamEditor {
 public:
  // The application's answer to "save the modified text?": mrYes saves, mrNo discards, mrCancel keeps
  // the text; any other value goes on without saving. SaveRequest starts as mrNone.
  using TSaveModifiedEvent = std::function<void(TFileEditor& Sender, TModalResult& SaveRequest)>;

  // BackupFiles and FileLocking are on.
  TFileEditor();
  ~TFileEditor() override;

  // ---- Properties
  // DOS attributes of the file as read when it was opened: faReadOnly when it has no write permission
  // for anyone or the user may not write it, faHidden for a name with a leading dot; a negative errno
  // when they could not be read; 0 for a new text.
  int FileAttributes = 0;
  // Keep the previous version as ".BAK" when saving over the current file.
  bool BackupFiles = true;
  // Open the edited file for exclusive use (an advisory lock that other lockers respect).
  bool FileLocking = true;

  const std::string& GetFileName() const { return FFileName; }
  // Opens NewName (see the algorithm in the source; the editor's own name may be passed): the file is
  // opened before anything changes, so a name that cannot be opened (missing, a directory, a device or
  // a pipe, not readable, locked; opening never waits for a pipe's writer) raises EFOpenError naming it
  // and leaves the text as it is; then a modified text is offered for saving (Cancel: nothing happens),
  // the text is replaced and a read-only file asks "NAME is read only. Prevent changes to edited text?"
  // (Yes: the text refuses changes; No: it accepts them; Cancel: the file stays loaded and named but
  // OnNewFileName is not fired). An empty NewName clears the text (after the same offer). Setting the
  // name of the file already open opens it again.
  void SetFileName(const std::string& NewName);
  // The text store's ReadOnly; writing also remembers the value for the next text.
  void SetReadOnly(bool Value);

  // ---- Saving
  // SaveToFile(FileName).
  void Save();
  // Name empty: OnSaveNewFile (the application asks for a name and calls again). Name of the file being
  // edited (the same name, or another name of the same file): saved over it, with backup; a name that
  // now stands for something other than a regular file is refused (EFCreateError); nothing is
  // written while the text is read-only (it stays modified). Any other name: saved under it; the
  // editor then edits that file (OnNewFileName). Either way the store reads the saved file afterwards
  // and the text is no longer modified. The save mode applies (OnSaveModePrompt is asked once).
  void SaveToFile(const std::string& Name) override;
  // Whether the caller may go on replacing the text: True when it is not modified, when no one handles
  // OnSaveModified, or as the handler answered (Yes: saved, and True only when that worked; No: the
  // modified mark goes; Cancel: False).
  bool QuerySaveModified();

  // ---- The file under the text
  // How the opened file changed since it was opened or last saved: the handle's identity (truncated,
  // changed in place) before the name's (replaced, deleted). None for a text without a file.
  TFileChange FileChange() const;
  // Looks at the file and reacts to a change not seen before: an unmodified text is reloaded from the
  // file under its name (caret on its line number where the new text has it) and OnFileStatus says
  // "Reloaded: NAME was changed by another program"; a deleted file leaves the text, now modified, with
  // OnFileStatus "NAME was deleted by another program"; a modified text asks whether to reload it
  // (Yes: the edits are lost) or to keep editing (No, Escape). The result is the change found.
  TFileChange CheckFile();
  // At opening, offer to delete the temporary files a killed save or uudecode left beside the file
  // (leftover_temporaries.h); the application turns it on.
  bool OfferLeftoverTemporaries = false;
  // Hold a read lease on the opened file where the kernel grants one (file_lease.h; the application
  // turns it on and hands lease breaks to LeaseBroken).
  bool UseReadLease = false;
  bool HoldsReadLease() const { return FLeaseHeld; }
  // The descriptor of the opened file (-1 without one): a broken lease is reported by it.
  int FileHandle() const;
  // Another program opens the file for writing or truncates it and waits for the lease: the file is
  // copied into a private file under PrivateCopyDirectory(), the text moved onto the copy (text, undo
  // and redo stay whole and can be saved), and the lease goes. False when no lease was held or the
  // copy failed (the lease goes all the same, and the identity checks hold).
  bool LeaseBroken();
  // Whether the text reads a private copy of the file instead of the file.
  bool TextInPrivateCopy() const { return FPrivateCopy; }
  // $XDG_CACHE_HOME/korvel, by default ~/.cache/korvel.
  static std::string PrivateCopyDirectory();

  // Whether the text still reads bytes of the opened file (a piece of it); false for a new text.
  bool TextNeedsFile();

  // ---- The recovery journal (recovery_journal.h)
  // Where journals go; empty (the default) journals nothing. While the text of a file is modified, its
  // edits are journalled within JournalIntervalMs of being made (a timer of the window); the journal
  // goes when the text is saved or abandoned. Opening a file with a journal whose file is unchanged
  // asks "NAME has unsaved changes from an earlier session (DATE). Recover them?": Yes puts the text
  // back as it was (modified), No sets the journal aside (asked again at the next opening). A journal
  // whose file changed since is not put back: the user is told where it is kept.
  static constexpr unsigned JournalTimerId = 3;
  static constexpr unsigned JournalIntervalMs = 1000;
  void SetJournalDirectory(const std::string& Directory);
  const std::string& JournalDirectory() const { return FJournalDirectory; }
  // The journal of the edited file (empty without a file or a journal directory).
  const std::string& JournalPath() const { return FJournalPath; }
  // Writes the journal when the modified text changed since it was last written, removes it when the
  // text is not modified. Raises EWriteError naming the journal; the next flush tries again.
  void FlushJournal();

  // The file system the saves use (tests make its steps fail); not owned, nullptr: the real one.
  void SetSaveFileSystem(TSafeSaveFileSystem* FileSystem) { FSaveFileSystem = FileSystem; }

  // ---- Events
  TSaveModifiedEvent OnSaveModified;
  // FileName changed (also to empty when the text is cleared).
  TNotifyEvent OnNewFileName;
  // A save was asked for a text without a name.
  TNotifyEvent OnSaveNewFile;
  // A status text about the file (a reload after another program's change).
  std::function<void(TFileEditor& Sender, const std::string& Text)> OnFileStatus;

 protected:
  // The journal's timer; others go on to the viewer.
  void WMTimer(TMessage& Message) override;
  // Offers a modified text for saving; when the offer is declined (Cancel) nothing happens. Otherwise
  // the name and attributes go, OnNewFileName fires and the text and view are emptied.
  void ResetView() override;

  // True while a save re-attaches the store to the saved file.
  bool FReopening = false;

 private:
  // The cached offsets a save moves into the written file, restored when the save fails afterwards.
  struct TViewOffsets {
    Longint CurPrev, CurStart, CurNext, LayoutPos, CaretLineStart, TopLineStart, SelStartOffset, SelEndOffset;
    std::vector<Longint> Bookmarks;  // the store's, which the line-break writer moves too
  };

  TSafeSaveFileSystem& SaveFileSystem() const;
  std::unique_ptr<TFileStream> OpenEditedFile(const std::string& Name) const;
  // The store's stream when it is the opened file (or its private copy).
  TFileStream* EditedFileStream() const;
  // The handle's identity now; the opened one's while the text reads a private copy.
  TFileIdentity HandleIdentityNow(const TFileStream& File) const;
  void TakeLease(TFileStream& File);
  static int DosAttributesOf(const std::string& Name);
  bool IsEditedFile(const std::string& Name) const;
  void AskReadOnly(const std::string& Name, bool& Cancelled);

  // Reloads the file under FFileName, the caret kept on its text line.
  void ReloadFile();
  // The question about a change of the file under a modified text: true to reload.
  bool AskReload(TFileChange Change);
  // Raises ESaveError when the text cannot be written without reading bytes another program changed.
  void RefuseChangedBytes();
  // Before a save over the file: false when it was replaced since and the user keeps it.
  bool ConfirmOverwriteChanged();
  // Save As onto a file another editor holds locked is refused as opening it would be.
  static void RefuseLockedTarget(const std::string& Target, const std::string& Name);

  // The journal: its path for the opened file, the question at opening, removal.
  void BindJournal();
  void OfferRecovery();
  void OfferLeftoverDeletion(const std::string& Name);
  // Offers one journal; false when it cannot be read (the next one is offered then).
  bool RecoverFrom(const std::string& Journal);
  void RemoveJournal();
  void StartJournalTimer();

  void SaveOverCurrentFile();
  void SaveUnderNewName(const std::string& Name);
  TSaveMode ChosenSaveMode();
  // Writes the text into the prepared file Temporary in Mode; errors name Name instead of Temporary.
  void WriteTemporary(const std::string& Temporary, const std::string& Name, TSaveMode Mode);
  // Re-attaches the store to the saved file Name (restoring Offsets when that fails).
  void Reattach(const std::string& Name, const TViewOffsets& Offsets);
  TViewOffsets SaveViewOffsets() const;
  void RestoreViewOffsets(const TViewOffsets& Offsets);

  std::string FFileName;
  bool FReadOnly = false;
  TFileIdentity FEditedFile;
  // The handle's and the name's identities of the last change CheckFile reported, so that it asks once.
  TFileIdentity FSeenHandle, FSeenName;
  TSafeSaveFileSystem* FSaveFileSystem = nullptr;
  std::string FJournalDirectory;
  std::string FJournalPath;
  Longint FJournalChanges = -1;  // the store's ChangeCount when the journal was last written
  bool FJournalWritten = false;
  bool FJournalFailed = false;   // a failure is told once
  bool FLeaseHeld = false;
  bool FPrivateCopy = false;
};
