#pragma once
// What the main window shows of the editor's state: which commands are enabled, what the status bar's
// panels say, and what a change of the state word asks the window to do.
#include <string>

#include "platform/types.h"
#include "view/text_viewer.h"

// The state the window goes by: the editor's state word while the editor has the focus, else the empty
// set (the Add Bookmark command also asks with the empty set).
Word ShownEditorState(Word EditorState, bool EditorHasFocus);

// One flag per group of controls that are enabled together.
struct TCommandStates {
  // The text is not empty: the Print and Find buttons, Print, Save As, Select All, Flow Text (menus and
  // button), Find, UUDecode, Replace, Goto, Reformat Quoted Text (menu and button), Add Bookmark, Zoom In
  // and Zoom Out (menus and buttons).
  bool TextCommands = false;
  bool FindAgain = false;          // the text is not empty and a search text exists
  bool SelectionCommands = false;  // a selection: the Cut and Copy buttons, Cut and Copy, Save Selection
  bool PasteCommands = false;      // the clipboard holds text: the Paste button, Paste and Paste Quote
  bool Undo = false;
  bool Redo = false;
  bool Save = false;               // modified: Save and the Save button
  bool Revert = false;             // modified, and the text has a file name
  bool GotoLastBookmark = false;   // a bookmark was added last and not deleted
  bool ReplaceBlock = false;       // a column selection (main and pop-up menu)
  bool operator==(const TCommandStates&) const = default;
};

// State is the shown state (ShownEditorState); LastBookmark the Add Bookmark dialog's last bookmark
// number (-1: none); ColumnSelection whether the editor's selection mode is slColumn.
TCommandStates CommandStates(Word State, bool HasFileName, bool ColumnSelection, Longint LastBookmark);

// What a new shown state asks of the window, against the state it showed last.
struct TStateChange {
  bool Changed = false;         // false: nothing at all to do
  bool EnterBusy = false;       // an operation starts: show the print status window when Printing, else
  bool Printing = false;        //   show the progress meter at 0 and BusyPanelText in the status panel
  bool LeaveBusy = false;       // an operation ended: hide the meter (status panel back to the hint) and
                                //   the print status window
  bool UpdateCommands = false;  // apply CommandStates and the Modified and Insert panels (not while an
                                //   operation starts)
};
TStateChange StateChange(Word LastShown, Word Shown);

extern const char* const BusyPanelText;  // "ESC to Cancel"

// The caret-position panel: empty for an empty text; "Ln ??? Ch C Pg ??/??" while the line numbers are
// estimates; else "Ln L Ch C Pg P/N" with the line counted from 1 (file- or page-relative), the caret
// column as the editor holds it, the caret's page and the page count.
std::string CaretPositionText(Word State, bool RenumberPending, Longint LineNumber, Longint Column, Longint Page,
                              Longint PageCount);
// The same from the viewer's own values.
std::string CaretPositionText(TTextViewer& Viewer);
// "Modified" or empty.
std::string ModifiedPanelText(Word State);
// "Insert" or "Overwrite".
std::string InsertPanelText(Word State);
// "Wrap on Line Breaks", "Wrap on Window boundaries", "N Characters Max. Line Length", "Wrap on Printer
// Page Width".
std::string WrapModeText(TWrapModes Mode, int MaxLineLength);
// Done of Total as a whole percentage, 0 .. 100 (0 while Total is not positive).
int ProgressPercent(Longint Done, Longint Total);
// The print status window's line: "Page N of M".
std::string PrintStatusText(Longint Page, Longint PageCount);
