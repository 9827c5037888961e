// TFileEditor: opening, the save question, the read-only question and the safe save sequence.
#include "editor/file_editor.h"

#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstring>
#include <ctime>

#include "editor/leftover_temporaries.h"
#include "view/busy_scope.h"
#include "view/save_mode.h"
#include "view/view_state.h"

namespace {

constexpr char kBackupExt[] = ".BAK";
constexpr char kCannotBackUp[] = "Unable to rename current file to \".bak\" file";
constexpr char kCannotReplace[] = "Unable to replace current file";

// "Unable to replace current file ("NAME": reason)".
std::string SaveErrorMessage(const char* What, const std::string& Name, int Error) {
  return std::string(What) + " (\"" + Name + "\": " + std::strerror(Error) + ")";
}

// The exception being handled again, with Temporary named as Name (the user never chose the temporary
// name); its kind is kept.
[[noreturn]] void RethrowNaming(const std::string& Temporary, const std::string& Name) {
  try {
    throw;
  } catch (const ESaveCancelled& e) {
    throw ESaveCancelled(NamingTarget(e.Message(), Temporary, Name));
  } catch (const EFCreateError& e) {
    throw EFCreateError(NamingTarget(e.Message(), Temporary, Name));
  } catch (const EWriteError& e) {
    throw EWriteError(NamingTarget(e.Message(), Temporary, Name));
  }
}

// Why no temporary file could be made beside Target: every name of the pattern taken says which
// leftovers stand in the way, since a killed save or uudecode leaves its temporary file behind.
std::string CreateTemporaryMessage(const std::string& Name, const std::string& Target, int Error) {
  if (Error != EEXIST) return FileErrorMessage("save", Name, Error);
  const auto plain = [&](int Index) {
    const std::string path = TemporaryName(Target, Index);
    return path.substr(path.rfind('/') + 1);
  };
  return "Cannot save file \"" + Name + "\": leftover temporary files block the save (all of " +
         plain(0) + ", " + plain(1) + " ... " + plain(TemporaryNameCount - 1) +
         " are taken); remove those that no program is writing any more";
}

// A text whose file was a new one gets the read-only attribute it was given.
void ApplyDosAttributes(const std::string& Name, int Attributes) {
  struct stat st {};
  if (Attributes < 0 || (Attributes & faReadOnly) == 0 || ::stat(Name.c_str(), &st) != 0) return;
  (void)::chmod(Name.c_str(), st.st_mode & 07555);
}

// Whether Target exists; raises when it is no regular file: the saved file is read back as the text,
// which a device or a pipe would not give back, and renaming over it would replace the device's name.
bool RefuseIrregularTarget(TSafeSave& Save, const std::string& Target, const std::string& Name) {
  TSafeSaveFileSystem::TFileInfo info;
  if (Save.FileSystem().Stat(Target, info) != 0) return false;
  if (!info.Regular) throw EFCreateError(NotRegularFileMessage("save", Name));
  return true;
}

// Puts a value back when the scope ends, also when an exception passes.
template <typename T>
class TRestore {
 public:
  TRestore(T& Variable, T Value) : FVariable(Variable), FSaved(std::move(Variable)) { FVariable = std::move(Value); }
  ~TRestore() { FVariable = std::move(FSaved); }
  TRestore(const TRestore&) = delete;
  TRestore& operator=(const TRestore&) = delete;

 private:
  T& FVariable;
  T FSaved;
};

}  // namespace

TFileEditor::TFileEditor() = default;

TFileEditor::~TFileEditor() = default;

// ---------------------------------------------------------------------------------------------------
// Files and names

TSafeSaveFileSystem& TFileEditor::SaveFileSystem() const {
  return FSaveFileSystem != nullptr ? *FSaveFileSystem : PosixFileSystem();
}

std::unique_ptr<TFileStream> TFileEditor::OpenEditedFile(const std::string& Name) const {
  const Word share = FileLocking ? fmShareExclusive : fmShareDenyNone;
  return std::make_unique<TFileStream>(Name, fmOpenRead | fmRegularFile | share);
}

TFileStream* TFileEditor::EditedFileStream() const {
  TEditStream* store = EditStore();
  return store == nullptr || !FEditedFile.Known ? nullptr : dynamic_cast<TFileStream*>(store->Stream());
}

int TFileEditor::DosAttributesOf(const std::string& Name) {
  struct stat st {};
  if (::stat(Name.c_str(), &st) != 0) return -errno;
  int attributes = 0;
  // Without any write bit a file is marked read-only for everyone, root included.
  if ((st.st_mode & 0222) == 0 || ::access(Name.c_str(), W_OK) != 0) attributes |= faReadOnly;
  const std::string::size_type slash = Name.rfind('/');
  const std::string::size_type base = slash == std::string::npos ? 0 : slash + 1;
  if (base < Name.size() && Name[base] == '.') attributes |= faHidden;
  return attributes;
}

bool TFileEditor::IsEditedFile(const std::string& Name) const {
  if (!FFileName.empty() && Name == FFileName) return true;
  return IdentityOfName(Name).SameFile(FEditedFile);
}

// ---------------------------------------------------------------------------------------------------
// Opening and clearing

void TFileEditor::SetFileName(const std::string& NewName) {
  // A copy: clearing the old text empties the editor's own name, which the caller may have passed.
  const std::string Name = NewName;
  if (Name.empty()) {
    if (QuerySaveModified()) Clear();
    return;
  }
  // The file is opened before anything changes, so a name that cannot be opened costs nothing. The file
  // being edited is only looked at: under its exclusive lock it opens again only once released.
  const bool reopening = IsEditedFile(Name);
  std::unique_ptr<TFileStream> stream;
  if (reopening) {
    TFileStream probe(Name, fmOpenRead | fmRegularFile | fmShareDenyNone);
  } else {
    stream = OpenEditedFile(Name);
  }
  if (!QuerySaveModified()) return;
  // The file being edited opens again (a revert, a reload) in the encoding the user sees it in: the
  // choice is never revisited behind the user's back.
  const TTextEncoding shown = GetTextEncoding();
  LoadFromStream(nullptr);
  if (FResetRefused) return;
  if (stream == nullptr) stream = OpenEditedFile(Name);
  stream->GuardReads();
  const TFileIdentity identity = stream->GuardedIdentity();
  if (reopening) {
    const std::optional<TTextEncoding> forced = ForcedEncoding();
    ForceEncoding(forced.value_or(shown));
    try {
      LoadFromStream(std::move(stream));
    } catch (...) {
      ForceEncoding(forced);
      throw;
    }
    ForceEncoding(forced);
  } else {
    LoadFromStream(std::move(stream));
  }
  FFileName = Name;
  FEditedFile = identity;
  if (TFileStream* file = EditedFileStream(); file != nullptr) TakeLease(*file);
  FSeenHandle = FSeenName = identity;
  FileAttributes = DosAttributesOf(Name);
  if (const char* utf16 = LastEncodingGuess().Utf16Name; utf16 != nullptr) {
    MessageDlg(Name + " is " + utf16 + " text, which Korvel cannot show: it is opened as its bytes in " +
                   EncodingName(GetTextEncoding()) + ".",
               mtWarning, mbOK);
  }
  BindJournal();
  bool cancelled = false;
  AskReadOnly(Name, cancelled);
  if (cancelled) return;
  if (!FReopening) {
    OfferRecovery();
    OfferLeftoverDeletion(Name);
  }
  if (OnNewFileName) OnNewFileName(*this);
}

void TFileEditor::OfferLeftoverDeletion(const std::string& Name) {
  if (!OfferLeftoverTemporaries) return;
  std::string target;
  if (ResolveSymbolicLinks(SaveFileSystem(), Name, target) != 0) return;
  const std::vector<TLeftoverTemporary> leftovers =
      FindLeftoverTemporaries(target, static_cast<Longint>(std::time(nullptr)));
  if (leftovers.empty()) return;
  if (MessageDlg(LeftoverQuestion(Name, leftovers), mtConfirmation, mbYes | mbNo) != mrYes) return;
  for (const TLeftoverTemporary& leftover : leftovers) (void)::unlink(leftover.Path.c_str());
}

void TFileEditor::AskReadOnly(const std::string& Name, bool& Cancelled) {
  TEditStream* store = EditStore();
  if (store == nullptr) return;
  if (FileAttributes < 0 || (FileAttributes & faReadOnly) == 0 || FReopening) {
    store->ReadOnly = FReadOnly;
    return;
  }
  switch (MessageDlg(Name + " is read only. Prevent changes to edited text?", mtConfirmation, mbYesNoCancel)) {
    case mrYes:
      store->ReadOnly = true;
      break;
    case mrNo:
      store->ReadOnly = false;
      break;
    default:
      Cancelled = true;
      break;
  }
}

void TFileEditor::ReloadFile() {
  const Longint line = FCaretLine - FHardBreaksBefore + 1;
  const std::string name = FFileName;
  SetModified(false);
  {
    // The read-only question was answered for this text already.
    TRestore<bool> reopening(FReopening, true);
    SetFileName(name);
  }
  if (line > 1 && FFileName == name) GotoLineNumber(line);
}

void TFileEditor::SetReadOnly(bool Value) {
  FReadOnly = Value;
  if (TEditStream* store = EditStore(); store != nullptr) store->ReadOnly = Value;
}

bool TFileEditor::QuerySaveModified() {
  if (!GetModified() || !OnSaveModified) return true;
  TModalResult request = mrNone;
  OnSaveModified(*this, request);
  switch (request) {
    case mrYes:
      Save();
      return !GetModified();
    case mrNo:
      SetState(stModified, false);
      return true;
    case mrCancel:
      return false;
    default:
      return true;
  }
}

void TFileEditor::ResetView() {
  if (!QuerySaveModified()) {
    FResetRefused = true;
    return;
  }
  FFileName.clear();
  FileAttributes = 0;
  // Saved or abandoned: the journal has done its work.
  RemoveJournal();
  FJournalPath.clear();
  FLeaseHeld = FPrivateCopy = false;
  FEditedFile = {};
  FSeenHandle = FSeenName = {};
  if (TEditStream* store = EditStore(); store != nullptr) store->ReadOnly = FReadOnly;
  if (OnNewFileName) OnNewFileName(*this);
  TStreamEditor::ResetView();
}

// ---------------------------------------------------------------------------------------------------
// Saving

void TFileEditor::Save() { SaveToFile(FFileName); }

void TFileEditor::SaveToFile(const std::string& Name) {
  if (Name.empty()) {
    if (OnSaveNewFile) OnSaveNewFile(*this);
    return;
  }
  TEditStream* store = EditStore();
  if (store == nullptr) return;
  JoinLayoutWorkers();
  // Re-attaching the saved file keeps the bookmarks; afterwards, saved or not, they go with the text
  // again.
  TRestore<bool> keepBookmarks(store->KeepBookmarks, true);
  if (IsEditedFile(Name)) {
    if (store->ReadOnly) return;
    SaveOverCurrentFile();
  } else {
    SaveUnderNewName(Name);
  }
  InvalidateAll();
}

TSaveMode TFileEditor::ChosenSaveMode() {
  TSaveMode mode = SaveMode;
  if (OnSaveModePrompt) OnSaveModePrompt(*this, mode);
  return mode == smParagraph || mode == smFlowed ? mode : smLineBreaks;
}

void TFileEditor::SaveOverCurrentFile() {
  TSafeSave save(SaveFileSystem());
  std::string target;
  if (const int error = ResolveSymbolicLinks(save.FileSystem(), FFileName, target); error != 0) {
    throw EFCreateError(FileErrorMessage("save", FFileName, error));
  }
  // A ".BAK" file would be its own backup; it is replaced without one.
  const bool ownBackup = !FileExtIs(target, kBackupExt);
  const std::string backup = ReplaceFileExt(target, kBackupExt);
  RefuseIrregularTarget(save, target, FFileName);
  RefuseChangedBytes();
  if (!ConfirmOverwriteChanged()) return;
  const TFileIdentity confirmed = IdentityOfName(target);

  const TSaveMode mode = ChosenSaveMode();
  std::string temporary;
  if (const int error = save.CreateTemporary(target, temporary); error != 0) {
    throw EFCreateError(CreateTemporaryMessage(FFileName, target, error));
  }
  const TViewOffsets offsets = SaveViewOffsets();
  try {
    WriteTemporary(temporary, FFileName, mode);
    if (const int error = save.CompleteTemporary(temporary, target); error != 0) {
      save.Discard(temporary);
      throw EWriteError(FileErrorMessage("save", FFileName, error));
    }
    // From here on the new text stays in the temporary file when a step fails.
    if (BackupFiles && ownBackup) {
      if (const int error = save.MakeBackup(target, backup); error != 0) {
        throw ESaveError(SaveErrorMessage(kCannotBackUp, FFileName, error));
      }
    }
    // Another program may have put its file under the name while this one was written.
    if (!IdentityOfName(target).Unchanged(confirmed) && !ConfirmOverwriteChanged()) {
      save.Discard(temporary);
      RestoreViewOffsets(offsets);
      return;
    }
    if (const int error = save.Replace(temporary, target); error != 0) {
      throw ESaveError(SaveErrorMessage(kCannotReplace, FFileName, error));
    }
  } catch (...) {
    RestoreViewOffsets(offsets);
    throw;
  }
  if (!BackupFiles && ownBackup) save.Discard(backup);
  Reattach(FFileName, offsets);
}

void TFileEditor::SaveUnderNewName(const std::string& Name) {
  TSafeSave save(SaveFileSystem());
  std::string target;
  if (const int error = ResolveSymbolicLinks(save.FileSystem(), Name, target); error != 0) {
    throw EFCreateError(FileErrorMessage("save", Name, error));
  }
  if (RefuseIrregularTarget(save, target, Name)) {
    // Replacing a file the user may not write would overrule its protection.
    if (::access(target.c_str(), W_OK) != 0) throw EFCreateError(FileErrorMessage("save", Name, errno));
    RefuseLockedTarget(target, Name);
  }
  RefuseChangedBytes();
  const TSaveMode mode = ChosenSaveMode();
  std::string temporary;
  if (const int error = save.CreateTemporary(target, temporary); error != 0) {
    throw EFCreateError(CreateTemporaryMessage(Name, target, error));
  }
  const TViewOffsets offsets = SaveViewOffsets();
  try {
    WriteTemporary(temporary, Name, mode);
    int error = save.CompleteTemporary(temporary, target);
    if (error == 0) error = save.Replace(temporary, target);
    if (error != 0) {
      save.Discard(temporary);
      throw EFCreateError(FileErrorMessage("save", Name, error));
    }
  } catch (...) {
    RestoreViewOffsets(offsets);
    throw;
  }
  if (FFileName.empty()) ApplyDosAttributes(target, FileAttributes);
  Reattach(Name, offsets);
  FFileName = Name;
  BindJournal();
  FileAttributes = DosAttributesOf(Name);
  if (OnNewFileName) OnNewFileName(*this);
}

void TFileEditor::WriteTemporary(const std::string& Temporary, const std::string& Name, TSaveMode Mode) {
  try {
    TRestore<bool> saving(FSaving, true);
    const TBusyScope busy(*this, GetTextSize());
    std::unique_ptr<TStream> stream = SaveFileSystem().OpenForWriting(Temporary);
    if (Mode == smParagraph) {
      WriteToStream(*stream);
    } else {
      WriteWithLineBreaks(*stream, Temporary, Mode == smFlowed);
    }
    stream->Flush();
  } catch (...) {
    TSafeSave(SaveFileSystem()).Discard(Temporary);
    RethrowNaming(Temporary, Name);
  }
}

void TFileEditor::Reattach(const std::string& Name, const TViewOffsets& Offsets) {
  TEditStream* store = EditStore();
  try {
    TRestore<bool> reopening(FReopening, true);
    JoinLayoutWorkers();
    std::unique_ptr<TFileStream> stream = OpenEditedFile(Name);
    stream->GuardReads();
    const TFileIdentity identity = stream->GuardedIdentity();
    TakeLease(*stream);
    store->AttachStream(std::move(stream));
    FEditedFile = identity;
    FSeenHandle = FSeenName = identity;
  } catch (const Exception& e) {
    // The store still holds the text as it was, and the view must describe that text.
    RestoreViewOffsets(Offsets);
    throw EFOpenError(e.Message() + " (the text was saved, but is still read from the previous file)");
  }
  SetModified(false);
  SetState(stEmpty, GetTextSize() == 0);
  RemoveJournal();
}

TFileEditor::TViewOffsets TFileEditor::SaveViewOffsets() const {
  return TViewOffsets{FCurPrev,        FCurStart,     FCurNext,        FLayoutPos,    FCaretLineStart,
                      FTopLineStart,   FSelStartOffset, FSelEndOffset, EditStore()->BookmarkPositions()};
}

void TFileEditor::RestoreViewOffsets(const TViewOffsets& Offsets) {
  FCurPrev = Offsets.CurPrev;
  FCurStart = Offsets.CurStart;
  FCurNext = Offsets.CurNext;
  FLayoutPos = Offsets.LayoutPos;
  FCaretLineStart = Offsets.CaretLineStart;
  FTopLineStart = Offsets.TopLineStart;
  FSelStartOffset = Offsets.SelStartOffset;
  FSelEndOffset = Offsets.SelEndOffset;
  EditStore()->SetBookmarkPositions(Offsets.Bookmarks);
}
