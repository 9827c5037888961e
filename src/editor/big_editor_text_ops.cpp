// TBigEditor: the operations on words, paragraphs and found text: changing the letter case of words,
// flowing paragraphs into single lines, inserting the date and time, and replacing (one match or all).
//
// Each runs as one undo step (FLinkUndo, or stSearching for replace-all) closed on every way out. The
// line cursor is put on a line whose start lies before every change first; afterwards that line is laid
// out again and becomes the caret line, and the caret and selection are put back by text offset.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/big_editor.h"
#include "editor/edit_scopes.h"
#include "editor/text_line_reader.h"
#include "platform/code_page.h"
#include "view/search_text.h"

namespace {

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
    // The breaks before the line starts after Start up to the range's last line: one goes when the line
    // it ends has text and the line after it has text too, or is the range's last line (so that a range
    // ending just after a break joins that break as well). Empty lines separate paragraphs and stay.
    // The text is read once and handed on to the runs; each break is decided when the line after it
    // has been read.
    const Longint lastStart = LineStartAt(store, end);
    const Longint first = LineStartAt(store, start);
    TTextLineReader reader(store, first);
    TRunReplacer runs(store, first);
    const std::string blank = " ";
    // The break waiting for its decision: where it is, its bytes, and the line it ends.
    struct TPendingBreak {
      Longint Pos = -1;
      std::string Bytes;
      bool AfterText = false;
      bool Blank = false;
    } pending;
    // The caret keeps its text: after a break it moves with the joined line, inside one it goes to where
    // the break was.
    Longint shiftBefore = 0;
    Longint insideBreak = -1;
    auto decide = [&](bool NextHasText, bool NextIsLast) {
      if (pending.Pos < 0) return;
      const auto count = static_cast<Longint>(pending.Bytes.size());
      const Longint nextStart = pending.Pos + count;
      const bool join = nextStart > start && pending.AfterText && (NextIsLast || NextHasText);
      if (join) {
        if (pending.Pos + count <= caret) {
          shiftBefore += (pending.Blank ? 1 : 0) - count;
        } else if (pending.Pos < caret) {
          insideBreak = pending.Pos + shiftBefore;
        }
        runs.Replace(pending.Pos, count, pending.Blank ? std::string_view(blank) : std::string_view());
      } else {
        runs.Keep(pending.Bytes);
      }
      pending.Pos = -1;
    };
    TTextLineView line;
    while (reader.Next(line)) {
      decide(!line.Text.empty(), line.Start == lastStart);
      if (line.Start >= lastStart || line.Break.empty()) break;
      runs.Keep(line.Text);
      pending.Pos = line.Start + static_cast<Longint>(line.Text.size());
      pending.Bytes.assign(line.Break);
      pending.AfterText = !line.Text.empty();
      const char before = line.Text.empty() ? '\0' : line.Text.back();
      pending.Blank = before != ' ' && before != '-';
    }
    // The range's last line starts at the text's end: the final break is joined too.
    decide(false, true);
    runs.Finish();
    caret = insideBreak >= 0 ? insideBreak : caret + shiftBefore;
    end += runs.FlushedShift();
  }
  FUndoCaretPos = 0;
  ResyncAfterBulkChange(changedFrom);
  if (mode != slNone) {
    const TTextPos from = OffsetToTextPos(std::min(start, store.Size()));
    SetSelection(from, OffsetToTextPos(std::clamp<Longint>(end, 0, store.Size())), mode == slColumn ? slStream : mode);
    FAnchor = from;
  }
  MoveCaretToOffset(std::clamp<Longint>(caret, 0, store.Size()), false);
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

bool TBigEditor::FindAgain() {
  // The Replace dialog's buttons replace; searching again must never repeat what they did.
  FSearchOptions &= static_cast<Word>(~(frReplace | frReplaceAll));
  return FindNext(nullptr);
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
    } else if ((Options & frWholeWord) == 0) {
      count = ReplaceBackwardsInRuns(p, start, Options, work, cancelled, changedFrom);
    } else {
      // Whole words: the next match depends on the replacement before it, so each goes in at once.
      // Forwards the search goes on after the replacement, backwards before the match.
      Longint scan = forward ? p : p - 1;
      while (!cancelled && store.Search(scan, FSearchText, Options)) {
        const bool last = !work.Continue(forward ? scan - start : start - scan);
        if (!forward) SeekOffset(scan);
        store.DeleteText(scan, searchLength);
        const Longint inserted = InsertBytes(FReplaceText.data(), scan, replaceLength);
        ++count;
        AddToProgressTotal(inserted - searchLength);
        if (!forward) {
          RelayoutCursorLine();
          SyncAnchorsToCursor();
          changedFrom = FCurStart;
        }
        p = forward ? scan + inserted : scan;
        scan = forward ? p : scan - 1;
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
  // The text of the pending run is still the old text, so the search goes on in it after each match,
  // as it would after each replacement (whole words aside, which the caller handles one by one).
  TRunReplacer runs(store);
  int count = 0;
  Longint scan = Pos;
  while (!Cancelled && store.Search(scan, FSearchText, Options)) {
    const bool last = !Work.Continue(scan - Start);
    const Longint match = scan - runs.FlushedShift();
    runs.Replace(match, searchLength, FReplaceText);
    scan = match + searchLength + runs.FlushedShift();
    ++count;
    AddToProgressTotal(replaceLength - searchLength);
    if (last) break;
  }
  runs.Finish();
  if (count > 0) Pos = runs.LastEnd();
  return count;
}

int TBigEditor::ReplaceBackwardsInRuns(Longint& Pos, Longint Start, Word Options, TThrottledWork& Work,
                                       const bool& Cancelled, Longint& ChangedFrom) {
  TEditStream& store = *FEditStore;
  const auto searchLength = static_cast<Longint>(FSearchText.size());
  const auto replaceLength = static_cast<Longint>(FReplaceText.size());
  // Backwards the text below a match is the old text whatever was replaced above it: the matches are
  // found first, then the line cursor goes below the earliest (the text still as it was, so the walk
  // is sound) and the replacements go in forwards, run by run.
  // Each match ends before the one after it, so overlapping matches are taken once, the latest first.
  std::vector<Longint> matches;  // descending
  Longint scan = Pos - 1;
  while (!Cancelled && store.Search(scan, FSearchText, Options)) {
    const bool last = !Work.Continue(Start - scan);
    matches.push_back(scan);
    AddToProgressTotal(replaceLength - searchLength);
    if (last) break;
    --scan;
  }
  if (matches.empty()) return 0;
  Pos = matches.back();
  SeekOffset(Pos);
  ChangedFrom = FCurStart;
  TRunReplacer runs(store);
  for (auto match = matches.rbegin(); match != matches.rend(); ++match) runs.Replace(*match, searchLength, FReplaceText);
  runs.Finish();
  return static_cast<int>(matches.size());
}
