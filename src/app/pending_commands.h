#pragma once
// Commands whose dialog is not in the program yet: Reformat Quoted Text (menu item and button) needs
// the Reformat dialog. Their menu items and buttons are present and stay disabled; the window's
// handlers call RunPendingCommand, which beeps.
//
// STUB, to be connected when the Reformat dialog exists: make CommandPending answer false for its
// names and fill the dialog in ReformatQuotedText1Click (korvel_commands.cpp), which then calls the
// mail editor's ReformatQuoted with the dialog's two prefixes.
#include <string>

// Whether the command of the command table named Name (e.g. "PasteQuote1", "ReformatBtn") waits for
// its editor operation.
bool CommandPending(const std::string& Name);
void RunPendingCommand(const std::string& Name);
