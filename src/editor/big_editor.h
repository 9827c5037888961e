#pragma once
// TBigEditor: the text viewer turned into an editor. It adds the editing commands bound to the key
// properties 17 .. 30, typing in insert or overwrite mode, the deletion commands, cut and paste with the
// clipboard (plain text and the column format "KORVEL_COLUMN_TEXT"), the column-block replacement of
// the Replace Block command, the glue between the text store's undo and redo and the caret and
// selection, and the window messages an edit control answers.
//
// Every change goes through the attached TEditStream, which records the undo steps. After each change
// the editor re-lays out the caret's display line, tells the view from which position on the layout is
// stale (TextChangedAt), moves the caret and repaints.
//
// Positions are byte offsets from the start of the text; a line break is CR LF, a lone LF, or a form
// feed (a page break, which stands on a display line of its own). A display line is a line as the view
// shows it after wrapping. Commands that cannot act change nothing and beep (MB_ICONASTERISK). On a
// read-only text every editing command, undo and redo included, is refused once through the store's
// write protection (OnWriteProtect, else EWriteProtectError) and changes nothing.
//
// Clipboard content (what the viewer's copy writes and the paste reads): plain text is the bytes up to
// the first NUL or the end of the block; the column format holds, for each display line of a column
// block, that line's slice followed by the line break of the text it came from (CR LF or LF), then
// one NUL. The editor follows the clipboard that is installed (Clipboard()) when its window is
// created, until the window goes.
#include <functional>
#include <memory>
#include <string>

#include "platform/date_time.h"
#include "platform/global_block.h"
#include "textstore/edit_stream.h"
#include "view/text_viewer.h"

class TClipboard;
class TThrottledWork;

class TBigEditor : public TTextViewer {
 public:
  // Fired by Replace All with the number of replacements made.
  using TReplaceAllEvent = std::function<void(TBigEditor& Sender, int Count)>;

  // Defines the key properties 17 .. 30 with their defaults; InsertOn and SelectAfterPaste are True.
  // The text store is attached by the stream editor (SetTextStore).
  TBigEditor();
  ~TBigEditor() override;

  // ---- Properties
  // Insert (True) or overwrite mode: state bit stInsertOn; writing notifies OnStateChange.
  bool GetInsertOn() const { return (FState & stInsertOn) != 0; }
  void SetInsertOn(bool Value);
  // Select the pasted text after a plain paste (a column paste never leaves a selection).
  bool SelectAfterPaste = true;
  // The text store's limit of undo steps (default 10; 0 records nothing). Without a store: 0, ignored.
  int GetMaxUndoLevels() const;
  void SetMaxUndoLevels(int Value);
  // The text store's maximum size in bytes (0: no limit); an insertion beyond it is cut to the room
  // left. Without a store: 0, ignored.
  Longint GetMaxTextSize() const;
  void SetMaxTextSize(Longint Value);
  // The text store's ReadOnly (the file editor writes it). False without a store.
  bool GetReadOnly() const;
  // The text store's OnWriteProtect: called instead of raising EWriteProtectError "Write protected!"
  // when a change is refused because the text is read-only.
  TEditStream::TNotifyEvent GetOnWriteProtect() const;
  void SetOnWriteProtect(TEditStream::TNotifyEvent Handler);
  TReplaceAllEvent OnReplaceAll;
  // State bit stModified; writing sets or clears the store's modified flag, whose notification sets
  // the bit.
  bool GetModified() const { return (FState & stModified) != 0; }
  void SetModified(bool Value);

  // The attached store as the edit stream it must be; nullptr when none is attached.
  TEditStream* EditStore() const { return FEditStore; }

  // ---- Typing and the editing keys
  // Types Ch at the caret (a selection is replaced, and only the selection, in both modes). In overwrite
  // mode the character under the caret is replaced, except at a line break or the end of the text, where
  // Ch is inserted. A caret standing beyond the end of its line first gets the missing spaces inserted.
  // Character 12 is a page break.
  void TypeChar(char Ch);
  // Inserts the text's line break (LineBreak: LF in a text whose first break is a bare LF, else CR LF)
  // at the caret, without indentation; the caret goes to the start of the new line.
  void NewLine();
  // Deletes the selection, or the character before the caret (a line break as one unit). At column 0 of
  // a wrapped continuation line it deletes the last character of the previous display line. Beeps at
  // the start of the text and in the space after a line end.
  void Backspace();
  // Deletes the selection, or the character at the caret (a line break as one unit, joining the lines);
  // from the space after a line end it deletes the line break. Beeps at the end of the text.
  void DeleteChar();
  // Deletes the whole word under the caret; beeps when the caret is not on a word character.
  void DeleteWord();
  // Deletes the caret's display line with its break; on the last line only its text.
  void DeleteLine();
  // Deletes from the caret (or the selection start) to the end of the display line.
  void DeleteToLineEnd();
  // Deletes from the start of the display line to the caret (or the selection end).
  void DeleteToLineStart();
  void ToggleInsert();

  // ---- Clipboard
  // With a selection: copies it (CopyToClipboard) and deletes it; without one it beeps.
  void CutToClipboard();
  // Pastes at the caret, replacing a selection: the column format as a column block (each piece at the
  // same pixel offset on consecutive lines, short lines filled with spaces, a line appended at the end
  // of the text for a row that has none to go to), else plain text up to its first NUL. Nothing to
  // paste: a beep, and a selection stays. A paste cut short by MaxTextSize keeps what fitted and beeps.
  // Plain text from another program with characters Windows-1252 lacks is pasted, with '?' for them,
  // only when the user says Yes to the question "The clipboard text holds N characters that this text
  // cannot store; paste them as '?'?"; No changes nothing. The whole paste, a replaced selection
  // included, is one undo step.
  void PasteFromClipboard();

  // ---- Editing primitives (used by the text operations and the application)
  // Deletes the selection: a column block through ReplaceColumnBlock("", false), else the stream range.
  // Nothing without a selection.
  void DeleteSelection();
  // Deletes Count bytes at Start (0 <= Start, Start + Count <= text size); the caret goes to Start and
  // the selection is cleared.
  void DeleteRange(Longint Start, Longint Count);
  // Replaces the slice of every display line of the column selection by Text, from the last line up;
  // the result is the net number of bytes removed. Unless KeepUndoOpen the undo step is closed. The
  // selection is cleared and the caret put after Text on the block's last line. Raises EInternalError
  // "Not in Column Selection Mode" outside column mode.
  Longint ReplaceColumnBlock(const std::string& Text, bool KeepUndoOpen);
  // Inserts the column text of Block (rows ended by CR LF or LF, up to the first NUL) as a column block whose
  // top-left is at Pos: each row at Pos's pixel offset on consecutive display lines (rows wider than the
  // wrap width are wrapped into several, form feed lines are skipped). The result is the position after
  // the last inserted piece (Pos when the block is empty). The caller links the undo records.
  Longint PasteColumnText(TGlobalBlock& Block, Longint Pos);
  // Where typed or pasted text goes: deletes a selection and answers its start, or answers the caret's
  // position, inserting the spaces that bring a caret beyond its line end onto the text.
  Longint PrepareInsert();
  // Inserts Count spaces at Pos on the caret line and advances Pos past them.
  void InsertSpaces(Longint& Pos, Longint Count);
  // Undoes (redoes) one step in busy mode and restores the caret and selection the step recorded; with
  // no step to undo (redo) it beeps and nothing moves.
  void Undo();
  void Redo();
  // Selects (stream mode) the word under the caret; False, and nothing changes, when the caret is not
  // on a word character.
  bool SelectWordAtCaret();
  // The layout from Pos on is stale: line index and pagination restart there.
  void TextChangedAt(Longint Pos);
  // Lays the caret line out again after an edit and refreshes the caret line's width and length.
  // Raises EInternalError "Synchronisation error in editing text" when the line cursor is not on the
  // caret line.
  void ResyncCaretLine();

  // ---- Text operations (big_editor_text_ops.cpp)
  // Changes the letter case of the selected words (of the word at the caret without a selection), as
  // one undo step. The first word chooses the mode: lower case becomes Capitalised, Capitalised becomes
  // UPPER CASE, UPPER CASE becomes lower case; after each word one character is skipped and the next is
  // taken as a word's start. Beeps when the first character is not a letter; nothing off a word.
  void CapitaliseWords();
  // Joins the lines of every paragraph (paragraphs are separated by empty lines) of the selection, or
  // from the caret to the end of the text, as one undo step: each line break (a page break too) that
  // ends a non-empty line followed by a non-empty line (or by the range's last line) becomes one blank,
  // or nothing after a line that ends in a blank or '-'. The caret keeps its text; a selection then
  // covers the joined range.
  void FlowText();
  // Inserts When as the user's short date, a blank and the long time (the date only at exactly
  // midnight) at the caret, replacing a selection; the caret goes after it.
  void InsertDateTime(const TDateTime& When);
  // The replace dialog's buttons: ReplaceText (caret codes decoded, at most 255 bytes) becomes the
  // replacement, then Find(Dialog, FindText, Options). False: nothing found.
  bool ReplaceNext(TFindDialogPlacement* Dialog, const std::string& FindText, const std::string& ReplaceText,
                   Word Options);
  // With frReplaceAll: ReplaceAll in busy mode (stSearching set), True. Otherwise, with frReplace, a
  // selection that is exactly the search text (letter case included) is replaced first (one undo
  // step); then the next match is found and selected.
  bool FindNext(TFindDialogPlacement* Dialog) override;
  // The find-again command: FindNext(nullptr) with the last search text and options, but it only
  // searches: the replace requests of the Replace dialog's last button are no part of it.
  bool FindAgain();
  // Replaces every match of the search text from the selection (forwards from its start, backwards
  // from its end) or the caret, in the direction of frDown, by the replacement, as one undo step; the
  // cancel key stops after the current replacement. Forwards the matches start at or after that point,
  // backwards they end before it; matches do not overlap (of overlapping ones the first found is taken)
  // and a replacement is never searched again. The caret goes after the last replacement (forwards) or
  // to the earliest one (backwards), and stays without one; OnReplaceAll gets the count. An empty
  // search text does nothing.
  void ReplaceAll(Word Options);
  // Makes every line break of the text CR LF (CRLF true) or a bare LF, and the break that Enter and the
  // other commands insert from now on the same, also in a text without a break yet. Form feeds and a
  // last line without a break stay as they are; a lone CR is no break and stays. One undo step, in busy
  // mode with progress (Esc cancels, and what was converted until then stays as one step). The caret
  // keeps its line and column; the selection is cancelled. Nothing happens in a read-only text.
  void ConvertLineEnds(bool CRLF);

  // ---- Dragging a block with the mouse (big_editor_drag.cpp)
  // Moves (Copy: copies) the stream or word selection to Pos (a position of the text before the move);
  // the moved text is selected (slStream) and the caret stands after it. EInternalError "Not in correct
  // Selection Mode" without a stream or word selection.
  void MoveStreamBlock(Longint Pos, bool Copy);
  // Moves (Copy: copies) the column block so that its top-left lands at Pos (a position of the text
  // before the move), each row on the following lines at Pos's pixel offset, short lines filled with
  // blanks; the block stays selected as a column block and the caret goes after its last row.
  // EInternalError "Not in Column Selection Mode" outside column mode.
  void MoveColumnBlock(Longint Pos, bool Copy);
  // The margin cursors, then csOverSelection (arrow) while the pointer is over selected text; a point
  // in the space after a line end counts as outside a stream selection.
  void UpdateMouseCursor(int X, int Row) override;

  // Registers the edit stream's events (undo glue, modified flag, undo-list changes); the new store's
  // text is kept.
  void SetTextStore(std::unique_ptr<TLinesBuffer> Store) override;
  // Empties the text (the store's Clear: no file, no undo steps, not modified; bookmarks go unless the
  // store keeps them), then resets the view. Clear() runs it between OnBeforeClear and OnAfterClear.
  void ResetView() override;
  // The cursor shape follows a selection that moved under a still mouse.
  void SetSelection(TTextPos StartPos, TTextPos EndPos, TSelModes Mode) override;
  TKeyHandler GetKeyHandler(int Index) override;

 protected:
  void CreateWnd() override;
  // The inherited handler (OnKeyPress), then TypeChar with the character as the handler left it; a
  // character the handler turned into 0 is dropped.
  void KeyPress(char& Key) override;
  // A typed character that Windows-1252 lacks cannot go into the text: a beep (on a read-only text the
  // write protection speaks instead, as for any character typed).
  void UnicodeKeyPress(char32_t Code) override;
  // The inherited answer with DLGC_WANTCHARS, and DLGC_WANTTAB as WantTabs says.
  void WMGetDlgCode(TMessage& Message) override;
  void WMCut(TMessage& Message) override;
  void WMPaste(TMessage& Message) override;
  void WMClear(TMessage& Message) override;
  // Replaces the text by the message's NUL-terminated text (converted from OEM when OEMConvert) and
  // selects it all; result 1. Nothing without a text store.
  void WMSetText(TMessage& Message) override;
  void WMDestroy(TMessage& Message) override;
  // A left press over the selection starts dragging it (drag cursor, mouse captured, stDragging);
  // the caret follows the pointer; the release drops the block there (Ctrl held: a copy), one undo
  // step. A release inside the block itself cancels the drag, as a click there does.
  void MouseDown(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  void MouseMove(TShiftState Shift, int X, int Y) override;
  void MouseUp(TMouseButton Button, TShiftState Shift, int X, int Y) override;
  // Another window takes the mouse: a block being dragged is not dropped.
  void WMCancelMode(TMessage& Message) override;
  // Clipboard changes: state bit stClipboardText follows whether the clipboard holds plain text.
  void WMDrawClipboard(TMessage& Message) override;
  void WMChangeCBChain(TMessage& Message) override;

  std::string FReplaceText;        // replacement text of the replace dialog, up to 255 bytes
  // Caret position handed to the store with the next undo record (0: none), or delivered back by an
  // undo or redo, with the selection it recorded.
  Longint FUndoCaretPos = 0;
  Longint FUndoSelStart = 0;
  Longint FUndoSelEnd = 0;
  TSelModes FUndoSelMode = slNone;
  // While True every change recorded by the store joins the current undo step.
  bool FLinkUndo = false;

  // After changes that all lie at or after the line cursor's start: that line is laid out again and
  // becomes the caret line, the selection is cleared and the layout restarts at ChangedFrom (or before).
  void ResyncAfterBulkChange(Longint ChangedFrom);
  // The bytes of the stream range Start .. Start + Count.
  std::string TextOfRange(Longint Start, Longint Count);

 private:
  // ---- Store glue (big_editor.cpp)
  void InstallStoreHandlers(TEditStream& Store);
  void RemoveStoreHandlers(TEditStream& Store);
  void SaveUndoState(Longint& CaretPos, Longint& SelStart, Longint& SelEnd, TSelModes& SelMode, bool& Linked);
  void UndoneStep(Longint CaretPos, Longint SelStart, Longint SelEnd, TSelModes SelMode);
  void BeforeUndoStep(Longint Pos);
  void AfterUndoStep();
  void StoreModifiedChanged();
  void UndoListChanged();
  void UndoOrRedo(bool RedoStep);
  // False, after the store's write protection ran (handler or EWriteProtectError), when the text is
  // read-only; False without a store.
  bool CanChangeText();

  // ---- After an edit on the line under the line cursor (its start lies before the change)
  // Lays the cursor line out again from its start; when the soft-wrapped line before it now takes in
  // the start of this one, the cursor steps back to that line first.
  void RelayoutCursorLine();
  // The caret line and the top line's anchor take the cursor line, the only line known to be right
  // after a change; the caret is placed by offset afterwards.
  void SyncAnchorsToCursor();
  // Where the layout must restart after a change on the cursor line: the line before when this one
  // continues a soft-wrapped paragraph (the change may have moved the break), else its start.
  Longint ChangedLineStart() const;
  // Window rows: the line's row only, or from the line's row to the bottom.
  void InvalidateLine(Longint Line);
  void InvalidateFromLine(Longint Line);

  Longint SpaceWidth();
  // Asks whether a paste whose Count characters the text cannot store goes in with '?' for them.
  bool ConfirmUnconvertiblePaste(Longint Count);
  // Bytes actually inserted (the store cuts under MaxTextSize, skips under write protection).
  Longint InsertBytes(const char* Bytes, Longint Pos, Longint Count);
  // Inserts Count spaces at Pos on the cursor line without the caret checks of InsertSpaces.
  Longint InsertBlankRun(Longint Pos, Longint Count);
  // The state bit stClipboardText from the clipboard.
  void RefreshClipboardState();
  void JoinClipboardChain();
  void LeaveClipboardChain();
  // The caret's text position from the caret line's known start, without moving the line cursor.
  Longint CaretTextPos() const;
  // Selects Start..End (in either order) as a stream and deletes it; when that selects nothing the
  // caret goes to CaretWhenEmpty and the editor beeps (big_editor_delete.cpp).
  void DeleteStreamRange(TTextPos Start, TTextPos End, TTextPos CaretWhenEmpty);
  // The slice [P1, P2) of the cursor line (not a page break) between the pixel columns LeftX and
  // RightX (either order) of a column block, clipped to what this display line shows (big_editor_delete.cpp).
  void ColumnSlice(Longint LeftX, Longint RightX, Longint& P1, Longint& P2);

  // ---- Text operations and dragging (big_editor_text_ops.cpp, big_editor_drag.cpp)
  // Inserts Text at the caret as typing does (a selection is replaced; one undo step); the caret goes
  // after it. False when nothing went in.
  bool InsertAtCaret(const std::string& Text);
  // Replace-all forwards from Pos (without whole words): the replacements go in run by run; Pos ends
  // after the last. The result is the number of replacements.
  int ReplaceForwardsInRuns(Longint& Pos, Longint Start, Word Options, TThrottledWork& Work, const bool& Cancelled);
  // The same backwards (Pos ends at the earliest replacement); ChangedFrom: the line cursor's start,
  // below every change.
  int ReplaceBackwardsInRuns(Longint& Pos, Longint Start, Word Options, TThrottledWork& Work, const bool& Cancelled,
                             Longint& ChangedFrom);
  // Whether (document X, display line) lies inside the selection; see UpdateMouseCursor.
  bool IsOverSelection(Longint DocX, Longint Line);
  // The drop at the caret of a block being dragged; False when it was cancelled (inside the block).
  bool DropDraggedBlock(bool Copy);

  TEditStream* FEditStore = nullptr;  // the attached store, owned by the viewer
  bool FAttachingStore = false;       // SetTextStore runs: its view reset keeps the new text
  // The clipboard whose change notifications keep stClipboardText, and the handler's id there.
  TClipboard* FClipboard = nullptr;
  int FClipboardListener = 0;
};
