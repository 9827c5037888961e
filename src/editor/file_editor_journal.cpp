// TFileEditor: the recovery journal of the edited file - written on the window's timer, offered back
// at opening, removed when the text is saved or abandoned.
#include <dirent.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <ctime>

#include "editor/file_editor.h"
#include "editor/recovery_journal.h"
#include "view/view_state.h"

namespace {

std::string AbsoluteName(const std::string& Name) {
  char resolved[PATH_MAX];
  if (::realpath(Name.c_str(), resolved) != nullptr) return resolved;
  if (!Name.empty() && Name[0] == '/') return Name;
  char cwd[PATH_MAX];
  return ::getcwd(cwd, sizeof cwd) != nullptr ? std::string(cwd) + "/" + Name : Name;
}

// The journals set aside for Journal, newest first.
std::vector<std::string> AsideJournals(const std::string& Journal) {
  const std::string::size_type slash = Journal.rfind('/');
  const std::string directory = Journal.substr(0, slash);
  const std::string prefix = Journal.substr(slash + 1) + ".aside";
  std::vector<std::string> found;
  if (DIR* dir = ::opendir(directory.c_str()); dir != nullptr) {
    while (const dirent* entry = ::readdir(dir)) {
      const std::string name = entry->d_name;
      if (name.compare(0, prefix.size(), prefix) == 0) found.push_back(directory + "/" + name);
    }
    ::closedir(dir);
  }
  // The names end in the time they were set aside, all of one width.
  std::sort(found.rbegin(), found.rend());
  return found;
}

// Sets Journal aside under a name of its own, so that this session's journal does not replace it.
void SetAside(const std::string& Journal, const TJournalContent& Content) {
  if (Journal.find(".aside") != std::string::npos) return;  // aside already
  char stamp[32];
  std::snprintf(stamp, sizeof stamp, "-%012lld", static_cast<long long>(Content.Written));
  (void)::rename(Journal.c_str(), (AsidePathOf(Journal) + stamp).c_str());
}

}  // namespace

void TFileEditor::SetJournalDirectory(const std::string& Directory) {
  FJournalDirectory = Directory;
  BindJournal();
  StartJournalTimer();
}

void TFileEditor::BindJournal() {
  const std::string path = FJournalDirectory.empty() || FFileName.empty()
                               ? std::string()
                               : JournalPathFor(FJournalDirectory, AbsoluteName(FFileName));
  if (path == FJournalPath) return;
  RemoveJournal();
  FJournalPath = path;
  FJournalChanges = -1;
}

void TFileEditor::StartJournalTimer() {
  if (HandleAllocated() && !FJournalDirectory.empty()) Host().SetTimer(JournalTimerId, JournalIntervalMs);
}

void TFileEditor::WMTimer(TMessage& Message) {
  if (Message.WParam != JournalTimerId) {
    TStreamEditor::WMTimer(Message);
    return;
  }
  Message.Result = 0;
  // A long operation's changes are journalled once it is over, not in its middle.
  if ((GetState() & stBusy) != 0) return;
  try {
    FlushJournal();
    FJournalFailed = false;
  } catch (const Exception& e) {
    if (!FJournalFailed && OnFileStatus) OnFileStatus(*this, e.Message());
    FJournalFailed = true;
  }
}

void TFileEditor::FlushJournal() {
  TEditStream* store = EditStore();
  if (FJournalPath.empty() || store == nullptr) return;
  if (!GetModified()) {
    RemoveJournal();
    return;
  }
  if (FJournalWritten && store->ChangeCount() == FJournalChanges) return;
  TJournalContent content;
  content.FileName = AbsoluteName(FFileName);
  content.File = FEditedFile;
  content.Written = static_cast<Longint>(std::time(nullptr));
  content.Caret = GetCaretOffset();
  store->CommitEdits();
  const TStream* file = store->Stream();
  for (TStreamSegment* piece = store->PieceList().Head(); piece != nullptr; piece = piece->FNext) {
    TEditStream::TRestoredPiece restored;
    restored.Length = piece->FLength;
    if (piece->FStream == file) {
      restored.Start = piece->FStart;
    } else {
      // The user's own bytes (typed, pasted, merged): small against the file, and read from memory.
      restored.FromStream = false;
      restored.Bytes.resize(static_cast<std::size_t>(piece->FLength));
      piece->ReadData(restored.Bytes.data(), 0, piece->FLength);
    }
    content.Pieces.push_back(std::move(restored));
  }
  WriteJournal(FJournalPath, content);
  FJournalWritten = true;
  FJournalChanges = store->ChangeCount();
}

void TFileEditor::RemoveJournal() {
  if (FJournalPath.empty()) return;
  if (FJournalWritten) (void)::unlink(FJournalPath.c_str());
  FJournalWritten = false;
  FJournalChanges = -1;
}

void TFileEditor::OfferRecovery() {
  if (FJournalPath.empty()) return;
  StartJournalTimer();
  std::vector<std::string> journals;
  if (::access(FJournalPath.c_str(), F_OK) == 0) journals.push_back(FJournalPath);
  for (const std::string& aside : AsideJournals(FJournalPath)) journals.push_back(aside);
  for (const std::string& journal : journals) {
    if (RecoverFrom(journal)) return;
  }
}

bool TFileEditor::RecoverFrom(const std::string& Journal) {
  TJournalContent content;
  if (!ReadJournal(Journal, content)) return false;
  const std::string when = JournalDate(content);
  if (!JournalFits(content, FEditedFile)) {
    SetAside(Journal, content);
    MessageDlg(
        FFileName + " has unsaved changes from an earlier session (" + when +
            "), but the file was changed since, so they cannot be put back onto it. They are kept in " +
            FJournalDirectory + ".",
        mtWarning, mbOK);
    return true;
  }
  if (MessageDlg(FFileName + " has unsaved changes from an earlier session (" + when + "). Recover them?",
                 mtConfirmation, mbYes | mbNo) != mrYes) {
    SetAside(Journal, content);
    return true;
  }
  TEditStream* store = EditStore();
  store->RestorePieces(content.Pieces);
  SetModified(true);
  SetState(stEmpty, GetTextSize() == 0);
  RestartLayout();
  MoveCaretToOffset(std::clamp<Longint>(content.Caret, 0, GetTextSize()), false);
  InvalidateAll();
  // The recovered text is this session's now: journalled under the file's own journal at once.
  FlushJournal();
  if (Journal != FJournalPath) (void)::unlink(Journal.c_str());
  return true;
}
