// TTextViewer: construction, binding the text store, the wrap modes, display and tab properties, the
// window-text messages, bookmarks, going to a line or a page, line numbers and the idle hook. The line
// cursor is in line_cursor.cpp, the background layout in text_layout.cpp, painting in
// text_viewer_paint.cpp, columns, words and the selection in text_viewer_selection.cpp.
#include "view/text_viewer.h"

#include <algorithm>
#include <cmath>

#include "platform/printer.h"

namespace {

// opNone still breaks lines here: pixel positions within a line stay in 16 bits.
constexpr Longint NoWrapWidth = 32767;
// Without a printer, opPrinter wraps at a Letter page's width less the print margins.
constexpr double FallbackPageInches = 8.5;

}  // namespace

// ---------------------------------------------------------------------------------------------------
// Construction

TTextViewer::TTextViewer() {
  FLabelFont.SetName("MS Sans Serif");
  FLabelFont.SetSize(8);
  FLabelFont.SetStyle(0);
}

TTextViewer::~TTextViewer() {
  FParallel->Join();
  RemoveIdleHook();
  // The window goes while this class's handlers still exist; then the store.
  DetachHost();
  FTextStore.reset();
}

// ---------------------------------------------------------------------------------------------------
// The text store

void TTextViewer::SetTextStore(std::unique_ptr<TLinesBuffer> Store) {
  // A store that measures with this viewer's canvas hooks the canvas font; the old store must unhook
  // before the new one hooks, or it would put back a handler that is no longer there.
  JoinLayoutWorkers();
  const bool ownCanvas = Store != nullptr && (Store->GetCanvas() == nullptr || Store->GetCanvas() == &Canvas());
  if (ownCanvas && Store->GetCanvas() != nullptr) Store->SetCanvas(nullptr);
  FTextStore.reset();
  FTextStore = std::move(Store);
  if (FTextStore != nullptr) {
    if (ownCanvas) FTextStore->SetCanvas(&Canvas());
    FTextStore->OnSearchStatus = [this](TTextBuffer&, Longint Done, bool& Cancelled) {
      Cancelled = !ContinueWork(Done);
    };
    FTextStore->OnChange = [this](TTextBuffer&) {
      SetState(stEmpty, GetTextSize() == 0);
      if (OnChange) OnChange(*this);
    };
  }
  SetState(stEmpty, GetTextSize() == 0);
  if (HandleAllocated()) {
    // The store breaks lines at this viewer's width from its very first line on.
    ApplyStoreWidth();
    ResetView();
  } else {
    ForgetTextPositions();
    SetWrapMode(FWrapMode);
  }
}

void TTextViewer::SetLayoutThreads(int Setting) {
  FLayoutThreadsSetting = Setting;
  TParallelLayout::TOptions options;
  options.Threads = Setting == 1 ? 1 : LayoutThreadsFor(Setting);
  SetParallelLayoutOptions(std::move(options));
}

void TTextViewer::SetParallelLayoutOptions(TParallelLayout::TOptions Options) {
  FParallel->SetOptions(std::move(Options));
  FJoinPos = -1;
}

bool TTextViewer::GetOEMConvert() const { return FTextStore != nullptr && FTextStore->OEMConvert; }

void TTextViewer::SetOEMConvert(bool Value) {
  if (FTextStore != nullptr) FTextStore->OEMConvert = Value;
}

void TTextViewer::ForgetTextPositions() {
  ResetLayoutToStart();
  FLineStarts.Clear();
  FLayoutDone = GetTextSize() == 0;
  FRenumberPending = false;
  FCaretLineStart = 0;
  FCaretLinePage = 1;
  FSelStartOffset = 0;
  FSelEndOffset = 0;
  FSelStartX = 0;
  FSelEndX = 0;
  FSelStartPage = 1;
  FSelEndPage = 1;
  FSelStartLineStart = 0;
  FSelEndLineStart = 0;
  FTopLineStart = 0;
  FTopAnchorLine = 0;
  FTopAnchorPage = 1;
  ResetLineCursor();
}

void TTextViewer::ResetView() {
  // The cursor and the anchors first: the inherited reset places the caret through them.
  ForgetTextPositions();
  TLinesViewer::ResetView();
  FTopLineStart = 0;
  FTopAnchorLine = 0;
  SetWrapMode(FWrapMode);
}

// ---------------------------------------------------------------------------------------------------
// Wrapping

Longint TTextViewer::ZoomScaled(Longint Width) const {
  if (FZoom > 0) return Width << FZoom;
  if (FZoom < 0) return Width >> -FZoom;
  return Width;
}

Longint TTextViewer::PrinterWrapWidth() const {
  if (TPrinter* printer = Printer(); printer != nullptr) {
    return std::max(1, printer->PageWidth() - FPrintRect.Left - FPrintRect.Right);
  }
  const double inches = FallbackPageInches - GetPrintMargin(1) - GetPrintMargin(2);
  return std::max<Longint>(1, std::lround(inches * const_cast<TTextViewer*>(this)->Canvas().PixelsPerInchX()));
}

Longint TTextViewer::ScreenWrapWidth() const {
  // A window not yet sized would wrap every character onto a line of its own.
  const Longint usable = ClientWidth() - 1 - FLeftMargin - FRightMargin;
  return ZoomScaled(std::max<Longint>(usable, FCharWidth));
}

void TTextViewer::ApplyStoreWidth() {
  // The printer's metrics break lines in opPrinter, and its average width sets the display width then.
  const TlbModes metrics = FWrapMode == opPrinter ? lbPrinter : lbDisplay;
  if (FTextStore != nullptr && FTextStore->GetMode() != metrics) FTextStore->SetMode(metrics);
  Longint storeWidth = 0;
  switch (FWrapMode) {
    case opNone:
      storeWidth = NoWrapWidth;
      FWrapWidth = 0;
      break;
    case opAbsoluteWrap:
      FWrapWidth = Longint{FMaxLineLength} * FCharWidth;
      storeWidth = FWrapWidth;
      break;
    case opPrinter: {
      const Longint width = ZoomScaled(PrinterWrapWidth());
      storeWidth = width;
      FWrapWidth = width;
      if (CanMeasure()) {
        // As many average characters in display pixels as fit the printer's line.
        FWrapWidth = std::llround(static_cast<double>(width) / FTextStore->ActualCharWidth() *
                                  FTextStore->AverageCharWidth());
      }
      break;
    }
    case opWrapScreenWidth:
      FWrapWidth = ScreenWrapWidth();
      storeWidth = FWrapWidth;
      break;
  }
  if (FTextStore != nullptr) FTextStore->MaxWidth = storeWidth;
}

void TTextViewer::ApplyWrapWidth() {
  const Longint offset = PosToOffset(TTextPos{FCaretCol, FCaretLine});
  ApplyStoreWidth();
  // Line starts measured with the old width mean nothing now.
  FLineStarts.Clear();
  LineCursorToOffset(offset);
  FCaretLineStart = FCurStart;
  // The top anchor's number counted lines of the old width; a seek from it would place the window
  // lines away from where the caret's row says. The caret's line is the one anchor that is right.
  FTopLineStart = FCurStart;
  FTopAnchorLine = FCurLine;
  FTopAnchorPage = FCurPage;
  HorzScrollBar().SetLimit(std::max<Longint>(FLeftMargin + FWrapWidth, ClientWidth() - 1));
  TruncateLayout(0);
  FLayoutDone = GetTextSize() == 0;
  StartLayout();
}

TTextViewer::TKeptPositions TTextViewer::RememberPositions() {
  TKeptPositions kept{GetCaretOffset(), FSelStartOffset, FSelEndOffset, PosToOffset(FAnchor), FSelMode};
  CollapseSelection(TTextPos{});
  return kept;
}

void TTextViewer::RewrapTo(const TKeptPositions& Kept) {
  ApplyWrapWidth();
  RelocateCaret(Kept.Caret);
  SetSelection(OffsetToTextPos(Kept.SelStart), OffsetToTextPos(Kept.SelEnd), Kept.SelMode);
  FAnchor = OffsetToTextPos(Kept.Anchor);
  EnsureCaretLineVisible();
  if ((FState & stPrinting) == 0) InvalidateAll();
}

void TTextViewer::SetMaxLineLength(int N) {
  FMaxLineLength = N;
  // The caret and the selection keep their text, as with every other change of the wrap width.
  if (HandleAllocated()) RewrapTo(RememberPositions());
  if (FWrapMode == opAbsoluteWrap && OnWrapModeChange) OnWrapModeChange(*this);
}

void TTextViewer::SetWrapMode(TWrapModes Mode) {
  FWrapMode = Mode;
  const TKeptPositions kept = RememberPositions();
  if (FTextStore != nullptr) FTextStore->SetMode(Mode == opPrinter ? lbPrinter : lbDisplay);
  if (HandleAllocated()) RewrapTo(kept);
  if (OnWrapModeChange) OnWrapModeChange(*this);
}

void TTextViewer::ToggleWrapMode() { SetWrapMode(static_cast<TWrapModes>((static_cast<int>(FWrapMode) + 1) % 4)); }

void TTextViewer::Rewrap() {
  if (HandleAllocated()) RewrapTo(RememberPositions());
}

void TTextViewer::UpdateHorzMetrics() {
  const Longint caret = GetCaretOffset();
  TLinesViewer::UpdateHorzMetrics();
  if (FWrapMode == opWrapScreenWidth) {
    const Longint current = FTextStore != nullptr ? FTextStore->MaxWidth : FWrapWidth;
    // Only a new width re-wraps: a change of the height alone leaves the layout as it is.
    if (ScreenWrapWidth() != current) {
      const bool selected = (FState & stSelection) != 0;
      const Longint selStart = FSelStartOffset;
      const Longint selEnd = FSelEndOffset;
      const TSelModes selMode = FSelMode;
      ApplyWrapWidth();
      if (selected) {
        CollapseSelection(TTextPos{});
        SetSelection(OffsetToTextPos(selStart), OffsetToTextPos(selEnd), selMode);
      }
    }
  } else {
    HorzScrollBar().SetLimit(FWrapWidth + FLeftMargin + FCharWidth);
  }
  RelocateCaret(caret);
}

void TTextViewer::FontChanged() {
  // Line starts measured with the old font mean nothing now.
  FLineStarts.Clear();
  TLinesViewer::FontChanged();
  SetWrapMode(FWrapMode);
  TruncateLayout(0);
}

void TTextViewer::PrinterChanged() {
  UpdatePrinterMetrics();
  SetWrapMode(FWrapMode);
  InvalidateAll();
}

void TTextViewer::WMWinIniChange(TMessage& Message) {
  TLinesViewer::WMWinIniChange(Message);
  PrinterChanged();
}

// ---------------------------------------------------------------------------------------------------
// Display properties and tabs

void TTextViewer::SetShowLineBreaks(bool Value) {
  FShowLineBreaks = Value;
  InvalidateAll();
}

void TTextViewer::SetShowPageBreaks(TPageBreakDisplayModes Value) {
  FShowPageBreaks = Value;
  InvalidateAll();
}

int TTextViewer::GetTabCount() const { return FTextStore != nullptr ? FTextStore->TabCount : 0; }

void TTextViewer::SetTabCount(int N) {
  if (FTextStore == nullptr) return;
  FTextStore->TabCount = std::clamp(N, 0, TLinesBuffer::MaxTabStops);
  // Tabs move the line breaks as much as the font does.
  Rewrap();
  InvalidateAll();
}

double TTextViewer::GetTabStop(int Index) const {
  if (FTextStore == nullptr) {
    throw ERangeError("Invalid access to tab stop array - index greater than MaxTabStops");
  }
  return FTextStore->GetTabStop(Index);
}

void TTextViewer::SetTabStop(int Index, double Inches) {
  if (FTextStore == nullptr) {
    throw ERangeError("Invalid access to tab stop array - index greater than MaxTabStops");
  }
  FTextStore->SetTabStop(Index, Inches);
  if (HandleAllocated()) {
    Rewrap();
  } else {
    // The cursor stays on the line that starts there, also on a form feed line, with its numbers.
    PlaceCursorAtLineStart(FCurStart, FCurLine, FCurPage);
  }
  InvalidateAll();
}

// ---------------------------------------------------------------------------------------------------
// Window text

void TTextViewer::WMGetText(TMessage& Message) {
  const auto size = static_cast<SmallInt>(LoWord(Message.WParam));
  auto* buffer = reinterpret_cast<char*>(Message.LParam);
  Longint count = std::max<Longint>(0, std::min<Longint>(GetTextSize(), Longint{size} - 1));
  if (buffer == nullptr) {
    Message.Result = 0;
    return;
  }
  if (count > 0) count = FTextStore->ReadText(buffer, 0, count);
  if (size > 0) buffer[count] = '\0';
  Message.Result = static_cast<LRESULT>(count);
}

void TTextViewer::WMGetTextLength(TMessage& Message) { Message.Result = static_cast<LRESULT>(GetTextSize()); }

// ---------------------------------------------------------------------------------------------------
// Bookmarks

int TTextViewer::AddBookmark() {
  if (FTextStore == nullptr) {
    Beep();
    return -1;
  }
  return FTextStore->AddBookmark(GetCaretOffset());
}

void TTextViewer::DeleteBookmark(int Index) {
  if (FTextStore == nullptr) throw EBookmarkError("Invalid Bookmark Handle");
  FTextStore->DeleteBookmark(Index);
}

void TTextViewer::GotoBookmark(int Index) {
  const Longint pos = FTextStore != nullptr ? FTextStore->GetBookmark(Index) : -1;
  if (pos < 0) {
    Application().MessageBeep(MB_OK);
  } else {
    MoveCaretToOffset(pos, false);
  }
  InvalidateAll();
}

// ---------------------------------------------------------------------------------------------------
// Going to a line or a page; line numbers

void TTextViewer::GotoLineNumber(Longint Number) {
  if (Number <= 0) {
    SetCaretLine(0);
    return;
  }
  SetState(stGotoLine, true);
  struct TClearGotoState {
    TTextViewer& Viewer;
    ~TClearGotoState() {
      if ((Viewer.GetState() & stGotoLine) != 0) Viewer.SetState(stGotoLine, false);
    }
  } clearState{*this};
  FWalkCancelled = false;
  SeekLine(Number - 1, false);
  // Every hard page break line before the target moves it one display line further.
  while (!FWalkCancelled && FCurLine < Number - 1 + (FCurPageIdx + 1) && LineCursorNext()) {
  }
  SetCaretLine(FCurLine);
  SetState(stGotoLine, false);
  SetCaretColumn(0);
  // Where the reader starts reading, whichever way the jump went.
  SetTopLine(FCaretLine);
}

void TTextViewer::GotoPage(Longint Page) {
  if (Page > 0 && Page <= FPageCount) {
    MoveCaretToPoint(TTextPoint{FCaretX, PageStartLine(Page)});
    SetTopLine(FCaretLine);
  } else if (Page == FPageCount + 1) {
    TextEnd();
  } else {
    throw EUserError("The specified page does not exist");
  }
}

Longint TTextViewer::GetCaretLineNumber() const {
  if (FLineNumberMode == lnPageRelative) {
    const Longint perPage = std::max(1, FLinesPerPage);
    return ((FCaretLine - FSectionStartLine) % perPage + perPage) % perPage;
  }
  return FCaretLine - FHardBreaksBefore;
}

// ---------------------------------------------------------------------------------------------------
// Focus and the idle hook

void TTextViewer::InstallIdleHook() {
  if (!AutoIdle || FIdleInstalled) return;
  FSavedIdle = Application().OnIdle;
  Application().OnIdle = [this](TApplication& Sender, bool& Done) { IdleHandler(Sender, Done); };
  FIdleInstalled = true;
}

void TTextViewer::RemoveIdleHook() {
  if (!FIdleInstalled) return;
  Application().OnIdle = std::move(FSavedIdle);
  FSavedIdle = nullptr;
  FIdleInstalled = false;
}

void TTextViewer::FocusGained() {
  TLinesViewer::FocusGained();
  InstallIdleHook();
  if (OnCaretMoved) OnCaretMoved(*this);
}

void TTextViewer::FocusLost() {
  TLinesViewer::FocusLost();
  RemoveIdleHook();
}
