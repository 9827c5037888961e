// TMailEditor: the Merge command's insertions (plain, OEM converted, quoted, uuencoded, compressed).
#include <sys/stat.h>

#include <cerrno>
#include <cstdio>
#include <algorithm>
#include <memory>

#include "editor/edit_scopes.h"
#include "editor/mail_editor.h"
#include "platform/code_page.h"
#include "platform/file_stream.h"
#include "textstore/text_stream.h"
#include "uucodec/uu_base.h"
#include "uucodec/uu_encoder.h"

namespace {

constexpr Longint MergeBlockSize = 8192;

// A directory opens for reading on Linux and only fails at the first read, and opening a FIFO waits
// for a writer: only plain files are merged, anything else is refused up front as a file that cannot
// be opened.
void RefuseDirectory(const std::string& FileName) {
  struct stat st {};
  if (::stat(FileName.c_str(), &st) != 0 || S_ISREG(st.st_mode)) return;
  if (S_ISDIR(st.st_mode)) throw EFOpenError(FileErrorMessage("open", FileName, EISDIR));
  throw EFOpenError("Cannot open " + FileName + ": not a regular file");
}

// The file to merge, opened for reading while others may read but not write it.
std::unique_ptr<TFileStream> OpenMergeSource(const std::string& FileName) {
  RefuseDirectory(FileName);
  return std::make_unique<TFileStream>(FileName, fmOpenRead | fmShareDenyWrite);
}

// The size of FileName; 0 when it does not exist (or is no file one could read).
Longint SourceSize(const std::string& FileName) {
  RefuseDirectory(FileName);
  struct stat st {};
  return ::stat(FileName.c_str(), &st) == 0 ? static_cast<Longint>(st.st_size) : 0;
}

// The header name of a compressed merge: FileName's own name with its extension (after the last dot
// that does not start the name) replaced by "." + Ext, or with it appended when there is none.
std::string ArchiveHeaderName(const std::string& FileName, const std::string& Ext) {
  std::string name = TUUBase::PlainFileName(FileName);
  const std::size_t dot = name.rfind('.');
  if (dot != std::string::npos && dot > 0) name.resize(dot);
  return name + "." + Ext;
}

}  // namespace

void TMailEditor::DiscardMerged(Longint Start, Longint SizeBefore) {
  TEditStream* store = EditStore();
  const Longint count = store->Size() - SizeBefore;
  if (count > 0) store->DeleteText(Start, count);
}

void TMailEditor::InsertFile(const std::string& FileName, bool OemToAnsi) {
  TEditStream* store = EditStore();
  if (store == nullptr || !CanChange()) return;
  std::unique_ptr<TFileStream> source = OpenMergeSource(FileName);
  const Longint start = GetCaretOffset();
  SeekLine(FCaretLine, false);
  const Longint lineStart = FCurStart;
  const Longint sizeBefore = store->Size();
  Longint pos = start;
  bool cancelled = false;
  TUnchangedText unchanged(*store);
  try {
    const TBusyScope busy(*this, source->GetSize());
    const TPaintingOff painting(*this);
    // The merge is one step, closed after a cancel took its bytes back: the text is as it was.
    TUndoStepScope step(FLinkUndo, *store);
    TThrottledWork work(*this);
    try {
      char block[MergeBlockSize];
      Longint done = 0;
      for (;;) {
        const Longint count = source->Read(block, MergeBlockSize);
        if (count <= 0) break;
        if (OemToAnsi) OemToAnsiBuff(block, static_cast<std::size_t>(count));
        const Longint before = store->Size();
        store->InsertText(block, pos, count);
        const Longint inserted = store->Size() - before;
        pos += inserted;
        done += count;
        if (inserted < count) {
          // The text is full (MaxTextSize): what fitted stays, as with a paste cut short.
          Beep();
          break;
        }
        if (!work.Continue(done)) {
          cancelled = true;
          break;
        }
      }
    } catch (...) {
      // Half a file is worse than none: what went in goes again before the error is shown.
      DiscardMerged(start, sizeBefore);
      throw;
    }
    if (cancelled) DiscardMerged(start, sizeBefore);
  } catch (...) {
    unchanged.Restore();
    ResyncAfterBulkChange(lineStart);
    MoveCaretToOffset(start, false);
    throw;
  }
  if (cancelled) unchanged.Restore();
  ResyncAfterBulkChange(lineStart);
  MoveCaretToOffset(cancelled ? start : pos, false);
}

void TMailEditor::InsertQuotedFile(const std::string& FileName) {
  TEditStream* store = EditStore();
  if (store == nullptr || !CanChange()) return;
  std::unique_ptr<TFileStream> source = OpenMergeSource(FileName);
  TCanvas* canvas = store->GetCanvas();
  {
    // The file's lines are laid out as this text lays its own out.
    TTextStream quoted;
    quoted.SetCanvas(canvas);
    quoted.SetMode(store->GetMode());
    quoted.MaxWidth = store->MaxWidth;
    quoted.TabCount = store->TabCount;
    for (int i = 0; i < std::clamp(store->TabCount, 0, TLinesBuffer::MaxTabStops); ++i) {
      quoted.SetTabStop(i, store->GetTabStop(i));
    }
    quoted.AttachStream(std::move(source));
    bool selectionDeleted = false;
    bool completed = true;
    const Longint sizeBefore = store->Size();
    TUnchangedText unchanged(*store);
    try {
      {
        TUndoStepScope step(FLinkUndo, *store);
        selectionDeleted = (FState & stSelection) != 0;
        DeleteSelection();
        completed = QuoteLines(quoted, true);
      }
      // The step is the merge's own after a deleted selection, and its undo brings the selection back.
      if (!completed && selectionDeleted) Undo();
      const bool nothingInserted = !completed || store->Size() == sizeBefore;
      if (nothingInserted && !selectionDeleted) unchanged.Restore();
    } catch (...) {
      quoted.SetCanvas(nullptr);
      store->SetCanvas(canvas);
      if (selectionDeleted) Undo();
      else unchanged.Restore();
      throw;
    }
    quoted.SetCanvas(nullptr);
  }
  // The temporary store took the canvas's font notifications over; they come back to the text's own.
  store->SetCanvas(canvas);
}

int TMailEditor::InsertUUEncodedFile(const std::string& Source, const std::string& HeaderName) {
  TEditStream* store = EditStore();
  if (store == nullptr || !CanChange()) return imDone;
  const Longint size = SourceSize(Source);
  if (size == 0) return imEmpty;
  bool selectionDeleted = false;
  Longint start = 0;
  Longint inserted = 0;
  bool cancel = false;
  TUnchangedText unchanged(*store);
  try {
    // The deleted selection and the encoded file are one step, so that a cancel can bring both back.
    TUndoStepScope step(FLinkUndo, *store);
    selectionDeleted = (FState & stSelection) != 0;
    DeleteSelection();
    SeekLine(FCaretLine, false);
    start = FCurStart;
    const Longint sizeBefore = store->Size();
    const TBusyScope busy(*this, size);
    const TPaintingOff painting(*this);
    TThrottledWork work(*this);
    TUUEncoder encoder;
    encoder.OnBlockEncode = [&work](TUUBase&, Longint Done, bool& Cancelled) {
      if (!work.Continue(Done)) Cancelled = true;
    };
    try {
      inserted = encoder.Encode(Source, HeaderName, *store, start, cancel);
    } catch (...) {
      if (!selectionDeleted) DiscardMerged(start, sizeBefore);
      throw;
    }
    // Without a deleted selection the step may continue the edit before it (an insertion that ended
    // here), so undoing it could take more: the encoded lines go directly.
    if (cancel && !selectionDeleted) DiscardMerged(start, sizeBefore);
  } catch (...) {
    if (!selectionDeleted) unchanged.Restore();
    ResyncAfterBulkChange(start);
    if (selectionDeleted) Undo();
    throw;
  }
  if (cancel && !selectionDeleted) unchanged.Restore();
  ResyncAfterBulkChange(start);
  if (cancel) {
    // After a deleted selection the step is the merge's own, and its undo brings the selection back.
    if (selectionDeleted) Undo();
    else MoveCaretToOffset(start, false);
    return imCancelled;
  }
  MoveCaretToOffset(start + inserted, false);
  return imDone;
}

int TMailEditor::InsertCompressedFile(const std::string& Template, const std::string& Ext,
                                      const std::string& FileName) {
  if (CompressRunner == nullptr) return imCompressFailed;
  const std::string archive = CompressRunner->TempFileName();
  std::remove(archive.c_str());
  // The archive goes on every way out, also when the run or the encoding raises.
  struct TArchiveRemoval {
    const std::string& Name;
    ~TArchiveRemoval() { std::remove(Name.c_str()); }
  } removal{archive};
  std::string commandLine;
  if (!CompressRunner->FillTemplate(Template, archive, FileName, commandLine)) return imCompressFailed;
  TCompressRun run = TCompressRun::Failed;
  {
    const TBusyScope busy(*this, 0);
    // Input during the run is dropped as in any long operation; the cancel key asks to abandon it.
    run = CompressRunner->Run(commandLine, [this] {
      try {
        return ContinueWork(0);
      } catch (...) {
        // A handler's error must not end the wait: the program still runs and its archive must go.
        return true;
      }
    });
  }
  if (run == TCompressRun::Abandoned) return imCancelled;
  if (run != TCompressRun::Succeeded) return imCompressFailed;
  return InsertUUEncodedFile(archive, ArchiveHeaderName(FileName, Ext));
}
