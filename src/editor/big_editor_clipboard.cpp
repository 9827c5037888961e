// TBigEditor: cut and paste, plain text and column blocks.
#include <algorithm>
#include <cstring>
#include <string>

#include "editor/big_editor.h"
#include "editor/edit_scopes.h"
#include "platform/clipboard.h"
#include "platform/message_dialog.h"
#include "platform/text_encoding.h"

namespace {

// The bytes of Block before its first NUL (all of them when it has none).
Longint TextLengthOf(TGlobalBlock& Block) {
  TGlobalBlockLock lock(Block);
  if (lock.Data() == nullptr) return 0;
  const void* nul = std::memchr(lock.Data(), 0, static_cast<std::size_t>(Block.Size()));
  return nul != nullptr ? static_cast<const char*>(nul) - lock.Data() : Block.Size();
}

// The text of Block (up to its NUL) converted to UTF-8 (ToUtf8) or to Windows-1252, NUL-ended.
TGlobalBlock ConvertedBlock(TGlobalBlock Block, bool ToUtf8, Longint& Unconvertible) {
  std::string text;
  if (!Block.IsEmpty()) {
    const Longint length = TextLengthOf(Block);
    TGlobalBlockLock lock(Block);
    text.assign(lock.Data(), static_cast<std::size_t>(length));
  }
  long long lost = 0;
  text = ToUtf8 ? Windows1252ToUtf8(text) : Utf8ToWindows1252(text, &lost);
  Unconvertible = static_cast<Longint>(lost);
  TGlobalBlock converted(static_cast<Longint>(text.size()) + 1);
  TGlobalBlockLock lock(converted);
  if (!text.empty()) std::memcpy(lock.Data(), text.data(), text.size());
  return converted;
}

}  // namespace

void TBigEditor::CutToClipboard() {
  if ((FState & stSelection) == 0) {
    Beep();
    return;
  }
  if (!CanChangeText()) return;
  CopyToClipboard();
  DeleteSelection();
}

void TBigEditor::PasteFromClipboard() {
  if (!CanChangeText()) return;
  TClipboard& clip = FClipboard != nullptr ? *FClipboard : Clipboard();
  TGlobalBlock block;
  bool column = false;
  Longint unconvertible = 0;
  {
    // Only for taking the block: the question below must not keep the clipboard open.
    TClipboardOpening opening(clip);
    // A column block of the other encoding is converted: its format says which it is.
    const bool utf8 = TextEncoding() == teUtf8;
    const Word ownColumn = utf8 ? FColumnFormatUtf8 : FColumnFormat;
    const Word otherColumn = utf8 ? FColumnFormat : FColumnFormatUtf8;
    const TClipboardFormat textFormat = utf8 ? CF_UTF8TEXT : CF_TEXT;
    if (ownColumn != 0 && clip.HasFormat(ownColumn)) {
      column = true;
      block = clip.GetAsHandle(ownColumn);
    } else if (otherColumn != 0 && clip.HasFormat(otherColumn)) {
      column = true;
      block = ConvertedBlock(clip.GetAsHandle(otherColumn), utf8, unconvertible);
    } else if (clip.HasFormat(textFormat)) {
      block = clip.GetAsHandle(textFormat, unconvertible);
    }
  }
  const Longint wanted = block.IsEmpty() ? 0 : TextLengthOf(block);
  if (wanted == 0) {
    Beep();
    return;
  }
  if (unconvertible > 0 && !ConfirmUnconvertiblePaste(unconvertible)) return;

  TEditStream& store = *FEditStore;
  Longint pos = 0;
  Longint end = 0;
  Longint changedFrom = 0;
  TSelModes mode = slNone;
  if (column) {
    // The whole paste is one undo step, the selection it replaces included.
    TUndoStepScope linked(FLinkUndo, store);
    pos = PrepareInsert();
    SeekLine(FCaretLine, false);
    changedFrom = std::min(pos, ChangedLineStart());
    end = PasteColumnText(block, pos);
  } else {
    pos = PrepareInsert();
    SeekLine(FCaretLine, false);
    changedFrom = std::min(pos, ChangedLineStart());
    const Longint count = store.InsertFromHandle(block, pos);
    ResyncCaretLine();
    end = pos + count;
    mode = slStream;
  }
  if (end == pos) {
    // Nothing went in: no room left under MaxTextSize.
    Beep();
    return;
  }
  // The caret line is the first line changed: the layout restarts there, then the anchors move on to
  // the line cursor, which a column paste has left on the last line it changed. A top line's anchor
  // among the changed lines no longer names a line start: the layout that restarts now must not take
  // it, so it goes to the caret line first.
  if (FTopLineStart > changedFrom) {
    const bool caretLineBefore = FCaretLineStart <= changedFrom;
    FTopLineStart = caretLineBefore ? FCaretLineStart : 0;
    FTopAnchorLine = caretLineBefore ? FCaretLine : 0;
    FTopAnchorPage = caretLineBefore ? FCaretLinePage : 1;
  }
  TextChangedAt(changedFrom);
  SyncAnchorsToCursor();
  if (SelectAfterPaste && mode != slNone) {
    const TTextPos start = OffsetToTextPos(pos);
    const TTextPos finish = OffsetToTextPos(end);
    SetSelection(start, finish, mode);
    FAnchor = start;
  }
  MoveCaretToOffset(end, false);
  InvalidateAll();
  // A paste cut short by MaxTextSize says so the only way a control can.
  if (mode == slStream && end - pos < wanted) Beep();
}

bool TBigEditor::ConfirmUnconvertiblePaste(Longint Count) {
  const std::string question = "The clipboard text holds " + std::to_string(Count) +
                               " characters that this text cannot store; paste them as '?'?";
  return MessageDlg(question, mtConfirmation, mbYes | mbNo) == mrYes;
}

Longint TBigEditor::PasteColumnText(TGlobalBlock& Block, Longint Pos) {
  if (!CanChangeText()) return Pos;
  TEditStream& store = *FEditStore;
  // The block is split into display lines the way this text would break them.
  TEditStream rows;
  rows.SetMaxUndoLevels(0);
  rows.TakeLayoutOf(store);
  rows.InsertFromHandle(Block, 0);
  if (rows.Size() == 0 || !rows.UpdateFontInfo(TLinesBuffer::fiAll)) return Pos;

  const std::string lineBreak = store.LineBreak();
  const auto breakLength = static_cast<Longint>(lineBreak.size());
  SeekOffset(Pos);
  const Longint x = store.TextWidth(FCurStart, Pos);
  const Longint space = SpaceWidth();
  Longint result = Pos;
  Longint rowStart = 0;
  for (;;) {
    Longint rowNext = rowStart;
    Longint rowWidth = 0;
    Longint rowCount = 0;
    const bool rowEnded = rows.NextLine(rowNext, rowWidth, rowCount);
    // The empty line after the block's final line break is no row of the block.
    const bool moreRows = rowEnded && rowNext < rows.Size();

    Longint q = FCurStart + FCurLength;
    if (FCurWidth >= x) {
      q = FCurStart;
      Longint width = 0;
      store.AdvanceToWidth(q, x, width);
    } else {
      q += InsertBlankRun(q, (x - FCurWidth) / space);
    }
    std::string piece(static_cast<std::size_t>(rowCount), '\0');
    rows.ReadText(piece.data(), rowStart, rowCount);
    result = q + InsertBytes(piece.data(), q, rowCount);
    RelayoutCursorLine();
    if (!moreRows) break;
    if (AtLastLine()) {
      // The next row needs a line to go to.
      const Longint size = store.Size();
      const Longint added = InsertBytes(lineBreak.data(), size, breakLength);
      if (added < breakLength) {
        // No room for it under MaxTextSize: the rest of the block stays out, and so does half a break.
        if (added > 0) store.DeleteText(size, added);
        break;
      }
      RelayoutCursorLine();
    }
    if (!LineCursorNext()) break;
    while (store.IsPageBreak(FCurStart) && LineCursorNext()) {
    }
    rowStart = rowNext;
  }
  return result;
}

Longint TBigEditor::InsertBlankRun(Longint Pos, Longint Count) {
  if (Count <= 0) return 0;
  const Longint before = FEditStore->Size();
  FEditStore->InsertBlanks(Pos, Count);
  return FEditStore->Size() - before;
}
