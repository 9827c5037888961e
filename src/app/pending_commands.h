#pragma once
// Commands whose editor operations are not in the editor yet: the mail editor's Paste Quote,
// Reformat Quoted Text and UUDecode, and the text operations Capitalise Words, Flow Text, Insert
// Date/Time and Replace. Their menu items and buttons are present and stay disabled; the window's
// handlers call RunPendingCommand, which beeps.
//
// STUB, to be connected when TMailEditor and the editor's text operations are in the editor: make
// CommandPending answer false for the connected names and call the operations in the handlers
// (korvel_commands.cpp) instead of RunPendingCommand.
#include <string>

// Whether the command of the command table named Name (e.g. "PasteQuote1", "ReformatBtn") waits for
// its editor operation.
bool CommandPending(const std::string& Name);
void RunPendingCommand(const std::string& Name);
