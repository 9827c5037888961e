#pragma once
// Commands whose dialog or editor operation is not in the program yet: their menu items and buttons
// are present and stay disabled, and the window's handlers call RunPendingCommand, which beeps. There
// are none at present; a new command that waits for its part is named in CommandPending.
#include <string>

// Whether the command of the command table named Name (e.g. "PasteQuote1", "ReformatBtn") waits for
// its editor operation.
bool CommandPending(const std::string& Name);
void RunPendingCommand(const std::string& Name);
