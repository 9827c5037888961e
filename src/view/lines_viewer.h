#pragma once
// TLinesViewer: the window that shows a text as display lines of equal height and lets the user move a
// caret over them. It knows nothing of where the lines come from: widths, lengths, columns, offsets,
// pages and the drawing of lines are asked for through virtual operations that the text viewer
// implements over the text store (the abstract ones raise EAbstractError here).
//
// Coordinates. Display lines count from 0. Document X is in pixels from the left end of every line
// (never negative for the caret). Window row of line L = L - FTopLine; window X of document X =
// LeftMargin + X - FLeftPixel. FLastLine is the highest line the caret may take and the vertical
// scroll limit; the vertical bar counts lines, the horizontal one pixels.
//
// Busy mode. A long operation runs inside one message: EnterBusyMode(Total), ContinueWork(Done) in its
// loop (pumps pending messages, reports progress, answers false when the user cancelled), ExitBusyMode
// in a finally. Busy mode does not nest.
#include <array>
#include <functional>
#include <memory>
#include <string>

#include "platform/control.h"
#include "platform/global_block.h"
#include "platform/stream.h"
#include "platform/text_encoding.h"
#include "view/find_dialog_placement.h"
#include "view/flicker_free_control.h"
#include "view/key_manager.h"
#include "view/text_pos.h"
#include "view/view_errors.h"
#include "view/view_state.h"
#include "view/win_scroll_bar.h"

enum TLineNumberModes { lnFileRelative, lnPageRelative };
enum TDoubleClickModes { dcWordOnly, dcWordAndSpaces };

class TLinesViewer : public TFlickerFreeControl {
 public:
  using TNotifyEvent = std::function<void(TLinesViewer& Sender)>;
  // Done of Total; a handler sets Cancel to stop the operation.
  using TProgressEvent =
      std::function<void(TLinesViewer& Sender, Longint Done, Longint Total, bool& Cancel)>;
  // Asked when the user pressed the cancel key during a long operation; Response 6 (Yes) cancels.
  using TAbortEvent = std::function<void(TLinesViewer& Sender, int& Response)>;
  using TPrintEvent = std::function<void(TLinesViewer& Sender, Longint PageNum, Longint TotalPages)>;

  // The definable keys: index, property name and default code (see KeyPropertyName, DefaultKey).
  enum TKeyIndex : int {
    kiAltCopy, kiCancel, kiCopy, kiLeftArrow, kiRightArrow, kiWordLeft, kiWordRight, kiLineStart,
    kiLineEnd, kiLineUp, kiLineDown, kiPageUp, kiPageDown, kiTextStart, kiTextEnd, kiScrollUp,
    kiScrollDown, kiBackSpace, kiInsert, kiNewLine, kiDeleteLine, kiDelete, kiDeleteWord, kiCut,
    kiAltCut, kiPaste, kiAltPaste, kiDelLineEnd, kiDelLineStart, kiUndo, kiRedo
  };
  static constexpr int KeyPropertyCount = 31;
  // The indices this class answers in GetKeyHandler; the editor answers the rest.
  static constexpr int ViewerKeyCount = 17;
  static constexpr TKeyDefinition DefaultQuickKey = 337;  // Ctrl+Q
  // Default code of key property Index (0 outside 0 .. 30).
  static TKeyDefinition DefaultKey(int Index);
  // The published property name of key Index ("CopyKey"), empty outside 0 .. 30.
  static std::string KeyPropertyName(int Index);
  // The index of a key property by its name, compared without case; -1 when there is none.
  static int KeyPropertyIndex(const std::string& Name);

  TLinesViewer();
  ~TLinesViewer() override;

  void CreateParams(TCreateParams& Params) override;
  bool WantSpecialKey(Word Key) override;

  // ---- Keys
  // The code of key property Index (0 when unset or outside the list).
  TKeyDefinition GetKey(int Index) const;
  // Unbinds the property's old code, stores Value and binds it to the property's command, taking the
  // code over from any other command. 0 leaves the command without a key. Index beyond the list
  // appends (the constructors set the indices in ascending order).
  void SetKey(int Index, TKeyDefinition Value);
  TKeyDefinition GetQuickKey() const { return FQuickKey; }
  void SetQuickKey(TKeyDefinition Value);
  TKeyManager& KeyManager() { return *FKeyManager; }
  // Whether the last key-down was consumed by a binding (its character is then suppressed).
  bool KeyHandled() const { return FKeyHandled; }

  // ---- Scroll bars
  TWinScrollBar& HorzScrollBar() { return *FHorzScrollBar; }
  TWinScrollBar& VertScrollBar() { return *FVertScrollBar; }

  // ---- Caret and view
  void Clear();
  TTextPoint GetCaretPoint() const { return TTextPoint{FCaretX, FCaretLine}; }
  // Caret to a document point: the line is clamped to 0 .. FLastLine, X to >= 0 and snapped to a
  // column (or, in WPMode, kept within the line); the view scrolls to show the caret.
  void MoveCaretToPoint(TTextPoint Point);
  void SetCaretLine(Longint Line);
  void SetCaretColumn(Longint Col);
  // Places the system caret at the caret's window position (only while painting is enabled).
  void UpdateCaretPos();
  // First line shown: clamped to 0 .. FLastLine - (FVisibleRows - 2). A step smaller than the window
  // moves the window's pixels and repaints only the uncovered rows; a larger one repaints everything.
  // Does nothing while painting is off.
  void SetTopLine(Longint Line);
  // Horizontal scroll offset, clamped to 0 .. HorzScrollBar().GetLimit(); always repaints.
  void SetLeftPixel(Longint X);
  void EnsureCaretLineVisible();
  void EnsureCaretXVisible();
  void SetLastLine(Longint N);
  // Switches painting (and the scroll bars' updates) off for bulk edits and on again.
  void SetPainting(bool On);
  void InvalidateAll();
  // Invalidates (with erase) window rows min(A, B) .. max(A, B) inclusive, full width.
  void InvalidateRows(Longint RowA, Longint RowB);

  // ---- State
  Word GetState() const { return FState; }
  // ORs in or clears Bits, then notifies (StateChanged) even when nothing changed.
  void SetState(Word Bits, bool On);
  Byte GetCursorState() const { return FCursorState; }
  // Sets or clears cursor-state bits and shows the cursor of the highest set bit (hourglass, drag,
  // split, arrow) or the control's normal cursor. During a mouse selection only the bits change.
  void SetCursorState(Byte Bits, bool On);
  bool IsSelMode(TSelModes Mode) const { return FSelMode == Mode; }

  // ---- Zoom: each step doubles (positive) or halves (negative) the font's point size.
  int GetZoom() const { return FZoom; }
  // Zooming out stops at a 1-point font, zooming in at MaxZoomedFontSize points.
  void SetZoom(int Step);
  static constexpr int MaxZoomedFontSize = 1024;

  // ---- Busy mode and progress
  // Raises EInternalError "Entering Busy Mode when already busy" when busy already.
  void EnterBusyMode(Longint Total);
  // Raises EInternalError "Exiting Busy State when not busy" when not busy.
  void ExitBusyMode();
  void AddToProgressTotal(Longint Delta);
  // Handles the pending messages (painting, timers, mouse moves and key-ups go on; other input is
  // dropped with a beep; the cancel key's character or a quit request asks to cancel), then reports
  // progress. False: the user cancelled.
  bool ContinueWork(Longint Done);
  Longint GetProgressTotal() const { return FProgressTotal; }

  // ---- Searching (Options: frDown 0x0001, frMatchCase 0x0020, frWholeWord 0x0800; others ignored)
  // The Find dialog's find: the caret codes of Text are decoded (a bad code raises EUserError and
  // changes nothing), Text and Options become the search, stSearchText tells whether it is set, the
  // viewer takes the focus, and FindNext(Dialog) answers.
  bool Find(TFindDialogPlacement* Dialog, const std::string& Text, Word Options);
  const std::string& GetSearchText() const { return FSearchText; }
  Word GetSearchOptions() const { return FSearchOptions; }

  // ---- Selection (keyboard side)
  TTextPos GetSelStart() const { return FSelStart; }
  TTextPos GetSelEnd() const { return FSelEnd; }
  TSelModes GetSelMode() const { return FSelMode; }
  TTextPos GetAnchor() const { return FAnchor; }
  void CollapseSelection(TTextPos Pos);
  // The selection update around a caret move: Shift extends a stream selection, Alt a column one,
  // neither collapses it at the caret.
  void ExtendSelection();
  void SelectAll();

  // ---- Mouse selection and margin dragging
  // Timer 1 scrolls while the mouse selects with AutoScroll on; timer 2 ends a click series.
  static constexpr unsigned AutoScrollTimerId = 1;
  static constexpr unsigned ClickSeriesTimerId = 2;
  static constexpr unsigned AutoScrollInterval = 100;  // ms, inside the window
  // Whether window point (X, Y) lies in the selection, both ends included (in column mode: in the
  // rectangle, edges included). The column is measured on the caret line; false without a selection.
  bool IsPointInSelection(int X, int Y);
  // 0 no click series, 1 after a double click, 2 after a third click, 3 after a fourth click.
  Byte GetClickCount() const { return FClickCount; }
  // A margin line is being dragged (started by a press on it, ended by the release or WM_CANCELMODE).
  // The editor's own drag of selected text also sets stDragging; this tells the two apart.
  bool MarginDragRunning() const { return FMarginDrag != mdNone; }

  // ---- Movement commands (bound to keys 1 .. 16); a command that cannot act beeps.
  void CaretLeft();
  void CaretRight();
  void WordLeft();
  void WordRight();
  void LineStart();
  void LineEnd();
  void LineUp();
  void LineDown();
  void PageUp();
  void PageDown();
  void TextStart();
  void TextEnd();
  void ScrollUp();
  void ScrollDown();
  void CancelSelection();

  // ---- Margins (pixels): left 0 .. client width - 2, right 1 .. client width - 1.
  int GetLeftMargin() const { return FLeftMargin; }
  void SetLeftMargin(int Value);
  int GetRightMargin() const { return FRightMargin; }
  void SetRightMargin(int Value);

  TLineNumberModes GetLineNumberMode() const { return FLineNumberMode; }
  void SetLineNumberMode(TLineNumberModes Value);

  // ---- Print margins (inches): 1 left, 2 right, 3 top, 4 bottom, 5 header from the page top, 6 footer
  // from the page bottom. Other indices read 0 and store nothing.
  double GetPrintMargin(int Index) const;
  void SetPrintMargin(int Index, double Inches);
  // Printer line height, margins in printer pixels and lines per page from the printer and the font.
  void UpdatePrinterMetrics();
  int GetLinesPerPage() const { return FLinesPerPage; }
  // Printer pixels: the margins (left, top, right, bottom), the title's top edge, the page number's
  // bottom edge from the page bottom, one printed line.
  TRect GetPrintRect() const { return FPrintRect; }
  int GetPrintHeaderY() const { return FPrintHeaderY; }
  int GetPrintFooterY() const { return FPrintFooterY; }
  int GetPrintLineHeight() const { return FPrintLineHeight; }

  // ---- Printing
  // Prints on Printer() (EUserError "Unable to access Printer - Please check your printer setup" when
  // there is none): Range 0 the whole text, 1 the selection (nothing at all without one), 2 pages
  // FromPage .. ToPage (limited to the existing pages). JobName names the print job; Title is centred
  // at the top of every page and, with PageNumbers, "Page N" at the bottom, N counting this job's
  // pages from 1. WrapToPrinter re-wraps the text to the printer's width for the job. Pages follow the
  // printer: LinesPerPage lines, and a form feed line ends a page (consecutive ones each give a blank
  // page). Runs in busy mode: OnProgressEvent and OnPagePrint report page N of the job's total before
  // each page, and a cancel ends the job before the next page, keeping the pages printed (a job
  // cancelled before its first page is discarded). The screen's wrap mode, zoom and caret come back
  // afterwards, also when an exception passes; the pages printed before it are kept.
  void Print(const std::string& Title, const std::string& JobName, bool PageNumbers, bool WrapToPrinter,
             int Range, Longint FromPage, Longint ToPage);

  // ---- Read-only views of the caret and layout fields
  Longint GetTopLine() const { return FTopLine; }
  Longint GetLeftPixel() const { return FLeftPixel; }
  Longint GetCaretLine() const { return FCaretLine; }
  Longint GetCaretCol() const { return FCaretCol; }
  Longint GetCaretX() const { return FCaretX; }
  Longint GetLastLine() const { return FLastLine; }
  Longint GetLineWidth() const { return FLineWidth; }
  Longint GetLineLength() const { return FLineLength; }
  Longint GetPageOfCaret() const { return FPageOfCaret; }
  Longint GetPageCount() const { return FPageCount; }
  int GetLineHeight() const { return FLineHeight; }
  int GetCharWidth() const { return FCharWidth; }
  int GetVisibleRows() const { return FVisibleRows; }
  Word GetDoubleClickTime() const { return FDoubleClickTime; }

  // ---- Plain properties
  bool AutoScroll = false;  // scroll while the mouse drags outside the window
  bool DragMargin = true;   // margins can be dragged with the mouse
  bool WPMode = false;      // the caret never stands beyond a line's end
  bool WantTabs = true;     // the Tab key reaches the control
  TDoubleClickModes DoubleClickMode = dcWordOnly;
  // Plain mouse drags and Shift with a movement key select column blocks, as Alt with them always does
  // (Edit, Block Selection).
  bool BlockSelection = false;

  // ---- Events
  TNotifyEvent OnAfterClear;
  TNotifyEvent OnBeforeClear;
  // Fired on every SetState while the control has the focus.
  TNotifyEvent OnStateChange;
  TProgressEvent OnProgressEvent;
  TPrintEvent OnPagePrint;
  TNotifyEvent OnCaretMoved;
  TNotifyEvent OnEnter;
  TNotifyEvent OnExit;
  TAbortEvent OnAbortRequest;
  TNotifyEvent OnChange;

  // ---- Virtual operations, in the order descendants extend them
  // Raises EInternalError "Undefined key handler".
  virtual void UndefinedKey();
  // Stores the caret line with known width and length (the editor after edits).
  virtual void SetCaretLineData(Longint Line, Longint Width, Longint Length);
  // Begins the printer's document with the viewer's font.
  virtual void BeginPrinting(bool WrapToPrinter);
  // Pixel X of column Col of the caret line.
  virtual Longint ColumnToX(Longint Col);
  virtual void CopySelectionTo(TGlobalBlock& Memory);
  virtual Longint CopyColumnBlockTo(TGlobalBlock& Memory);
  virtual void WriteToStream(TStream& Stream);
  // Fires OnCaretMoved.
  virtual void CaretMoved();
  virtual void FocusLost();
  // Fires OnStateChange when assigned and the control has the focus, and without the focus when busy
  // mode or printing (stBusy, stPrinting) began or ended since the last notification.
  virtual void StateChanged();
  virtual void FocusGained();
  virtual void ZoomChanged(int OldZoom);
  // Ends the printer's document.
  virtual void EndPrinting();
  virtual void NextWordStart(TTextPos& Result, TTextPos Pos);
  virtual void WordStart(TTextPos& Result, TTextPos Pos);
  virtual void WordEnd(TTextPos& Result, TTextPos Pos);
  virtual Longint GetSelLength();
  virtual Longint GetTextSize();
  // The line break the program inserts into the text, and what the search code ^P stands for: here,
  // without a text, CR LF; the text viewer answers its store's own convention.
  virtual std::string TextLineBreak();
  // The encoding of the text, which search texts are cut in: here, without a text, Windows-1252.
  virtual TTextEncoding TextEncoding();
  // Caret to a text offset, keeping its window row.
  virtual void RelocateCaret(Longint Offset);
  // Width (pixels) and length (characters) of a display line, its printed page, the number of hard page
  // break lines at or before it and the first line after the last of them.
  virtual void GetLineInfo(Longint Line, Longint& Width, Longint& Length, Longint& Page,
                           Longint& HardBreaksBefore, Longint& SectionStartLine);
  virtual Longint PageStartLine(Longint Page);
  virtual Longint PageOfLine(Longint Line);
  // The canvas brush follows the control's colour.
  virtual void ColorChanged();
  // Measures the (zoomed) font: line height, average width, caret and printer metrics.
  virtual void FontChanged();
  virtual void HorzScrolled();
  virtual void VertScrolled();
  // The command of key property Index; this class answers 0 .. 16, any other index UndefinedKey.
  virtual TKeyHandler GetKeyHandler(int Index);
  // Draws Count display lines from FirstLine, the first with its top at window Y.
  virtual void PaintLines(int Y, Longint FirstLine, Longint Count);
  // Draws display line Line on the printer at (X, Y): with Range 1 only its part in the selection.
  // BreakNext tells whether the next line is a hard page break line.
  virtual void PrintLine(int X, int Y, Longint Line, int Range, bool& BreakNext);
  // Whether display line Line is a hard page break line (a form feed line); false here.
  virtual bool IsHardBreakLine(Longint Line);
  // Back to the empty view: caret, selection, scrolling, pages, zoom; State keeps stKeptByReset.
  virtual void ResetView();
  virtual Longint GetCaretOffset();
  // Stores the selection; stSelection is set when Mode is not slNone and the ends differ.
  virtual void SetSelection(TTextPos StartPos, TTextPos EndPos, TSelModes Mode);
  // One search for the decoded Text from the caret or the selection, selecting the match; false when
  // Text is empty, not found, or the search was cancelled.
  virtual bool SearchText(const std::string& Text, Word Options);
  // Column of document X on the caret line; X is snapped to that column's left edge.
  virtual void XToColumn(Longint& X, Longint& Col);
  virtual Longint PosToOffset(TTextPos Pos);
  // After a height change: visible rows, vertical page size; the caret keeps its offset.
  virtual void UpdateVertMetrics();
  // After a width change: horizontal page size.
  virtual void UpdateHorzMetrics();
  virtual void UpdateMouseCursor(int X, int Row);
  virtual int AddBookmark();
  virtual void CopyToClipboard();
  virtual void DeleteBookmark(int Index);
  // Searches again for the search text in busy mode (progress; the cancel key stops it). A found match
  // is selected; a visible Dialog (nullptr: none) that covers the caret is moved above or below the
  // caret line, and gets the focus back either way. Called while a search runs: beeps, false.
  virtual bool FindNext(TFindDialogPlacement* Dialog);
  virtual std::string GetWordAtCaret();
  virtual std::string GetSelText();
  virtual std::string GetLineText(Longint Line, Longint Col, Longint Len);
  virtual void GotoBookmark(int Index);
  // Caret to a line: here the display line Number.
  virtual void GotoLineNumber(Longint Number);
  // The whole text as held (WriteToStream) into FileName in busy mode. The file is written under a
  // temporary name and takes FileName's place only when complete: a failure raises (the message names
  // FileName and the reason) and leaves FileName as it was.
  virtual void SaveToFile(const std::string& FileName);
  virtual void SaveSelectionToFile(const std::string& FileName);

 protected:
  void CreateWnd() override;
  void KeyDown(Word& Key, TShiftState Shift) override;
  // A released key no longer suppresses characters: text that arrives without a key-down of its own
  // (keys the host has no code for) must not be swallowed after a bound key.
  void KeyUp(Word& Key, TShiftState Shift) override;
  void PaintRect(const TRect& Rect) override;

  // Left button: click series, caret placement, stream (Shift: extend), column (Alt), word (double
  // click), line (third click) and whole-text (double click in the left margin band) selection, or the
  // start of a margin drag on a margin line. The mouse is captured until the button goes up.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Extends a running mouse selection (DragSelect) or moves the dragged margin; then the cursor bits.
  void MouseMove(TShiftState Shift, int X, int Y) override;
  // Ends the mouse selection or the margin drag (a third click selects the display line here).
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Timer 1: automatic scrolling; timer 2: the click series ends.
  void WMTimer(TMessage& Message) override;
  // Another window takes the mouse: a running selection or margin drag ends where it stands.
  void WMCancelMode(TMessage& Message) override;

  // Moves the caret to window point (X, Y) and the selection's moving end with it, by words in word
  // mode and by virtual columns in column mode; repaints only what changed.
  void DragSelect(int X, int Y);
  // A dotted vertical line at window X over the full client height, drawn directly on the window.
  void DrawMarginLine(int X);
  // The margin part of UpdateMouseCursor: csMarginLine when DragMargin is set and window X is exactly
  // on the left margin line (or on the right one, when it is draggable), csMarginBand over the left
  // margin band (or the right one, when draggable). The text viewer passes WrapMode == opWrapScreenWidth.
  void UpdateMarginCursor(int X, bool RightMarginDraggable);
  // The window row of client Y, rounded down (a point just above the window is on row -1).
  Longint RowOfY(int Y) const;

  void WMChar(TMessage& Message) override;
  // As WMChar: a bound key's character goes nowhere.
  void WMUniChar(TMessage& Message) override;
  void WMSize(TMessage& Message) override;
  void WMSetFocus(TMessage& Message) override;
  void WMKillFocus(TMessage& Message) override;
  void WMHScroll(TMessage& Message) override;
  void WMVScroll(TMessage& Message) override;
  void WMCopy(TMessage& Message) override;
  void WMGetDlgCode(TMessage& Message) override;

  // Line height from the font: recreates the caret when focused, refreshes the vertical metrics and
  // repaints. At least 1.
  void SetLineHeight(int Height);
  // The live modifier keys.
  bool ShiftHeld() const;
  bool AltHeld() const;
  // The selection the held modifiers ask for with a movement key or a drag: a column block with Alt
  // (also with Shift or Ctrl, for desktops whose window manager takes a plain Alt+drag) and with Shift
  // in BlockSelection, a stream with Shift, none without either.
  TSelModes HeldSelectionMode() const;
  // Whether Left and Right extend the selection there is rather than collapse it: Shift held, or
  // Alt held on a column block.
  bool ArrowKeepsSelection() const;
  void Beep() const;

  std::unique_ptr<TWinScrollBar> FHorzScrollBar;
  std::unique_ptr<TWinScrollBar> FVertScrollBar;
  TTextPos FAnchor;
  TTextPos FWordStart;
  TTextPos FWordEnd;
  Longint FCaretX = 0;
  Longint FTopLine = 0;
  Longint FLeftPixel = 0;
  Longint FNotifiedCol = 0;
  Longint FNotifiedLine = 0;
  Longint FWantedCol = 0;
  int FLineHeight = 1;
  Longint FCaretCol = 0;
  std::string FSearchText;
  std::unique_ptr<TKeyManager> FKeyManager;
  std::vector<TKeyDefinition> FKeyList;
  bool FKeyHandled = false;
  TLineNumberModes FLineNumberMode = lnFileRelative;
  Longint FCaretLine = 0;
  Longint FLineWidth = 0;
  Longint FLineLength = 0;
  Longint FHardBreaksBefore = 0;
  Longint FPageOfCaret = 0;
  Longint FLastLine = 0;
  Longint FSectionStartLine = 0;
  Longint FPageCount = 1;
  TKeyDefinition FQuickKey = 0;
  Word FSearchOptions = 0;
  Word FState = 0;
  Word FNotifiedBusy = 0;  // the stBusy and stPrinting bits of the last OnStateChange
  Longint FProgressTotal = 0;
  std::array<double, 6> FPrintMargins{};
  int FLeftMargin = 0;
  int FRightMargin = 0;
  Byte FCursorState = csNormal;
  int FZoom = 0;
  Byte FClickCount = 0;
  Word FColumnFormat = 0;
  int FCharWidth = 1;
  int FVisibleRows = 0;
  // Printing, in printer pixels.
  TRect FPrintRect;
  int FPrintHeaderY = 0;
  int FPrintFooterY = 0;
  int FPrintLineHeight = 0;
  int FLinesPerPage = 66;
  TTextPos FSelStart;
  TTextPos FSelEnd;
  TSelModes FSelMode = slNone;
  Word FDoubleClickTime = 500;

 private:
  void HorzBarChanged();
  void VertBarChanged();
  void ShowCursorForState();
  // F of the visibility rule: 1 when the last row is at least three-quarters visible, else 2.
  int LastRowAllowance() const;
  // After a size change: scrolls back when rows below the text's last line stay empty while lines
  // above the window could fill them, so the last line ends the window as after TextEnd.
  void FillWindowToTheEnd();
  void PumpBusyMessages(bool& Abort);
  // Moves a visible Dialog out of the way of the caret (viewer_search.cpp).
  void MoveDialogOffCaret(TFindDialogPlacement& Dialog);

  // Mouse selection and margin drag helpers (mouse_selection.cpp).
  enum TMarginDrag { mdNone, mdLeft, mdRight };
  bool CountClick(bool Double, int X, int Y);
  void SelectAtClick(bool Double, bool KeepSeriesSelection, int X);
  // Where a double-clicked word at Pos ends: after the blanks that follow it under dcWordAndSpaces.
  TTextPos ClickedWordEnd(TTextPos Pos);
  void StopMouseSelection();
  void FollowMarginDrag(int X);
  void EndMarginDrag();
  void AutoScrollTick();
  void RepaintMovedEnd(TTextPos OldStart, TTextPos OldEnd, TTextPos NewStart, TTextPos NewEnd);
  Longint DocumentXOf(int X) const { return Longint{X} + FLeftPixel - FLeftMargin; }

  TMarginDrag FMarginDrag = mdNone;

  // The control's own cursor, restored when no cursor-state bit above csNormal is set.
  TCursor FNormalCursor = crIBeam;
  // The cursor shown is one chosen for a cursor-state bit, not the control's own.
  bool FStateCursorShown = false;
};
