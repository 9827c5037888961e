#pragma once
// The two key sets of the program. The classic keys are the ones Korvel always had (Alt+Backspace
// undoes, Ctrl+Z zooms out, Ctrl+Y deletes the line, Ctrl+Q is the prefix of two-stroke commands); the
// common editing keys are those of Linux desktop editors (Ctrl+Z undo, Ctrl+Shift+Z and Ctrl+Y redo,
// Ctrl+A select all, Ctrl+Q exit), chosen in Preferences ("Use common editing keys", CommonKeys=1).
// Commands whose classic keys the common set takes keep a key of their own: Zoom Out Ctrl+-, Delete
// Line Ctrl+Shift+Y, the two-stroke prefix Ctrl+K. Ctrl+Shift+B toggles block selection in both sets.
#include <string>
#include <vector>

class TLinesViewer;

// The menu command's keys in the set, in QKeySequence's portable text ("Ctrl+Shift+Z"), the one the
// menu shows first; empty when the command has no key. Classic is the menu table's own key (passed in,
// "" for none): the classic set changes nothing of it but for the Undo item, which shows Alt+Backspace,
// the editor's own undo key.
std::vector<std::string> CommandKeys(const std::string& Command, const std::string& Classic, bool CommonKeys);

// The editor's key properties of the set: undo, redo, delete line and the two-stroke prefix. The
// other keys are the same in both sets.
void ApplyKeySet(TLinesViewer& Editor, bool CommonKeys);
