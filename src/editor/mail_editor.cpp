// TMailEditor: quoting, the quote prefix of a line, and uudecoding. Re-formatting is in
// mail_reformat.cpp.
#include "editor/mail_editor.h"

#include <sys/stat.h>

#include <algorithm>

#include "editor/edit_scopes.h"
#include "editor/mail_quote_line.h"
#include "editor/text_line_reader.h"
#include "platform/clipboard.h"
#include "platform/message_dialog.h"
#include "platform/text_encoding.h"

namespace {

bool IsPunctuation(Byte Ch) {
  return (Ch >= '!' && Ch <= '/') || (Ch >= ':' && Ch <= '?') || (Ch >= '[' && Ch <= '^') || Ch == '`' ||
         (Ch >= '{' && Ch <= '~');
}

// Quoted lines are handed to the text in pieces of about this size: few edits, little memory.
constexpr std::size_t InsertChunk = 64 * 1024;

}  // namespace

TMailEditor::TMailEditor() = default;
TMailEditor::~TMailEditor() = default;

std::string TMailEditor::QuotePrefix() const {
  std::string prefix = MailQuote.substr(0, 255);
  prefix.resize(prefix.size() - static_cast<std::size_t>(Utf8CutTail(reinterpret_cast<const unsigned char*>(prefix.data()),
                                                                   reinterpret_cast<const unsigned char*>(prefix.data()) + prefix.size())));
  return GetTextEncoding() == teUtf8 ? prefix : Utf8ToWindows1252(prefix);
}

bool TMailEditor::CanChange() {
  TEditStream* store = EditStore();
  if (store == nullptr) return false;
  if (!store->ReadOnly) return true;
  store->WriteProtect();
  return false;
}

// ---------------------------------------------------------------------------------------------------
// Quoting

void TMailEditor::InsertQuoted(TLinesBuffer& Source) { QuoteLines(Source, false); }

bool TMailEditor::QuoteLines(TLinesBuffer& Source, bool Cancellable) {
  TEditStream* target = EditStore();
  if (target == nullptr || !CanChange()) return false;
  const std::string prefix = QuotePrefix();
  const std::string lineBreak = target->LineBreak();
  if (Source.MaxWidth > 0) {
    Longint prefixWidth = 0;
    for (char ch : prefix) prefixWidth += Source.CharWidth(ch);
    Source.MaxWidth = std::max<Longint>(1, Source.MaxWidth - prefixWidth);
  }
  // The start of the caret's display line; the text inserted never holds the selection.
  CollapseSelection(TTextPos{FCaretCol, FCaretLine});
  SeekLine(FCaretLine, false);
  const Longint start = FCurStart;
  const Longint sizeBefore = target->Size();
  Longint pos = start;
  bool cancelled = false;
  try {
    const TBusyScope busy(*this, Source.Size());
    TUndoStepScope step(FLinkUndo, *target);
    TThrottledWork work(*this);
    try {
      std::string pending;
      auto flush = [&] {
        const Longint before = target->Size();
        target->InsertText(pending.data(), pos, static_cast<Longint>(pending.size()));
        pos += target->Size() - before;
        pending.clear();
      };
      const bool measured = Source.Size() > 0 && Source.UpdateFontInfo(TLinesBuffer::fiAll);
      Longint from = 0;
      std::string line;
      while (measured && from < Source.Size()) {
        Longint next = from;
        Longint width = 0;
        Longint count = 0;
        Source.NextLine(next, width, count);
        // A line longer than a short string holds is quoted whole: no text is lost.
        line.resize(static_cast<std::size_t>(count));
        Source.ReadText(line.data(), from, count);
        pending += prefix;
        pending += line;
        pending += lineBreak;
        if (pending.size() >= InsertChunk) flush();
        if (next <= from) break;
        from = next;
        // A cancel the user confirmed stops after a whole quoted line; a merged file's lines then go
        // again as a whole.
        if (!work.Continue(from)) {
          cancelled = Cancellable;
          break;
        }
      }
      if (!cancelled && !pending.empty()) flush();
      if (cancelled) DiscardMerged(start, sizeBefore);
    } catch (...) {
      // A merged file that fails to read half way goes again as a whole.
      if (Cancellable) DiscardMerged(start, sizeBefore);
      throw;
    }
  } catch (...) {
    ResyncAfterBulkChange(start);
    MoveCaretToOffset(Cancellable ? start : pos, false);
    throw;
  }
  ResyncAfterBulkChange(start);
  MoveCaretToOffset(cancelled ? start : pos, false);
  return !cancelled;
}

void TMailEditor::PasteQuoted() {
  TEditStream* store = EditStore();
  TClipboard& clip = Clipboard();
  // The clipboard's text in the text's encoding.
  const TClipboardFormat format = store != nullptr && store->GetEncoding() == teUtf8 ? CF_UTF8TEXT : CF_TEXT;
  if (store == nullptr || !clip.HasFormat(format)) return;
  if (!CanChange()) return;
  TClipboardOpening opening(clip);
  TGlobalBlock block = clip.GetAsHandle(format);
  // The quotation is laid out as this text would lay it out.
  TEditStream quoted;
  quoted.SetMaxUndoLevels(0);
  quoted.SetCanvas(store->GetCanvas());
  quoted.SetMode(store->GetMode());
  quoted.MaxWidth = store->MaxWidth;
  quoted.TabCount = store->TabCount;
  quoted.SetEncoding(store->GetEncoding());
  for (int i = 0; i < std::clamp(store->TabCount, 0, TLinesBuffer::MaxTabStops); ++i) {
    quoted.SetTabStop(i, store->GetTabStop(i));
  }
  quoted.InsertFromHandle(block, 0);
  if (LeaveOutSignature) CutSignature(quoted);
  if (quoted.Size() == 0) {
    // Nothing to paste: the selection stays, as with a plain paste.
    Beep();
    return;
  }
  {
    TUndoStepScope step(FLinkUndo, *store);
    DeleteSelection();
    InsertQuoted(quoted);
  }
}

void TMailEditor::CutSignature(TEditStream& Text) {
  TTextLineReader reader(Text, 0);
  Longint cut = -1;
  for (const TTextLine* line; (line = reader.Peek()) != nullptr; reader.Consume()) {
    const bool empty = line->Text.empty() || line->Text.find_first_not_of(" \t") == std::string::npos;
    if (line->Text == "-- ") {
      if (cut < 0) cut = line->Start;
      Text.DeleteText(cut, Text.Size() - cut);
      return;
    }
    // The empty lines just before the signature go with it.
    cut = empty && !line->PageBreak() ? (cut < 0 ? line->Start : cut) : -1;
  }
}

// ---------------------------------------------------------------------------------------------------
// The quote prefix

void TMailEditor::GetQuotePrefix(std::string& Prefix) {
  Prefix.clear();
  TLinesBuffer* store = TextStore();
  if (store == nullptr) return;
  if (FSelMode != slNone) {
    SeekOffset(FSelStartOffset);
  } else {
    SeekLine(FCaretLine, false);
  }
  std::string line;
  store->ReadString(line, FCurStart, static_cast<int>(std::min<Longint>(FCurLength, 255)));
  if (line.empty() || line[0] == ' ' || line[0] == '\t') return;
  bool seenPunctuation = false;
  for (char ch : line) {
    const bool punctuation = IsPunctuation(static_cast<Byte>(ch));
    if (!punctuation && seenPunctuation) break;
    seenPunctuation = seenPunctuation || punctuation;
    Prefix += ch;
  }
  // The whole prefix, nested marks and the blank after them included, is what re-formatting replaces.
  if (seenPunctuation) Prefix = FullQuotePrefix(line, Prefix.size());
}

std::string TMailEditor::ContinuationPrefix(Longint LineStart) {
  TLinesBuffer* store = TextStore();
  if (store == nullptr || LineStart >= store->Size()) return {};
  const char first = *store->GetCharPtr(LineStart);
  if (first != '>' && first != '|') return {};
  std::string head;
  store->ReadString(head, LineStart, 255);
  head.resize(std::min(head.size(), head.find_first_of("\r\n\f")));
  if (!IsQuoteMark(head, 0)) return {};
  return FullQuotePrefix(head, 0);
}

// ---------------------------------------------------------------------------------------------------
// Decoding

bool TMailEditor::MayReplace(const std::string& Path, const std::string& Name) {
  struct stat status {};
  if (::lstat(Path.c_str(), &status) != 0) return true;
  return MessageDlg(Name + " already exists.\nDo you want to replace it?", mtConfirmation, mbYes | mbNo) ==
         mrYes;
}

void TMailEditor::UUDecode() {
  TLinesBuffer* store = TextStore();
  if (store == nullptr) return;
  TUUDecoder decoder;
  decoder.OutputDirectory = DecodeDirectory;
  TThrottledWork work(*this);
  decoder.OnBlockDecode = [&work](TUUBase&, Longint Done, bool& Cancelled) {
    if (!work.Continue(Done)) Cancelled = true;
  };
  decoder.OnStartDecode = [this](TUUDecoder& Sender, std::string& FileName, bool& Cancel) {
    if (OnStartDecode) OnStartDecode(Sender, FileName, Cancel);
    // A name with a directory was chosen in a dialog that asked before it replaced a file. The text's
    // own name (a cancelled dialog, or none) was chosen by nobody: it replaces nothing unasked.
    if (!Cancel && !FileName.empty() && FileName.find('/') == std::string::npos) {
      Cancel = !MayReplace(DecodeDirectory.empty() ? FileName : DecodeDirectory + "/" + FileName, FileName);
    }
  };
  decoder.OnEndDecode = [this](TUUDecoder& Sender, TUdStates State, TUUErrors Error, const std::string& FileName) {
    if (OnEndDecode) OnEndDecode(Sender, State, Error, FileName);
  };
  const TBusyScope busy(*this, GetTextSize());
  decoder.Decode(*store, 0);
}
