#pragma once
// TTextViewer: the lines viewer over a real text store. It owns one TLinesBuffer descendant (the editor
// attaches a TEditStream) and implements TLinesViewer's abstract operations on it: wrapping in four
// modes, drawing the display lines (text with tabs, line-break marks, page-break bars and lines, the
// selection), pixel and column conversion, line numbers, going to a line, a page or a bookmark, the
// window-text messages.
//
// Display lines and offsets. The store keeps no table of line starts. One movable line cursor walks
// display lines forward (the store's NextLine) and backward (from the start of the paragraph, or from a
// known line start inside a long one) and jumps between a few anchors: the caret line, the selection
// ends, the top line. Far jumps (the scroll thumb, TextEnd before the text is laid out) place the cursor
// by a proportional estimate of the offset; line and page numbers there are estimates
// (RenumberPending) until the background layout passes them.
//
// Background layout. IdleHandler runs LayoutStep, which lays out at most 100 display lines per call
// (fewer when it passes the top line), counts lines and pages, collects the hard page break lines (form
// feed lines) in the page list and corrects the anchors' numbers as it passes them. Until it reaches the
// end, the last line (the vertical scroll range) and the page count are estimates that grow. Every change
// of the wrap width, the font or the text truncates it (TruncateLayout) and idle time lays out again.
//
// Pages. A hard page break line starts a page; LinesPerPage lines after the last hard break (or after the
// text start) a soft page break starts the next one. A text that starts with a form feed begins on page
// 2 (an empty first page precedes it). Hard page break lines are not counted as text lines in reported
// line numbers.
#include <memory>
#include <vector>

#include "platform/application.h"
#include "textstore/lines_buffer.h"
#include "view/line_start_cache.h"
#include "view/lines_viewer.h"
#include "view/page_list.h"
#include "view/parallel_layout.h"
#include "view/save_mode.h"
#include "view/styled_line.h"

enum TWrapModes {
  opNone,             // no wrapping (lines still break at 32767 pixels)
  opWrapScreenWidth,  // at the window's width less the margins
  opAbsoluteWrap,     // after MaxLineLength average characters
  opPrinter           // at the printer's printable width, measured with printer metrics
};
enum TPageBreakDisplayModes { pbNever, pbAlways, pbWYSIWYG };

class TTextViewer : public TLinesViewer {
 public:
  // A break kind of a display line (FCurBreak, FLayoutBreak).
  enum : Byte { bkNone = 0, bkSoft = 1, bkHard = 2 };
  // Display lines one layout slice handles at most.
  static constexpr Longint LayoutSliceLines = 100;

  TTextViewer();
  ~TTextViewer() override;

  // ---- The text store
  // Attaches Store (nullptr: none, an empty text) and frees the previous one. A store without a canvas
  // measures with the viewer's canvas. The viewer's positions belonged to the old text: with a window the
  // view is reset (caret and selection at the start) and the new text laid out from its start.
  virtual void SetTextStore(std::unique_ptr<TLinesBuffer> Store);
  TLinesBuffer* TextStore() const { return FTextStore.get(); }

  // ---- Wrapping
  TWrapModes GetWrapMode() const { return FWrapMode; }
  // Re-wraps the text in Mode; the caret, the selection and its anchor keep their text offsets.
  void SetWrapMode(TWrapModes Mode);
  int GetMaxLineLength() const { return FMaxLineLength; }
  // The wrap width of opAbsoluteWrap in average characters (0: nothing wraps); applies the wrap width
  // again in every mode and fires OnWrapModeChange in opAbsoluteWrap.
  void SetMaxLineLength(int N);
  // opNone -> opWrapScreenWidth -> opAbsoluteWrap -> opPrinter -> opNone.
  void ToggleWrapMode();
  // The width lines are wrapped at in display pixels, raised to the widest line the layout met.
  Longint GetWrapWidth() const { return FWrapWidth; }

  // ---- Display options
  bool GetShowLineBreaks() const { return FShowLineBreaks; }
  void SetShowLineBreaks(bool Value);
  TPageBreakDisplayModes GetShowPageBreaks() const { return FShowPageBreaks; }
  void SetShowPageBreaks(TPageBreakDisplayModes Value);
  TPenStyle HardPageBreakStyle = psSolid;
  TPenStyle SoftPageBreakStyle = psDot;
  // The font of the "Page Break" label (not zoomed).
  TFont& LabelFont() { return FLabelFont; }
  // The store's OEMConvert (False without a store); nothing else happens.
  bool GetOEMConvert() const;
  void SetOEMConvert(bool Value);
  // Installs IdleHandler as the application's idle handler while the viewer has the focus.
  bool AutoIdle = false;
  // A third click selects the paragraph around the caret instead of the display line.
  bool TripleClickParagraph = false;
  // Set by the file editor around a save.
  bool FSaving = false;
  std::function<void(TTextViewer& Sender)> OnWrapModeChange;

  // ---- Tab stops (inches from the line start; at most 16, held by the store)
  int GetTabCount() const;
  // Limits N to 0 .. 16; the text is wrapped again with the new tabs.
  void SetTabCount(int N);
  // Raise the store's ERangeError beyond the stops in use (get) or beyond 16 (set). Stops are handed on
  // unsorted; setting one wraps the text again.
  double GetTabStop(int Index) const;
  void SetTabStop(int Index, double Inches);

  // ---- Going places
  // Caret to text line Number, counted from 1 over the lines that are not hard page break lines; 0 or
  // less goes to the first display line. A walk far from every known position runs in busy mode and can
  // be cancelled (the caret then stays where the walk got to). The line comes to the top of the window
  // (near the text's end, as far as SetTopLine goes).
  void GotoLineNumber(Longint Number) override;
  // The Goto dialog's entry: GotoLineNumber(Index + 1).
  void GotoLine(Longint Index) { GotoLineNumber(Index + 1); }
  // Caret to the first line of Page (1 .. page count), or to the text end for page count + 1; any other
  // page raises EUserError "The specified page does not exist" and the caret stays. The page's first
  // line comes to the top of the window, as with GotoLineNumber.
  void GotoPage(Longint Page);
  // The caret's line number from 0: over the whole text without the hard page break lines
  // (lnFileRelative), or within its printed page (lnPageRelative).
  Longint GetCaretLineNumber() const;
  // Printer or page settings changed: printer metrics, re-wrap, repaint.
  void PrinterChanged();

  // ---- Offsets and positions
  // The display line and column of a text offset (clipped to 0 .. text size).
  TTextPos OffsetToTextPos(Longint Offset);
  // Caret to Offset; with Update the window is painted at once.
  void MoveCaretToOffset(Longint Offset, bool Update);

  // ---- Line cursor (Line: display line; Estimate allows a proportional jump far from every anchor)
  void SeekLine(Longint Line, bool Estimate);
  // Puts the cursor on the display line that holds Offset, walking from the nearest anchor; a place
  // more than a megabyte from every anchor is reached by an estimate, as a far SeekLine.
  void SeekOffset(Longint Offset);
  Longint CursorLine() const { return FCurLine; }
  Longint CursorStart() const { return FCurStart; }
  Longint CursorNext() const { return FCurNext; }
  Longint CursorPage() const { return FCurPage; }
  Byte CursorBreak() const { return FCurBreak; }

  // ---- Background layout
  // One slice: at most LayoutSliceLines display lines; nothing while a mouse selection or a drag runs.
  void LayoutStep();
  // Starts the layout of a text not yet laid out: one slice, then an estimate of the line count.
  void StartLayout();
  // The text changed at Offset (or, with 0, its wrapping): the layout goes back to a line before it and
  // the numbers after it are estimates until idle time has laid the text out again.
  void TruncateLayout(Longint Offset);
  void RestartLayout();
  // The application's idle handler: a layout slice while the layout is not done (Done False: call again),
  // the caret notification, then the handler AutoIdle replaced.
  void IdleHandler(TApplication& Sender, bool& Done);
  bool LayoutDone() const { return FLayoutDone; }
  bool RenumberPending() const { return FRenumberPending; }
  Longint LayoutPos() const { return FLayoutPos; }
  Longint LayoutLine() const { return FLayoutLine; }
  Longint LayoutPages() const { return FLayoutPages; }
  const TPageList& PageList() const { return FPageList; }
  const TLineStartCache& LineStarts() const { return FLineStarts; }
  Longint TopLineStart() const { return FTopLineStart; }
  // Layout on several threads: worker threads lay out chunks of a text read from a file ahead of the
  // idle layout, which takes them in text order; every number shown stays what the slices alone would
  // give. Setting as LayoutThreads in the settings file: 0 = one less than the processors, 1 = the idle
  // layout alone (the default here), at most 8.
  int GetLayoutThreads() const { return FLayoutThreadsSetting; }
  void SetLayoutThreads(int Setting);
  // Replaces the options SetLayoutThreads makes (tests: chunk size, checkpoints, a scheduler).
  void SetParallelLayoutOptions(TParallelLayout::TOptions Options);
  // Waits until no worker reads the text (before its file is saved, reverted or replaced).
  void JoinLayoutWorkers() { FParallel->Join(); }
  // Heap bytes of the viewer's own line bookkeeping (page list and known line starts).
  std::size_t LayoutMemoryBytes() const { return FPageList.MemoryBytes() + FLineStarts.MemoryBytes(); }

  // ---- TLinesViewer
  void SetCaretLineData(Longint Line, Longint Width, Longint Length) override;
  Longint ColumnToX(Longint Col) override;
  Longint ColumnAfter(Longint Col) override;
  // The caret's column in characters of the text's encoding (grapheme clusters of a UTF-8 text) from
  // the start of its display line.
  Longint GetCaretCharColumn();
  Longint ColumnBefore(Longint Col) override;
  void FocusLost() override;
  void FocusGained() override;
  void NextWordStart(TTextPos& Result, TTextPos Pos) override;
  void WordStart(TTextPos& Result, TTextPos Pos) override;
  void WordEnd(TTextPos& Result, TTextPos Pos) override;
  Longint GetTextSize() override;
  std::string TextLineBreak() override;
  TTextEncoding TextEncoding() override;
  void RelocateCaret(Longint Offset) override;
  void GetLineInfo(Longint Line, Longint& Width, Longint& Length, Longint& Page, Longint& HardBreaksBefore,
                   Longint& SectionStartLine) override;
  // The first line of Page, laying the text out as far as needed in busy mode (cancellable).
  Longint PageStartLine(Longint Page) override;
  Longint PageOfLine(Longint Line) override;
  void FontChanged() override;
  void PaintLines(int Y, Longint FirstLine, Longint Count) override;
  void ResetView() override;
  Longint GetCaretOffset() override;
  void SetSelection(TTextPos StartPos, TTextPos EndPos, TSelModes Mode) override;
  void XToColumn(Longint& X, Longint& Col) override;
  Longint PosToOffset(TTextPos Pos) override;
  void UpdateHorzMetrics() override;
  void UpdateMouseCursor(int X, int Row) override;
  int AddBookmark() override;
  void DeleteBookmark(int Index) override;
  void GotoBookmark(int Index) override;
  // Searches the store for Text (decoded) from the caret, or forwards from the selection's end and
  // backwards from before its start; the match becomes the stream selection with the caret after it.
  // A match more than 4 KiB from the line cursor places the cursor by estimate (its line and page
  // numbers are estimates until the layout passes). False: not found, Text empty, or cancelled; caret
  // and selection then stay.
  bool SearchText(const std::string& Text, Word Options) override;

  // ---- Selection text, clipboard copy and saving (text_viewer_copy.cpp)
  using TSavePromptEvent = std::function<void(TTextViewer& Sender, TSaveMode& Mode)>;
  // How SaveToFile writes; with smPrompt OnSaveModePrompt chooses (without a handler: smLineBreaks).
  TSaveMode SaveMode = smPrompt;
  // Called by every SaveToFile with SaveMode; may change the mode.
  TSavePromptEvent OnSaveModePrompt;
  // Bytes of the selection as text: the offsets' difference, or for a column block the exact length of
  // its column text (every row's slice and line break, measured after the layout has passed the
  // block), so a block of GetSelLength() + 1 bytes always holds the text and its NUL.
  Longint GetSelLength() override;
  // The stream selection's bytes as held into Memory (at most its size).
  void CopySelectionTo(TGlobalBlock& Memory) override;
  // The column text (each row: the characters between the block's pixel edges, then the text's own
  // line break, LineBreak) into Memory; the result is the bytes written. Rows that no longer fit are
  // left out, never written past the end.
  // Outside column mode: EInternalError "Not in Column Selection Mode".
  Longint CopyColumnBlockTo(TGlobalBlock& Memory) override;
  void WriteToStream(TStream& Stream) override;
  // The selection as plain text, a column block also in the column format, replacing the clipboard's
  // contents. Without selected text it beeps and leaves the clipboard as it is.
  void CopyToClipboard() override;
  // The word at or just before the caret (at most 255 bytes); the search text when there is none.
  std::string GetWordAtCaret() override;
  // The first 255 bytes of the selection's text; empty without a selection.
  std::string GetSelText() override;
  // Up to 255 bytes from column Col (at most the line's length) of display line Line, running on past
  // the line's end into the following text.
  std::string GetLineText(Longint Line, Longint Col, Longint Len) override;
  // By the save mode: the text as held, or with CR LF after every display line (every line end becomes
  // CR LF, a wrapped line ends after its last blank, a form feed line is a lone form feed, the last line
  // gets none). While FSaving the cached offsets then refer to the written file. Written under a
  // temporary name and put in place when complete; a cancel from busy mode raises ESaveCancelled and
  // leaves FileName as it was.
  void SaveToFile(const std::string& FileName) override;
  // The selection's text into FileName; EUserError "no text selected" without a selection mode.
  void SaveSelectionToFile(const std::string& FileName) override;

  // ---- Printing (text_viewer_print.cpp)
  // Opens the document, optionally switches to opPrinter, draws and breaks lines with printer metrics
  // (a screen or character wrap keeps about as many characters per line) and lays the whole text out
  // for the printer, so that page numbers and the selection follow the printer's lines.
  void BeginPrinting(bool WrapToPrinter) override;
  // The screen's wrap mode, layout and caret come back, then the document ends.
  void EndPrinting() override;
  // The line's characters (with Range 1 those of the selection, a column selection taken as a stream)
  // at (X, Y) on the printer, tabs at the printer's stops; BreakNext: the next line is a form feed line.
  void PrintLine(int X, int Y, Longint Line, int Range, bool& BreakNext) override;
  bool IsHardBreakLine(Longint Line) override;

 protected:
  // The text with CR LF after every display line (see SaveToFile) into Stream, called FileName in a
  // cancel's message; busy mode is the caller's. While FSaving the cached offsets refer to the written
  // bytes afterwards, which the caller must undo when the file does not become the text.
  // Flowed: as format=flowed (RFC 3676): a soft break after a blank stays a line end after that blank,
  // one inside a word is no break; a hard line loses its trailing blanks (the signature separator "-- "
  // keeps its one); a quote's marks become '>' for each level and a blank, repeated on every line; an
  // unquoted line beginning with a blank, '>' or "From " gets one blank in front.
  void WriteWithLineBreaks(TStream& Stream, const std::string& FileName, bool Flowed = false);
  // What WriteWithLineBreaks puts again at the start of each line that a soft break of the text line
  // at LineStart begins (a quote's marks, so that a wrapped quoted line stays quoted); those lines are
  // laid out narrower by its width. None here.
  virtual std::string ContinuationPrefix(Longint LineStart);
  // Whether ContinuationPrefix may give any (so that a plain save asks nothing per line).
  virtual bool HasContinuationPrefixes() const;
  // The layout width of Text (0 without font information).
  Longint LayoutWidth(const std::string& Text);
  // The flowed writer's tests at text positions, and the prefix a quote's marks become.
  bool IsBlankAt(Longint Pos);
  Longint FlowedHardLineLength(Longint From, Longint Count);
  bool NeedsSpaceStuffing(Longint Start, Longint Count);
  static std::string FlowedQuotePrefix(const std::string& Prefix);

  void WMGetText(TMessage& Message) override;
  void WMGetTextLength(TMessage& Message) override;
  void WMWinIniChange(TMessage& Message) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;

  // ---- Line cursor
  void ResetLineCursor();
  bool AtLastLine();
  bool LineCursorNext();
  bool LineCursorPrev();
  // Puts the cursor on the display line that holds Offset (Offset <= 0: line 0, as ResetLineCursor);
  // FCurLine and FCurPage stay (on the first line they become its own), the page index and the break
  // kind follow them.
  void LineCursorToOffset(Longint Offset);
  // LineCursorToOffset with the line and page numbers known for it.
  void PlaceCursor(Longint Offset, Longint Line, Longint Page);
  // PlaceCursor for a point of the selection: its offset can be the boundary of two display lines (the
  // end of a soft-wrapped line is the start of the next; a form feed that ends a line without a line
  // break, and a column point beyond that line's end, start the form feed line), so the cursor goes to
  // the line starting at LineStart, the point's own line, when that line still holds the point's
  // offset; else to the line that holds the offset, the line before when the point lies past the start
  // of a line beginning there. The numbers go to that line.
  void PlaceCursorAtPoint(Longint Offset, TTextPos Point, Longint Page, Longint LineStart);
  // The cursor line is the line before a form feed line starting at Start, without a line break
  // between: the cursor moves onto the form feed line.
  void StepOntoFormFeedLine(Longint Start);
  // PlaceCursor for an anchor that is the start of a display line (the caret line, the top line): the
  // cursor goes to the line that starts there, even to a form feed line whose offset, as a character
  // position, belongs to the end of the line before.
  void PlaceCursorAtLineStart(Longint Start, Longint Line, Longint Page);
  // Distances (display lines or bytes) from a place sought to the anchors a walk can start from.
  struct TAnchorDistances {
    Longint TextStart = 0;
    Longint Caret = 0;
    Longint SelStart = 0;
    Longint SelEnd = 0;
    Longint Top = 0;
    Longint Nearest() const;
  };
  // Puts the cursor on the anchor nearest by Distances; ties go to the text start, then the caret
  // line, the selection start, the selection end and the top line.
  void PlaceCursorAtNearestAnchor(const TAnchorDistances& Distances);
  void JumpToEnd();
  void UpdateMaxLineWidth(Longint Width);
  // Search helpers (text_viewer_search.cpp): where a search starts (false: backwards from the text
  // start, nothing to find), and the line cursor placed at a far match by estimate.
  bool SearchStartOffset(Word Options, Longint& Start);
  void ReseedCursorAt(Longint Offset);

  // Line cursor.
  Longint FCurPrev = 0;
  Longint FCurStart = 0;
  Longint FCurNext = 0;
  Longint FCurLine = 0;
  Longint FCurLength = 0;
  Longint FCurWidth = 0;
  Longint FCurPage = 1;
  Longint FCurPageIdx = -1;
  Byte FCurBreak = bkNone;
  // Anchors.
  Longint FCaretLineStart = 0;
  Longint FCaretLinePage = 1;
  Longint FSelStartOffset = 0;
  Longint FSelEndOffset = 0;
  Longint FSelStartX = 0;
  Longint FSelEndX = 0;
  Longint FSelStartPage = 1;
  Longint FSelEndPage = 1;
  // Where the display lines of the selection's two points start (see PlaceCursorAtPoint).
  Longint FSelStartLineStart = 0;
  Longint FSelEndLineStart = 0;
  Longint FTopLineStart = 0;
  // The line and page FTopLineStart was recorded for (the top line may have scrolled since).
  Longint FTopAnchorLine = 0;
  Longint FTopAnchorPage = 1;
  // Pagination and layout.
  TPageList FPageList;
  Longint FLayoutPos = 0;
  Longint FLayoutLine = 0;
  Byte FLayoutBreak = bkNone;
  Longint FLayoutPages = 1;
  Longint FAvgLinesPerPage = 0;
  bool FLayoutDone = true;
  bool FRenumberPending = false;
  int FLayoutLock = 0;
  Longint FWrapWidth = 0;
  // Printing: the screen's wrap mode and caret offset, kept from BeginPrinting to EndPrinting.
  TWrapModes FSavedWrapMode = opWrapScreenWidth;
  Longint FSavedCaretOffset = 0;
  bool FPrintLayoutActive = false;

 private:
  // The store's next-line operation; without a store or font information an empty last line.
  bool MeasureLine(Longint& Pos, Longint& Width, Longint& Count);
  bool CanMeasure() const;
  Byte ByteAt(Longint Pos) const;
  bool IsFormFeedAt(Longint Pos) const;
  // Start of the LF-delimited paragraph that holds the byte at Offset (Offset = size: the last one).
  Longint ParagraphStartAt(Longint Offset) const;
  // Start of the display line before the one that starts at Start (> 0).
  Longint PrevLineStart(Longint Start);
  // A display line start at or before Limit, as near as is known: after the last line feed before
  // Limit, or a recorded line start.
  Longint WalkStartAtOrBefore(Longint Limit);
  // Break kind and page index for FCurLine from the page list.
  void RefreshCursorPageIndex();
  Byte BreakKindOf(Longint Line, Longint PageIdx) const;
  bool IsSoftBreak(Longint Line, Longint PageIdx) const;
  Longint LinesPerPage() const;
  // Steps the cursor to Line one display line at a time; a long walk runs in busy mode and stops when
  // the user cancels. Far walks are walks from known positions, never estimates.
  void WalkCursorTo(Longint Line);
  // The last long walk was cancelled by the user.
  bool FWalkCancelled = false;
  struct TCursorState {
    Longint Prev, Start, Next, Line, Length, Width, Page, PageIdx;
    Byte Break;
  };
  TCursorState SaveCursor() const;
  void RestoreCursor(const TCursorState& State);
  // Long cursor walks report progress (ContinueWork) every this many lines.
  static constexpr Longint WalkProgressLines = 8192;
  // ContinueWork(Done) during a cursor walk: painting in the pump moves the cursor, so it is put back.
  bool ContinueWorkKeepingCursor(Longint Done);
  // The cursor line ends without a line break at a form feed at Offset: Offset belongs to its end.
  bool OffsetEndsCursorLine(Longint Offset) const;
  // A cursor on the form feed line at Offset goes to the line before when Offset ends that line.
  void StepOffFormFeedLine(Longint Offset);
  Longint EstimatedLineOf(Longint Offset) const;
  Longint EstimatedPageOf(Longint Line) const;

  // Layout.
  void PageFound();
  // Corrects the anchors on the line at FLayoutPos; true when the top line was among them.
  bool LayoutAnchorsAt(Longint Next, bool IsLast, Longint Width, Longint Count);
  bool RenumberComplete(Longint Next, bool IsLast) const;
  // Moves the layout over the finished chunks from FLayoutPos on, as far as no anchor lies in the way;
  // true when it moved. Sets FJoinPos.
  bool TakeFinishedChunks();
  // Moves the layout from checkpoint From of Chunk (where it stands) to checkpoint To.
  void TakeChunk(const TParallelLayout::TChunk& Chunk, std::size_t From, std::size_t To);
  // The nearest anchor offset (caret line, top line, line cursor, selection ends) at or after Pos.
  Longint NextAnchorAtOrAfter(Longint Pos) const;
  // The line numbers are right again: the window shows them.
  void FinishRenumbering();
  void LayoutReachedEnd();
  void ResetLayoutToStart();
  // TruncateLayout without a change of the text: the known line starts stay (after a far jump, whose
  // numbers only the layout can correct).
  void LayoutBackTo(Longint Offset);
  void ForgetTextPositions();
  void EstimateLastLine();

  // Wrapping.
  // The store's line width and metrics for the wrap mode (and FWrapWidth), without laying out.
  void ApplyStoreWidth();
  void ApplyWrapWidth();
  Longint ZoomScaled(Longint Width) const;
  Longint PrinterWrapWidth() const;
  Longint ScreenWrapWidth() const;
  // The caret's, the selection's and the anchor's offsets, kept across a re-wrap.
  struct TKeptPositions {
    Longint Caret, SelStart, SelEnd, Anchor;
    TSelModes SelMode;
  };
  // Remembers the positions and collapses the selection.
  TKeptPositions RememberPositions();
  // Applies the wrap width again and puts the caret, the selection and the anchor back on their text.
  void RewrapTo(const TKeptPositions& Kept);
  void Rewrap();

  // Painting.
  Longint RangeWidth(Longint LineStart, Longint End);
  void DrawLineText(int Y);
  void DrawHardBreakBar(int Y);
  void DrawLineMarks(int Y);
  void InvertSelectionRow(int Y);
  bool CursorLineEndsInBreak() const;

  // Words and selection.
  Longint WordEndOffset(Longint Offset);
  void SelectParagraphAtCaret();
  // The cached offset, pixel X, page and display line start of a selection point.
  void RefreshSelectionEnd(TTextPos Pos, TSelModes Mode, Longint& Offset, Longint& X, Longint& Page,
                           Longint& LineStart);

  // Selection text and saving (text_viewer_copy.cpp). A row sink gets each column row's slice (Count
  // 0: an empty row) and answers whether to go on.
  using TColumnRowSink = std::function<bool(Longint From, Longint Count)>;
  void ForEachColumnRow(const TColumnRowSink& Row);
  Longint ColumnTextLength();
  void CarryLayoutPast(Longint Offset);
  bool HasSelectedText() const;
  void SaveWithLineBreaks(const std::string& FileName, bool Flowed = false);

  void InstallIdleHook();
  void RemoveIdleHook();

  std::unique_ptr<TLinesBuffer> FTextStore;
  TWrapModes FWrapMode = opWrapScreenWidth;
  int FMaxLineLength = 0;
  bool FShowLineBreaks = false;
  TPageBreakDisplayModes FShowPageBreaks = pbAlways;
  TFont FLabelFont;
  bool FIdleInstalled = false;
  TApplication::TIdleEvent FSavedIdle;
  TLineStartCache FLineStarts;
  std::vector<char> FScanBuffer;
  // The layout's line at FLayoutPos, measured by the slice before (valid while FLayoutAhead).
  bool FLayoutAhead = false;
  Longint FLayoutNext = 0;
  Longint FLayoutWidth = 0;
  Longint FLayoutCount = 0;
  bool FLayoutNextEnded = false;
  // Start of the line before FLayoutPos (FLayoutPos itself when unknown).
  Longint FLayoutPrev = 0;
  // Where the layout may next record a known line start (after a paragraph start or the last record).
  Longint FLayoutRecordFrom = 0;
  // Chunks laid out by workers, and where a slice stops so that the next may take one (-1: nowhere).
  std::unique_ptr<TParallelLayout> FParallel = std::make_unique<TParallelLayout>();
  Longint FJoinPos = -1;
  int FLayoutThreadsSetting = 1;
};
