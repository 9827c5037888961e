// TBigEditor: the operations on words, paragraphs and found text: changing the letter case of words,
// flowing paragraphs into single lines, inserting the date and time, and replacing (one match or all).
//
// Each runs as one undo step (FLinkUndo, or stSearching for replace-all) closed on every way out. The
// line cursor is put on a line whose start lies before every change first; afterwards that line is laid
// out again and becomes the caret line, and the caret and selection are put back by text offset.
#include <algorithm>
#include <string>

#include "editor/big_editor.h"
#include "editor/edit_scopes.h"
#include "platform/code_page.h"
#include "view/search_text.h"

namespace {

constexpr Byte kCR = 13;
constexpr Byte kLF = 10;
constexpr Byte kFormFeed = 12;

Byte CharAt(TTextBuffer& Store, Longint Pos) { return static_cast<Byte>(*Store.GetCharPtr(Pos)); }

bool IsLowerLetter(Byte Ch) { return (Ch >= 'a' && Ch <= 'z') || (Ch >= 0xE0 && Ch <= 0xFE && Ch != 0xF7); }
bool IsUpperLetter(Byte Ch) { return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 0xC0 && Ch <= 0xDE && Ch != 0xD7); }

// The start of the line that holds Pos: lines start at 0 and after every LF or form feed.
Longint LineStartAt(TTextBuffer& Store, Longint Pos) {
  Longint p = std::clamp<Longint>(Pos, 0, Store.Size());
  while (p > 0) {
    const Byte ch = CharAt(Store, p - 1);
    if (ch == kLF || ch == kFormFeed) break;
    --p;
  }
  return p;
}

// The line starting at Pos has no characters.
bool LineEmptyAt(TTextBuffer& Store, Longint Pos) {
  return Pos >= Store.Size() || Store.IsLineBreak(Pos) || Store.IsPageBreak(Pos) ||
         (CharAt(Store, Pos) == kCR && Store.IsPageBreak(Pos + 1));
}

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Shared steps

void TBigEditor::ResyncAfterBulkChange(Longint ChangedFrom) {
  RelayoutCursorLine();
  CollapseSelection(TTextPos{});
  SyncAnchorsToCursor();
  TextChangedAt(std::min(ChangedFrom, ChangedLineStart()));
  InvalidateAll();
}

bool TBigEditor::InsertAtCaret(const std::string& Text) {
  if (!CanChangeText()) return false;
  Longint added = 0;
  {
    // Replacing a selection deletes, then inserts: one step for the user.
    TUndoStepScope step(FLinkUndo, *FEditStore);
    const Longint pos = PrepareInsert();
    SeekLine(FCaretLine, false);
    added = InsertBytes(Text.data(), pos, static_cast<Longint>(Text.size()));
    ResyncCaretLine();
    TextChangedAt(ChangedLineStart());
    InvalidateFromLine(FCurLine);
    MoveCaretToOffset(pos + added, false);
  }
  // Cut short under MaxTextSize.
  if (added < static_cast<Longint>(Text.size())) Beep();
  return added > 0;
}

std::string TBigEditor::TextOfRange(Longint Start, Longint Count) {
  std::string text(static_cast<std::size_t>(std::max<Longint>(0, Count)), '\0');
  if (Count > 0 && TextStore() != nullptr) text.resize(static_cast<std::size_t>(TextStore()->ReadText(text.data(), Start, Count)));
  return text;
}

// ---------------------------------------------------------------------------------------------------
// Letter case

void TBigEditor::CapitaliseWords() {
  if (FEditStore == nullptr) return;
  if ((FState & stSelection) == 0 && !SelectWordAtCaret()) return;
  if (!CanChangeText()) return;
  TEditStream& store = *FEditStore;
  const TSelModes mode = FSelMode;
  const TTextPos startPoint = FSelStart;
  const TTextPos endPoint = FSelEnd;
  const Longint selStart = FSelStartOffset;
  const Longint selEnd = FSelEndOffset;
  const Longint caret = GetCaretOffset();
  TTextPos wordStart;
  WordStart(wordStart, FSelStart);
  Longint i = PosToOffset(wordStart);
  const Longint size = store.Size();
  if (i >= size) return;

  enum { cmCapitalise, cmUpper, cmLower, cmNone } caseMode = cmNone;
  const Byte first = CharAt(store, i);
  if (IsLowerLetter(first)) {
    caseMode = cmCapitalise;
  } else if (IsUpperLetter(first)) {
    caseMode = i + 1 < size && IsLowerLetter(CharAt(store, i + 1)) ? cmUpper : cmLower;
  }
  if (caseMode == cmNone) {
    Beep();
    return;
  }
  SeekOffset(i);
  const Longint changedFrom = FCurStart;
  {
    TBusyScope busy(*this, 0);
    TUndoStepScope step(FLinkUndo, store);
    // Only characters that change are written: the case forms of the rest are themselves.
    auto put = [&store](Longint At, Byte Ch) {
      if (CharAt(store, At) != Ch) store.OverwriteChar(At, static_cast<char>(Ch));
    };
    auto inWord = [&](Longint At) { return At < size && At < selEnd && IsWordChar(CharAt(store, At)); };
    while (i < selEnd) {
      if (caseMode == cmCapitalise) {
        put(i, AnsiUpperChar(CharAt(store, i)));
        ++i;
        for (; inWord(i); ++i) put(i, AnsiLowerChar(CharAt(store, i)));
      } else {
        for (; inWord(i); ++i) {
          const Byte ch = CharAt(store, i);
          put(i, caseMode == cmUpper ? AnsiUpperChar(ch) : AnsiLowerChar(ch));
        }
      }
      // Over the character that ended the word, whatever it is.
      ++i;
    }
  }
  // The text keeps its length, but a proportional font may wrap it differently.
  ResyncAfterBulkChange(changedFrom);
  if (mode == slColumn) {
    SetSelection(startPoint, endPoint, mode);
    FAnchor = startPoint;
  } else {
    const TTextPos start = OffsetToTextPos(selStart);
    SetSelection(start, OffsetToTextPos(selEnd), mode);
    FAnchor = start;
  }
  MoveCaretToOffset(caret, false);
}

// ---------------------------------------------------------------------------------------------------
// Flowing paragraphs

void TBigEditor::FlowText() {
  if (FEditStore == nullptr || !CanChangeText()) return;
  TEditStream& store = *FEditStore;
  const TSelModes mode = FSelMode;
  Longint caret = GetCaretOffset();
  Longint start = caret;
  Longint end = store.Size();
  if (mode != slNone) {
    start = FSelStartOffset;
    end = FSelEndOffset;
  }
  FUndoCaretPos = caret;
  // A range starting between CR and LF changes the byte before it.
  SeekOffset(std::max<Longint>(0, start - 1));
  const Longint changedFrom = FCurStart;
  {
    TBusyScope busy(*this, end - start);
    TUndoStepScope step(FLinkUndo, store);
    // From the range's last line up: the break above the current line goes when the line it ends has
    // text and the current line has text too (or is the range's last line, so that a range ending just
    // after a break joins that break as well). Empty lines separate paragraphs and stay.
    Longint cur = LineStartAt(store, end);
    bool curIsLast = true;
    while (cur > start) {
      Longint j = cur - 1;  // the LF or form feed that ends the line above
      if (j > 0 && CharAt(store, j - 1) == kCR) --j;
      const Longint count = cur - j;
      const Longint above = LineStartAt(store, j);
      const bool join = above < j && (curIsLast || !LineEmptyAt(store, cur));
      if (join) {
        // The caret keeps its text: after the break it moves with the joined line, inside it it goes to
        // where the break was.
        const bool caretAfter = caret >= cur;
        if (caret > j) caret = caretAfter ? caret - count : j;
        store.DeleteText(j, count);
        end -= count;
        const Byte before = CharAt(store, j - 1);
        if (before != ' ' && before != '-' && InsertBytes(" ", j, 1) == 1) {
          ++end;
          if (caretAfter) ++caret;
        }
      }
      cur = above;
      curIsLast = false;
    }
  }
  FUndoCaretPos = 0;
  ResyncAfterBulkChange(changedFrom);
  if (mode != slNone) {
    const TTextPos from = OffsetToTextPos(std::min(start, store.Size()));
    SetSelection(from, OffsetToTextPos(std::min(end, store.Size())), mode == slColumn ? slStream : mode);
    FAnchor = from;
  }
  MoveCaretToOffset(std::min(caret, store.Size()), false);
}

// ---------------------------------------------------------------------------------------------------
// Date and time

void TBigEditor::InsertDateTime(const TDateTime& When) {
  std::string text = FormatShortDate(When);
  if (!When.IsMidnight()) text += " " + FormatLongTime(When);
  if (text.size() > 255) text.resize(255);
  InsertAtCaret(text);
}

// ---------------------------------------------------------------------------------------------------
// Replacing

bool TBigEditor::ReplaceNext(TFindDialogPlacement* Dialog, const std::string& FindText,
                             const std::string& ReplaceText, Word Options) {
  std::string replacement = DecodeSearchText(ReplaceText, TextLineBreak());
  if (replacement.size() > 255) replacement.resize(255);
  FReplaceText = std::move(replacement);
  return Find(Dialog, FindText, Options);
}

bool TBigEditor::FindNext(TFindDialogPlacement* Dialog) {
  const Word options = FSearchOptions;
  if ((options & frReplaceAll) != 0) {
    // Only the busy pump of a running search or replace can get here again.
    if ((FState & stSearching) != 0) {
      Beep();
      return false;
    }
    {
      const TStateBitScope searching(*this, stSearching);
      const Longint caret = GetCaretOffset();
      const TBusyScope busy(*this, (options & frDown) != 0 ? GetTextSize() - caret : caret);
      ReplaceAll(options);
    }
    EnsureCaretLineVisible();
    EnsureCaretXVisible();
    UpdateCaretPos();
    return true;
  }
  if ((options & frReplace) != 0 && (FState & stSelection) != 0 && FSelMode != slColumn && !FSearchText.empty()) {
    const Longint length = FSelEndOffset - FSelStartOffset;
    if (length < 65536 && length == static_cast<Longint>(FSearchText.size()) &&
        TextOfRange(FSelStartOffset, length) == FSearchText) {
      InsertAtCaret(FReplaceText);
    }
  }
  return TTextViewer::FindNext(Dialog);
}

void TBigEditor::ReplaceAll(Word Options) {
  TLinesBuffer* lines = TextStore();
  if (FSearchText.empty() || FEditStore == nullptr || lines == nullptr) return;
  if (!CanChangeText()) return;
  TEditStream& store = *FEditStore;
  const bool forward = (Options & frDown) != 0;
  Longint p = GetCaretOffset();
  if (FSelMode != slNone) p = forward ? FSelStartOffset : FSelEndOffset;
  const Longint start = p;
  const auto searchLength = static_cast<Longint>(FSearchText.size());
  const auto replaceLength = static_cast<Longint>(FReplaceText.size());
  int count = 0;
  // Called directly, the operation still runs in busy mode and as one step.
  const bool ownBusy = (FState & stBusy) == 0;
  std::unique_ptr<TBusyScope> busy;
  if (ownBusy) busy = std::make_unique<TBusyScope>(*this, forward ? GetTextSize() - p : p);
  Longint changedFrom = 0;
  {
    const TPaintingOff painting(*this);
    TUndoStepScope step(FLinkUndo, store);
    TThrottledWork work(*this);
    bool cancelled = false;
    // A long stretch without matches still answers the cancel key.
    TSearchStatus savedStatus = std::move(lines->OnSearchStatus);
    lines->OnSearchStatus = [&](TTextBuffer&, Longint Done, bool& Cancel) {
      Cancel = !work.Continue(forward ? Done - start : start - Done);
      cancelled = cancelled || Cancel;
    };
    struct TRestoreStatus {
      TLinesBuffer& Lines;
      TSearchStatus& Saved;
      ~TRestoreStatus() { Lines.OnSearchStatus = std::move(Saved); }
    } restore{*lines, savedStatus};
    // Forwards every change lies at or after the start: the cursor waits on its line. Backwards each
    // change lies before the last: the cursor goes to each match first and the view follows each change.
    SeekOffset(forward ? p : std::max<Longint>(0, p - 1));
    changedFrom = FCurStart;
    if (!forward) CollapseSelection(TTextPos{});
    if (forward && (Options & frWholeWord) == 0) {
      count = ReplaceForwardsInRuns(p, start, Options, work, cancelled);
    } else {
      // Whole words: the next match depends on the replacement before it, so each goes in at once.
      while (!cancelled && store.Search(p, FSearchText, Options)) {
        const bool last = !work.Continue(forward ? p - start : start - p);
        if (!forward) SeekOffset(p);
        store.DeleteText(p, searchLength);
        const Longint inserted = InsertBytes(FReplaceText.data(), p, replaceLength);
        ++count;
        AddToProgressTotal(inserted - searchLength);
        if (!forward) {
          RelayoutCursorLine();
          SyncAnchorsToCursor();
          changedFrom = FCurStart;
        }
        if (forward) p += inserted;
        if (last) break;
      }
    }
  }
  busy.reset();
  ResyncAfterBulkChange(changedFrom);
  MoveCaretToOffset(std::min(p, store.Size()), false);
  if (OnReplaceAll) OnReplaceAll(*this, count);
}

int TBigEditor::ReplaceForwardsInRuns(Longint& Pos, Longint Start, Word Options, TThrottledWork& Work,
                                      const bool& Cancelled) {
  TEditStream& store = *FEditStore;
  const auto searchLength = static_cast<Longint>(FSearchText.size());
  const auto replaceLength = static_cast<Longint>(FReplaceText.size());
  // The matches of one run of text are replaced together: the text between them and the replacements
  // are put in place of the run by one deletion and one insertion, so the text keeps few pieces and
  // the search reads it fast. A run ends before an unchanged stretch that holds a bookmark, which
  // then keeps its place as it would with one replacement at a time.
  constexpr Longint MaxRun = 64 * 1024;
  int count = 0;
  Longint scan = Pos;
  Longint runStart = -1;
  Longint runEnd = 0;
  std::string out;
  auto bookmarkIn = [&store](Longint From, Longint To) {
    for (int i = 0; i < store.BookmarkCount(); ++i) {
      const Longint mark = store.GetBookmark(i);
      if (mark >= From && mark <= To) return true;
    }
    return false;
  };
  // Puts the run in place; the result is how far the text after it moved.
  auto flush = [&]() -> Longint {
    if (runStart < 0) return 0;
    store.DeleteText(runStart, runEnd - runStart);
    const Longint inserted = InsertBytes(out.data(), runStart, static_cast<Longint>(out.size()));
    Pos = runStart + inserted;
    const Longint moved = inserted - (runEnd - runStart);
    runStart = -1;
    out.clear();
    return moved;
  };
  while (!Cancelled && store.Search(scan, FSearchText, Options)) {
    Longint match = scan;
    const bool last = !Work.Continue(match - Start);
    if (runStart >= 0 && (match - runStart > MaxRun || bookmarkIn(runEnd, match))) match += flush();
    if (runStart < 0) {
      runStart = match;
      runEnd = match;
    }
    out += TextOfRange(runEnd, match - runEnd);
    out += FReplaceText;
    runEnd = match + searchLength;
    scan = runEnd;
    ++count;
    AddToProgressTotal(replaceLength - searchLength);
    if (last) break;
  }
  flush();
  return count;
}
