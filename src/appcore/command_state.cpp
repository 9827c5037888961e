/*
 * Derives the window's display from the editor's state word without keeping any state. The word
 * passes through ShownEditorState first; StateChange then compares it with the word shown last,
 * which the caller has to remember, and tells whether CommandStates and the panel texts need
 * applying. The remaining functions only format values for the panels and the print window.
 */
#include "appcore/command_state.h"

#include <algorithm>

#include "view/view_state.h"

const char* const BusyPanelText = "ESC to Cancel";

Word ShownEditorState(Word EditorState, bool EditorHasFocus) { return EditorHasFocus ? EditorState : Word{0}; }

TCommandStates CommandStates(Word State, bool HasFileName, bool ColumnSelection, Longint LastBookmark) {
  // Tests for a clear bit, so the zero word shown without focus counts as not empty: TextCommands
  // stays on while the selection, paste, undo and save flags go off.
  const bool notEmpty = (State & stEmpty) == 0;
  const bool selection = (State & stSelection) != 0;
  const bool modified = (State & stModified) != 0;
  TCommandStates c;
  c.TextCommands = notEmpty;
  c.FindAgain = notEmpty && (State & stSearchText) != 0;
  c.SelectionCommands = selection;
  c.PasteCommands = (State & stClipboardText) != 0;
  c.Undo = (State & stUndoPossible) != 0;
  c.Redo = (State & stRedoPossible) != 0;
  c.Save = modified;
  c.Revert = modified && HasFileName;
  c.GotoLastBookmark = LastBookmark != -1;
  c.ReplaceBlock = selection && ColumnSelection;
  return c;
}

TStateChange StateChange(Word LastShown, Word Shown) {
  TStateChange change;
  if (Shown == LastShown) return change;
  change.Changed = true;
  const bool wasBusy = (LastShown & stBusy) != 0;
  const bool isBusy = (Shown & stBusy) != 0;
  if (isBusy && !wasBusy) {
    change.EnterBusy = true;
    change.Printing = (Shown & stPrinting) != 0;
    // Leaves before UpdateCommands is set, so the controls keep their state as an operation
    // starts. Other changes, including those during the operation and at its end, do update them.
    return change;
  }
  change.LeaveBusy = wasBusy && !isBusy;
  change.UpdateCommands = true;
  return change;
}

std::string CaretPositionText(Word State, bool RenumberPending, Longint LineNumber, Longint Column, Longint Page,
                              Longint PageCount) {
  if ((State & stEmpty) != 0) return {};
  if (RenumberPending) return "Ln ??? Ch " + std::to_string(Column) + " Pg ?\?/??";
  return "Ln " + std::to_string(LineNumber + 1) + " Ch " + std::to_string(Column) + " Pg " + std::to_string(Page) +
         "/" + std::to_string(PageCount);
}

std::string CaretPositionText(TTextViewer& Viewer) {
  return CaretPositionText(Viewer.GetState(), Viewer.RenumberPending(), Viewer.GetCaretLineNumber(),
                           Viewer.GetCaretCharColumn(), Viewer.GetPageOfCaret(), Viewer.GetPageCount());
}

std::string ModifiedPanelText(Word State) { return (State & stModified) != 0 ? "Modified" : ""; }

std::string InsertPanelText(Word State) { return (State & stInsertOn) != 0 ? "Insert" : "Overwrite"; }

std::string WrapModeText(TWrapModes Mode, int MaxLineLength) {
  switch (Mode) {
    case opNone: return "Wrap on Line Breaks";
    case opWrapScreenWidth: return "Wrap on Window boundaries";
    case opAbsoluteWrap: return std::to_string(MaxLineLength) + " Characters Max. Line Length";
    case opPrinter: return "Wrap on Printer Page Width";
  }
  return {};
}

int ProgressPercent(Longint Done, Longint Total) {
  if (Total <= 0) return 0;
  // Converting before multiplying keeps Done * 100 from overflowing Longint.
  const long double percent = static_cast<long double>(Done) * 100 / static_cast<long double>(Total);
  // Clamped before the cast, which drops the fraction: 2 of 3 gives 66, and 5 of 4 gives 100.
  return static_cast<int>(std::clamp<long double>(percent, 0, 100));
}

std::string PrintStatusText(Longint Page, Longint PageCount) {
  return "Page " + std::to_string(Page) + " of " + std::to_string(PageCount);
}
