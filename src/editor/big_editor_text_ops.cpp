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
#include "textstore/utf8_words.h"
#include "view/search_text.h"

namespace {

constexpr Byte kLF = 10;
constexpr Byte kFormFeed = 12;

Byte CharAt(TTextBuffer& Store, Longint Pos) { return static_cast<Byte>(*Store.GetCharPtr(Pos)); }

bool IsLowerLetter(Byte Ch) { return (Ch >= 'a' && Ch <= 'z') || (Ch >= 0xE0 && Ch <= 0xFE && Ch != 0xF7); }
bool IsUpperLetter(Byte Ch) { return (Ch >= 'A' && Ch <= 'Z') || (Ch >= 0xC0 && Ch <= 0xDE && Ch != 0xD7); }

// What Capitalise Words does to every word, chosen from the first one.
enum TCaseMode { cmCapitalise, cmUpper, cmLower, cmNone };

TCaseMode AnsiCaseModeAt(TTextBuffer& Store, Longint Pos) {
  const Byte first = CharAt(Store, Pos);
  if (IsLowerLetter(first)) return cmCapitalise;
  if (!IsUpperLetter(first)) return cmNone;
  return Pos + 1 < Store.Size() && IsLowerLetter(CharAt(Store, Pos + 1)) ? cmUpper : cmLower;
}

TCaseMode Utf8CaseModeAt(TTextBuffer& Store, Longint Pos) {
  TCharReader reader(Store, Pos);
  TTextChar ch;
  if (!reader.Next(ch) || !ch.Valid) return cmNone;
  if (IsLowerCaseLetter(ch.CodePoint)) return cmCapitalise;
  if (!IsUpperCaseLetter(ch.CodePoint)) return cmNone;
  // The next character is the next one with a base: combining marks belong to the letter before.
  bool more = reader.Next(ch);
  while (more && ch.Valid && IsMarkCodePoint(ch.CodePoint)) more = reader.Next(ch);
  return more && ch.Valid && IsLowerCaseLetter(ch.CodePoint) ? cmUpper : cmLower;
}

// Each word from I to End: in Capitalise mode its first character upper-cased and its other word
// characters lower-cased, else all its word characters upper- or lower-cased; after each word exactly
// one character is passed over, whatever it is, and the next one starts the next word.
template <class TPut>
void ChangeCaseOfWords(TCharReader& Reader, Longint End, TCaseMode Mode, TPut Put) {
  TTextChar ch;
  bool more = Reader.Next(ch);
  while (more && ch.Pos < End) {
    if (Mode == cmCapitalise) {
      Put(ch, true);
      more = Reader.Next(ch);
    }
    while (more && ch.Pos < End && ch.Word) {
      Put(ch, false);
      more = Reader.Next(ch);
    }
    if (more) more = Reader.Next(ch);
  }
}

void ChangeAnsiCase(TEditStream& Store, Longint I, Longint End, TCaseMode Mode) {
  TCharReader reader(Store, I);
  // In place, byte for byte; only characters that change are written.
  ChangeCaseOfWords(reader, End, Mode, [&](const TTextChar& Ch, bool First) {
    const auto byte = static_cast<Byte>(Ch.CodePoint);
    const Byte form = First || Mode == cmUpper ? AnsiUpperChar(byte) : AnsiLowerChar(byte);
    if (form != byte) Store.OverwriteChar(Ch.Pos, static_cast<char>(form));
  });
}

// Offsets of the text before a case change, moved with the changes before them.
struct TTrackedOffsets {
  Longint SelStart;
  Longint SelEnd;
  Longint Caret;
};

void ChangeUtf8Case(TEditStream& Store, Longint I, Longint End, TCaseMode Mode, TTrackedOffsets& Offsets) {
  const TTrackedOffsets old = Offsets;
  // A case form may take more or fewer bytes ("ß" and "ẞ"), so the changes go in through runs; the
  // reader reads the text as it stands and follows each run put in place.
  TRunReplacer runs(Store);
  TCharReader reader(Store, I);
  Longint shift = 0;  // of the text beyond the runs put in place
  std::string form;
  ChangeCaseOfWords(reader, End, Mode, [&](const TTextChar& Ch, bool First) {
    if (!Ch.Valid) return;
    const char32_t codePoint = First ? TitleCaseOf(Ch.CodePoint) : Mode == cmUpper ? UpperCaseOf(Ch.CodePoint) : LowerCaseOf(Ch.CodePoint);
    if (codePoint == Ch.CodePoint) return;
    form.clear();
    AppendUtf8(form, codePoint);
    const Longint at = Ch.Pos - shift;
    runs.Replace(at, Ch.Length, form);
    if (runs.FlushedShift() != shift) {
      reader.Shift(runs.FlushedShift() - shift);
      shift = runs.FlushedShift();
    }
    const auto delta = static_cast<Longint>(form.size()) - Ch.Length;
    if (at < old.SelStart) Offsets.SelStart += delta;
    if (at < old.SelEnd) Offsets.SelEnd += delta;
    if (at < old.Caret) Offsets.Caret += delta;
  });
  runs.Finish();
}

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

  const bool utf8 = store.GetEncoding() == teUtf8;
  const TCaseMode caseMode = utf8 ? Utf8CaseModeAt(store, i) : AnsiCaseModeAt(store, i);
  if (caseMode == cmNone) {
    Beep();
    return;
  }
  SeekOffset(i);
  const Longint changedFrom = FCurStart;
  TTrackedOffsets moved{selStart, selEnd, caret};
  {
    TBusyScope busy(*this, 0);
    TUndoStepScope step(FLinkUndo, store);
    if (utf8) {
      ChangeUtf8Case(store, i, selEnd, caseMode, moved);
    } else {
      ChangeAnsiCase(store, i, selEnd, caseMode);
    }
  }
  // A proportional font may wrap the text differently, and a UTF-8 case form may change its length.
  ResyncAfterBulkChange(changedFrom);
  if (mode == slColumn) {
    SetSelection(startPoint, endPoint, mode);
    FAnchor = startPoint;
  } else {
    const TTextPos start = OffsetToTextPos(moved.SelStart);
    SetSelection(start, OffsetToTextPos(moved.SelEnd), mode);
    FAnchor = start;
  }
  MoveCaretToOffset(moved.Caret, false);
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
  std::string replacement = DecodeSearchText(ReplaceText, TextLineBreak(), TextEncoding());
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
      Longint matchLength = 0;
      while (!cancelled && store.Search(scan, matchLength, FSearchText, Options)) {
        const bool last = !work.Continue(forward ? scan - start : start - scan);
        if (!forward) SeekOffset(scan);
        store.DeleteText(scan, matchLength);
        const Longint inserted = InsertBytes(FReplaceText.data(), scan, replaceLength);
        ++count;
        AddToProgressTotal(inserted - matchLength);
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
  const auto replaceLength = static_cast<Longint>(FReplaceText.size());
  // The text of the pending run is still the old text, so the search goes on in it after each match,
  // as it would after each replacement (whole words aside, which the caller handles one by one).
  TRunReplacer runs(store);
  int count = 0;
  Longint scan = Pos;
  Longint matchLength = 0;
  while (!Cancelled && store.Search(scan, matchLength, FSearchText, Options)) {
    const bool last = !Work.Continue(scan - Start);
    const Longint match = scan - runs.FlushedShift();
    runs.Replace(match, matchLength, FReplaceText);
    scan = match + matchLength + runs.FlushedShift();
    ++count;
    AddToProgressTotal(replaceLength - matchLength);
    if (last) break;
  }
  runs.Finish();
  if (count > 0) Pos = runs.LastEnd();
  return count;
}

int TBigEditor::ReplaceBackwardsInRuns(Longint& Pos, Longint Start, Word Options, TThrottledWork& Work,
                                       const bool& Cancelled, Longint& ChangedFrom) {
  TEditStream& store = *FEditStore;
  const auto replaceLength = static_cast<Longint>(FReplaceText.size());
  // Backwards the text below a match is the old text whatever was replaced above it: the matches are
  // found first, then the line cursor goes below the earliest (the text still as it was, so the walk
  // is sound) and the replacements go in forwards, run by run.
  // Each match ends before the one after it, so overlapping matches are taken once, the latest first.
  struct TMatch {
    Longint Pos;
    Longint Length;
  };
  std::vector<TMatch> matches;  // descending
  Longint scan = Pos - 1;
  Longint matchLength = 0;
  while (!Cancelled && store.Search(scan, matchLength, FSearchText, Options)) {
    const bool last = !Work.Continue(Start - scan);
    matches.push_back(TMatch{scan, matchLength});
    AddToProgressTotal(replaceLength - matchLength);
    if (last) break;
    --scan;
  }
  if (matches.empty()) return 0;
  Pos = matches.back().Pos;
  SeekOffset(Pos);
  ChangedFrom = FCurStart;
  TRunReplacer runs(store);
  for (auto match = matches.rbegin(); match != matches.rend(); ++match) runs.Replace(match->Pos, match->Length, FReplaceText);
  runs.Finish();
  return static_cast<int>(matches.size());
}
