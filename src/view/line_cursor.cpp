// TTextViewer: the line cursor, its anchors and the conversions between display lines, columns and text
// offsets that rest on it.
//
// The cursor walks forward with the store's NextLine. Walking backward needs the start of the line
// before, which only a forward layout from a known line start can tell: the start of the paragraph (the
// text after the last line feed), or a line start recorded inside a long paragraph (TLineStartCache).
// Long jumps go to the nearest anchor: the text start, the caret line, the selection ends, the top line.
#include <algorithm>
#include <cmath>
#include <cstring>
#include <vector>

#include "view/busy_scope.h"
#include "view/text_viewer.h"

namespace {

constexpr Byte kLF = 10;
// SeekLine with Estimate jumps by estimate when every anchor is farther than this.
constexpr Longint EstimateLineDistance = 100;
// An estimated offset this close to a selection end goes to that end instead.
constexpr Longint SnapBytes = 4096;
// SeekOffset farther than this from every anchor jumps by estimate rather than walking megabytes.
constexpr Longint FarOffsetBytes = Longint{1} << 20;
// Walks longer than this run in busy mode, reporting progress every WalkProgressLines lines.
constexpr Longint BusyWalkLines = 50000;
// Bytes read at once when looking back for a line feed.
constexpr Longint ScanPiece = 65536;
constexpr Longint FirstScanPiece = 1024;

Longint Distance(Longint A, Longint B) { return A > B ? A - B : B - A; }

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Store access

bool TTextViewer::CanMeasure() const {
  return FTextStore != nullptr && FTextStore->UpdateFontInfo(TLinesBuffer::fiAll);
}

bool TTextViewer::MeasureLine(Longint& Pos, Longint& Width, Longint& Count) {
  if (!CanMeasure()) {
    Width = 0;
    Count = 0;
    return false;
  }
  return FTextStore->NextLine(Pos, Width, Count);
}

Byte TTextViewer::ByteAt(Longint Pos) const { return static_cast<Byte>(*FTextStore->GetCharPtr(Pos)); }

bool TTextViewer::IsFormFeedAt(Longint Pos) const { return FTextStore != nullptr && FTextStore->IsPageBreak(Pos); }

Longint TTextViewer::GetTextSize() { return FTextStore != nullptr ? FTextStore->Size() : 0; }

std::string TTextViewer::TextLineBreak() { return FTextStore != nullptr ? FTextStore->LineBreak() : "\r\n"; }
TTextEncoding TTextViewer::TextEncoding() { return FTextStore != nullptr ? FTextStore->GetEncoding() : teWindows1252; }

Longint TTextViewer::ParagraphStartAt(Longint Offset) const {
  if (Offset <= 0 || FTextStore == nullptr) return 0;
  Offset = std::min(Offset, FTextStore->Size());
  if (ByteAt(Offset - 1) == kLF) return Offset;
  Longint start = Offset;
  FTextStore->FindLineStart(start);
  return start;
}

Longint TTextViewer::WalkStartAtOrBefore(Longint Limit) {
  // The nearest known line start bounds the search for a line feed, so that a paragraph of megabytes
  // costs no more than the distance to that start.
  const Longint floor = std::max<Longint>(0, FLineStarts.Nearest(0, Limit));
  // Pieces that grow to ScanPiece: the line feed is mostly a line away (a walk back per undone step of
  // a large replacement must not read 64 KiB each time), and large pieces spare the store's window,
  // which moves in quarters and backwards would read twice as much.
  FScanBuffer.resize(ScanPiece);
  char* chunk = FScanBuffer.data();
  Longint piece = FirstScanPiece;
  for (Longint end = std::min(Limit, FTextStore->Size()); end > floor; piece = std::min(ScanPiece, piece * 4)) {
    const Longint from = std::max(floor, end - piece);
    const Longint n = FTextStore->ReadText(chunk, from, end - from);
    if (n <= 0) break;
    if (const void* lf = memrchr(chunk, kLF, static_cast<size_t>(n)); lf != nullptr) {
      return from + (static_cast<const char*>(lf) - chunk) + 1;
    }
    end = from;
  }
  return floor;
}

Longint TTextViewer::PrevLineStart(Longint Start) {
  if (Start <= 0 || !CanMeasure()) return 0;
  if (const Longint known = FLineStarts.ChainBefore(Start); known >= 0) return known;
  Longint pos = WalkStartAtOrBefore(Start - 1);
  std::vector<Longint>& chain = FLineStarts.Chain();
  chain.clear();
  Longint recorded = pos;
  for (;;) {
    chain.push_back(pos);
    Longint next = pos;
    Longint width = 0;
    Longint count = 0;
    const bool ended = FTextStore->NextLine(next, width, count);
    if (!ended || next >= Start || next <= pos) break;
    pos = next;
    if (pos - recorded >= TLineStartCache::Spacing) {
      FLineStarts.Add(pos);
      recorded = pos;
    }
    if (chain.size() >= 2 * TLineStartCache::MaxChain) chain.erase(chain.begin(), chain.begin() + TLineStartCache::MaxChain);
  }
  chain.push_back(Start);
  return pos;
}

// ---------------------------------------------------------------------------------------------------
// Pages of the cursor line

Longint TTextViewer::LinesPerPage() const { return std::max(1, FLinesPerPage); }

bool TTextViewer::IsSoftBreak(Longint Line, Longint PageIdx) const {
  const Longint base = PageIdx >= 0 && PageIdx < FPageList.Count() ? FPageList.At(PageIdx) : 0;
  return Line > base && (Line - base) % LinesPerPage() == 0;
}

Byte TTextViewer::BreakKindOf(Longint Line, Longint PageIdx) const {
  if (PageIdx >= 0 && PageIdx < FPageList.Count() && FPageList.At(PageIdx) == Line) return bkHard;
  return IsSoftBreak(Line, PageIdx) ? bkSoft : bkNone;
}

void TTextViewer::RefreshCursorPageIndex() {
  FCurPageIdx = FPageList.LastIndexAtOrBefore(FCurLine);
  // A text that starts with a form feed has its first hard break before the layout has listed it.
  if (FCurPageIdx < 0 && IsFormFeedAt(0)) FCurPageIdx = 0;
  FCurBreak = IsFormFeedAt(FCurStart) ? Byte{bkHard} : BreakKindOf(FCurLine, FCurPageIdx);
}

Longint TTextViewer::EstimatedPageOf(Longint Line) const {
  const Longint perPage = FAvgLinesPerPage > 0 ? FAvgLinesPerPage : LinesPerPage();
  return Line / perPage + 1;
}

Longint TTextViewer::EstimatedLineOf(Longint Offset) const {
  if (FTextStore == nullptr || FTextStore->Size() == 0) return 0;
  return std::llround(static_cast<long double>(Offset) * FLastLine / FTextStore->Size());
}

// ---------------------------------------------------------------------------------------------------
// Moving the cursor

void TTextViewer::ResetLineCursor() {
  FCurPrev = 0;
  FCurStart = 0;
  FCurLine = 0;
  if (IsFormFeedAt(0)) {
    // An empty first page precedes a text that starts with a form feed.
    FCurPageIdx = 0;
    FCurPage = 2;
    FCurBreak = bkHard;
  } else {
    FCurPageIdx = -1;
    FCurPage = 1;
    FCurBreak = bkNone;
  }
  Longint next = 0;
  MeasureLine(next, FCurWidth, FCurLength);
  FCurNext = next;
}

bool TTextViewer::AtLastLine() {
  return FCurNext >= GetTextSize() && FCurStart + FCurLength == FCurNext && !IsFormFeedAt(FCurStart);
}

bool TTextViewer::LineCursorNext() {
  if (AtLastLine()) return false;
  FCurPrev = FCurStart;
  FCurStart = FCurNext;
  Longint next = FCurStart;
  MeasureLine(next, FCurWidth, FCurLength);
  FCurNext = next;
  ++FCurLine;
  // A line beyond the end the layout found: the text has grown.
  if (FLayoutDone && FCurLine > FLastLine) FLayoutDone = false;
  if (FCurPageIdx + 1 < FPageList.Count() && FPageList.At(FCurPageIdx + 1) == FCurLine) {
    ++FCurPage;
    ++FCurPageIdx;
    FCurBreak = bkHard;
  } else if (IsSoftBreak(FCurLine, FCurPageIdx)) {
    ++FCurPage;
    FCurBreak = bkSoft;
  } else {
    FCurBreak = bkNone;
  }
  return true;
}

bool TTextViewer::LineCursorPrev() {
  if (FCurPrev >= FCurStart) return false;
  const Longint belowLine = FCurLine;
  const Longint belowIdx = FCurPageIdx;
  FCurNext = FCurStart;
  FCurStart = FCurPrev;
  if (FCurStart <= 0) {
    ResetLineCursor();
    return true;
  }
  FCurPrev = PrevLineStart(FCurStart);
  Longint next = FCurStart;
  MeasureLine(next, FCurWidth, FCurLength);
  // Only offset 0 is line 0; an estimate that ran out early stays at 1 until the layout renumbers.
  FCurLine = std::max<Longint>(1, FCurLine - 1);
  if (belowIdx >= 0 && belowIdx < FPageList.Count() && FPageList.At(belowIdx) == belowLine) {
    --FCurPageIdx;
    --FCurPage;
  } else if (IsSoftBreak(belowLine, belowIdx)) {
    --FCurPage;
  }
  FCurPage = std::max<Longint>(1, FCurPage);
  FCurBreak = BreakKindOf(FCurLine, FCurPageIdx);
  return true;
}

bool TTextViewer::OffsetEndsCursorLine(Longint Offset) const {
  return Offset == FCurNext && FCurStart + FCurLength == FCurNext && IsFormFeedAt(Offset);
}

void TTextViewer::StepOffFormFeedLine(Longint Offset) {
  if (FCurStart != Offset || Offset <= 0 || !IsFormFeedAt(Offset)) return;
  if (LineCursorPrev() && !OffsetEndsCursorLine(Offset)) LineCursorNext();
}

void TTextViewer::LineCursorToOffset(Longint Offset) {
  const Longint size = GetTextSize();
  if (Offset <= 0 || size == 0 || !CanMeasure()) {
    ResetLineCursor();
    return;
  }
  Offset = std::min(Offset, size);
  Longint pos = WalkStartAtOrBefore(Offset);
  Longint prev = -1;
  Longint recorded = pos;
  Longint next = pos;
  Longint width = 0;
  Longint count = 0;
  for (;;) {
    next = pos;
    const bool ended = FTextStore->NextLine(next, width, count);
    if (!ended || next > Offset || next <= pos) break;
    // An offset on a form feed that ends a line without a line break belongs to that line's end.
    if (next == Offset && pos + count == next && IsFormFeedAt(Offset)) break;
    prev = pos;
    pos = next;
    if (pos - recorded >= TLineStartCache::Spacing) {
      FLineStarts.Add(pos);
      recorded = pos;
    }
  }
  if (pos == 0) {
    // The first line's numbers are known, whatever line the cursor stood on before.
    ResetLineCursor();
    return;
  }
  FCurStart = pos;
  FCurNext = next;
  FCurWidth = width;
  FCurLength = count;
  FCurPrev = prev >= 0 ? prev : PrevLineStart(pos);
  RefreshCursorPageIndex();
  StepOffFormFeedLine(Offset);
}

void TTextViewer::PlaceCursor(Longint Offset, Longint Line, Longint Page) {
  LineCursorToOffset(Offset);
  if (FCurStart == 0) return;  // line 0 and its page are exact
  FCurLine = std::max<Longint>(1, Line);
  FCurPage = std::max<Longint>(1, Page);
  RefreshCursorPageIndex();
}

void TTextViewer::StepOntoFormFeedLine(Longint Start) {
  if (FCurStart < Start && FCurNext == Start && IsFormFeedAt(Start)) {
    FCurPrev = FCurStart;
    FCurStart = Start;
    Longint next = Start;
    MeasureLine(next, FCurWidth, FCurLength);
    FCurNext = next;
  }
}

void TTextViewer::PlaceCursorAtPoint(Longint Offset, TTextPos Point, Longint Page, Longint LineStart) {
  LineCursorToOffset(LineStart);
  StepOntoFormFeedLine(LineStart);
  const bool ownLine =
      LineStart <= Offset && FCurStart == LineStart && FCurStart + std::clamp<Longint>(Point.Col, 0, FCurLength) == Offset;
  if (!ownLine) {
    // The line start is out of date (the text changed under the selection): the offset decides.
    LineCursorToOffset(Offset);
    // A point past the start of a line that starts at its offset lies on no such line: it is the end
    // of the soft-wrapped line before.
    if (Offset == FCurStart && Point.Col > 0 && FCurLength > 0) LineCursorPrev();
  }
  if (FCurStart == 0) return;  // line 0 and its page are exact
  FCurLine = std::max<Longint>(1, Point.Line);
  FCurPage = std::max<Longint>(1, Page);
  RefreshCursorPageIndex();
}

void TTextViewer::PlaceCursorAtLineStart(Longint Start, Longint Line, Longint Page) {
  LineCursorToOffset(Start);
  // The offset of a form feed that ends the line before without a line break belongs to that line,
  // but the anchor is the form feed line's own start and carries its numbers.
  StepOntoFormFeedLine(Start);
  if (FCurStart == 0) return;  // line 0 and its page are exact
  FCurLine = std::max<Longint>(1, Line);
  FCurPage = std::max<Longint>(1, Page);
  RefreshCursorPageIndex();
}

void TTextViewer::JumpToEnd() {
  if (!FLayoutDone) FRenumberPending = true;
  LineCursorToOffset(GetTextSize());
  FCurLine = FLastLine;
  FCurPage = FPageCount;
  RefreshCursorPageIndex();
}

void TTextViewer::WalkCursorTo(Longint Line) {
  const Longint distance = Distance(Line, FCurLine);
  FWalkCancelled = false;
  const auto stepOnce = [this, Line] {
    return FCurLine < Line ? LineCursorNext() : FCurLine > Line ? LineCursorPrev() : false;
  };
  if (distance <= BusyWalkLines || (FState & stBusy) != 0 || !HandleAllocated()) {
    while (stepOnce()) {
    }
    return;
  }
  // A long walk keeps the window alive; painting moves the cursor, so it is put back after each pump.
  TBusyScope busy(*this, distance);
  for (Longint done = 0; stepOnce();) {
    if (++done % WalkProgressLines != 0) continue;
    if (!ContinueWorkKeepingCursor(done)) {
      FWalkCancelled = true;
      break;
    }
  }
}

bool TTextViewer::ContinueWorkKeepingCursor(Longint Done) {
  const TCursorState saved = SaveCursor();
  const bool goOn = ContinueWork(Done);
  RestoreCursor(saved);
  return goOn;
}

TTextViewer::TCursorState TTextViewer::SaveCursor() const {
  return TCursorState{FCurPrev, FCurStart, FCurNext, FCurLine, FCurLength, FCurWidth, FCurPage, FCurPageIdx, FCurBreak};
}

void TTextViewer::RestoreCursor(const TCursorState& State) {
  FCurPrev = State.Prev;
  FCurStart = State.Start;
  FCurNext = State.Next;
  FCurLine = State.Line;
  FCurLength = State.Length;
  FCurWidth = State.Width;
  FCurPage = State.Page;
  FCurPageIdx = State.PageIdx;
  FCurBreak = State.Break;
}

// ---------------------------------------------------------------------------------------------------
// Seeking

Longint TTextViewer::TAnchorDistances::Nearest() const { return std::min({TextStart, Caret, SelStart, SelEnd, Top}); }

void TTextViewer::PlaceCursorAtNearestAnchor(const TAnchorDistances& Distances) {
  const Longint nearest = Distances.Nearest();
  if (Distances.TextStart == nearest) {
    ResetLineCursor();
  } else if (Distances.Caret == nearest) {
    PlaceCursorAtLineStart(FCaretLineStart, FCaretLine, FPageOfCaret);
  } else if (Distances.SelStart == nearest) {
    PlaceCursorAtPoint(FSelStartOffset, FSelStart, FSelStartPage, FSelStartLineStart);
  } else if (Distances.SelEnd == nearest) {
    PlaceCursorAtPoint(FSelEndOffset, FSelEnd, FSelEndPage, FSelEndLineStart);
  } else {
    PlaceCursorAtLineStart(FTopLineStart, FTopAnchorLine, FTopAnchorPage);
  }
}

void TTextViewer::SeekLine(Longint Line, bool Estimate) {
  if (Line == FCurLine) return;
  if (Line <= 0 || GetTextSize() == 0) {
    ResetLineCursor();
    return;
  }
  if (!CanMeasure()) return;
  const Longint toCursor = Distance(Line, FCurLine);
  const TAnchorDistances anchors{.TextStart = Line,
                                 .Caret = Distance(Line, FCaretLine),
                                 .SelStart = Distance(Line, FSelStart.Line),
                                 .SelEnd = Distance(Line, FSelEnd.Line),
                                 .Top = Distance(Line, FTopAnchorLine)};
  bool placed = false;
  if (Estimate && FLastLine > 0) {
    const Longint guess = std::llround(static_cast<long double>(GetTextSize()) * Line / FLastLine);
    if (Distance(FSelStartOffset, guess) <= SnapBytes) {
      PlaceCursorAtPoint(FSelStartOffset, FSelStart, FSelStartPage, FSelStartLineStart);
      placed = true;
    } else if (Distance(FSelEndOffset, guess) <= SnapBytes) {
      PlaceCursorAtPoint(FSelEndOffset, FSelEnd, FSelEndPage, FSelEndLineStart);
      placed = true;
    } else if (std::min(toCursor, anchors.Nearest()) > EstimateLineDistance) {
      if (Line + 2 * Longint{FVisibleRows} >= FLastLine) {
        JumpToEnd();
      } else {
        LineCursorToOffset(guess);
        FCurLine = Line;
        FCurPage = EstimatedPageOf(Line);
        RefreshCursorPageIndex();
        FRenumberPending = true;
        LayoutBackTo(FCurStart);
      }
      placed = true;
    }
  }
  if (!placed && anchors.Nearest() < toCursor) PlaceCursorAtNearestAnchor(anchors);
  RefreshCursorPageIndex();
  WalkCursorTo(Line);
}

void TTextViewer::SeekOffset(Longint Offset) {
  const Longint size = GetTextSize();
  if (size == 0) {
    RestartLayout();
    return;
  }
  if (Offset <= 0) {
    ResetLineCursor();
    return;
  }
  if (!CanMeasure()) return;
  Offset = std::min(Offset, size);
  const Longint toCursor = Distance(Offset, FCurStart);
  const TAnchorDistances anchors{.TextStart = Offset,
                                 .Caret = Distance(Offset, FCaretLineStart),
                                 .SelStart = Distance(Offset, FSelStartOffset),
                                 .SelEnd = Distance(Offset, FSelEndOffset),
                                 .Top = Distance(Offset, FTopLineStart)};
  const Longint nearest = anchors.Nearest();
  if (std::min(nearest, toCursor) > FarOffsetBytes) {
    // Megabytes from every known line: the line number there can only be estimated.
    LineCursorToOffset(Offset);
    FCurLine = std::max<Longint>(1, EstimatedLineOf(FCurStart));
    FCurPage = EstimatedPageOf(FCurLine);
    RefreshCursorPageIndex();
    FRenumberPending = true;
    LayoutBackTo(FCurStart);
  } else if (nearest < toCursor) {
    PlaceCursorAtNearestAnchor(anchors);
  }
  const auto walkToOffset = [this, Offset] {
    while (Offset < FCurStart && LineCursorPrev()) {
    }
    while (Offset >= FCurNext && !OffsetEndsCursorLine(Offset) && LineCursorNext()) {
    }
    StepOffFormFeedLine(Offset);
  };
  walkToOffset();
  if (!FLayoutDone && FCurLine > FLastLine) {
    SetLastLine(FCurLine);
    // The longer range can show the scroll bar, and the window's resize then moves the cursor to the
    // caret: it comes back.
    walkToOffset();
  }
}

// ---------------------------------------------------------------------------------------------------
// Conversions

TTextPos TTextViewer::OffsetToTextPos(Longint Offset) {
  Offset = std::clamp<Longint>(Offset, 0, GetTextSize());
  SeekOffset(Offset);
  return TTextPos{std::max<Longint>(0, Offset - FCurStart), FCurLine};
}

Longint TTextViewer::PosToOffset(TTextPos Pos) {
  SeekLine(Pos.Line, false);
  return FCurStart + std::clamp<Longint>(Pos.Col, 0, FCurLength);
}

Longint TTextViewer::GetCaretOffset() {
  SeekLine(FCaretLine, false);
  // Not limited to the line: a caret after the line's end stands at the line's end offset.
  return std::min(FCurStart + std::max<Longint>(0, FCaretCol), GetTextSize());
}

void TTextViewer::MoveCaretToOffset(Longint Offset, bool Update) {
  const TTextPos pos = OffsetToTextPos(Offset);
  SetCaretLine(pos.Line);
  SetCaretColumn(pos.Col);
  if (Update) TCustomControl::Update();
}

void TTextViewer::RelocateCaret(Longint Offset) {
  const Longint row = FCaretLine - FTopLine;
  MoveCaretToOffset(Offset, false);
  SetTopLine(FCaretLine - row);
}

void TTextViewer::GetLineInfo(Longint Line, Longint& Width, Longint& Length, Longint& Page,
                              Longint& HardBreaksBefore, Longint& SectionStartLine) {
  SeekLine(Line, true);
  Width = FCurWidth;
  Length = FCurLength;
  Page = FCurPage;
  HardBreaksBefore = FCurPageIdx + 1;
  if (FCurPageIdx < 0) {
    SectionStartLine = 0;
  } else if (FPageList.Empty()) {
    SectionStartLine = 1;  // the form feed at the text start, not yet listed
  } else {
    SectionStartLine = FPageList.At(std::min(FCurPageIdx, FPageList.Count() - 1)) + 1;
  }
  FCaretLineStart = FCurStart;
  FCaretLinePage = FCurPage;
}

void TTextViewer::SetCaretLineData(Longint Line, Longint Width, Longint Length) {
  TLinesViewer::SetCaretLineData(Line, Width, Length);
  while (FCurLine < Line && LineCursorNext()) {
  }
  while (FCurLine > Line && LineCursorPrev()) {
  }
  FCaretLineStart = FCurStart;
  FPageOfCaret = FCurPage;
  FCaretLinePage = FCurPage;
}

Longint TTextViewer::PageOfLine(Longint Line) {
  SeekLine(Line, false);
  return FCurPage;
}
