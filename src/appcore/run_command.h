#pragma once
// Running one command line through kvrun and reading its result back: the Korvel side of the
// parameter file (runner/parameter_file.h).
//
// RunCommand writes the parameter file under TempFileName() ("-2", the current directory, the command
// line; a directory longer than a parameter line is named through a symbolic link to it under another
// TempFileName(), removed after the run), changes to the runner's directory, starts kvrun with the file's name as its only argument (in
// a terminal window when there is one, so that the user sees its messages and answers its prompt), and
// waits for its end while the application's pending messages are processed, so that the window stays
// responsive. It then reads the result code, deletes the parameter file and changes back to the
// remembered directory, on every way out.
//
// The wait ends when kvrun ends: a kvrun started directly is its own child, whatever holds the file's
// lock; through a terminal, the terminal's end and then the end of kvrun's lock on the file. A caller's
// pump may abandon the run: kvrun (found as the holder of its record lock on the file, else the child
// started) is asked to end with SIGTERM, which ends the utility's process group.
#include <chrono>
#include <functional>
#include <string>

#include "platform/exceptions.h"

// The last Count lines of File's text (without a final empty line and without kvrun's closing prompt);
// empty when it cannot be read. Reads at most the last 64 KiB.
std::string LastOutputLines(const std::string& File, int Count);

// A parameter file that cannot be written ("Unable to create Parameter File (NAME, ERRNO)", followed by
// ": " and the cause where it is known, such as "the command line is longer than 255 bytes") or read
// back ("Unable to read Parameter File").
KORVEL_DECLARE_EXCEPTION(ERunError, Exception);

struct TRunSetup {
  // The absolute path of kvrun.
  std::string Runner;
  // A terminal program, started as `Terminal -e Runner FILE`; empty: kvrun is started directly, with
  // its input from /dev/null (its prompt then ends at once).
  std::string Terminal;
  // How long to wait, after the terminal program has ended, for a kvrun that has not begun on the file
  // yet: some terminals hand the window to a server process of theirs and end at once.
  std::chrono::milliseconds StartGrace{5000};
  // Handles the pending messages between two looks at the runner (every 10 ms) and answers whether the
  // run goes on: false abandons it. Empty: the application's ProcessMessages, never abandoning. A
  // caller in busy mode passes its viewer's ContinueWork, so that typing and clicks during the wait are
  // discarded as in any long operation instead of editing the text, and the cancel key asks to abandon
  // the run. It must not raise.
  std::function<bool()> Pump;
  // How long an abandoned kvrun gets to end its utility before the wait gives up on it.
  std::chrono::milliseconds StopGrace{5000};
  // Without a terminal: kvrun's output and the utility's (standard output and error) go to this file,
  // made anew with mode 0600, for the message when the utility fails. Empty: they go where Korvel's go.
  std::string OutputFile;
};

// The terminal for kvrun's window: the first of $TERMINAL, x-terminal-emulator and xterm that is found
// (a name without '/' is looked up on PATH). Empty when none is found or there is no display
// ($DISPLAY, $WAYLAND_DISPLAY).
std::string FindTerminal();

// kvrun beside the running program, in the terminal FindTerminal() gives (a caller that wants no
// terminal clears it).
TRunSetup DefaultRunSetup();

enum class TRunResult {
  Succeeded,  // the program ran and ended with exit code 0
  Failed,     // it failed, was not found, or the runner could not be started or never processed the file
  Abandoned,  // the caller's pump abandoned the run; the result code is not read
};

// Runs CommandLine (the program name, a space, the parameters as kvrun splits them) through the
// runner. Raises ERunError as above, and EFCreateError when the temporary directory cannot be made.
// Code, when given, receives the result code kvrun wrote (the utility's exit status, 256 + a signal,
// -1 when it was not found or could not start); it stays as it is when no code could be read.
TRunResult RunCommand(const std::string& CommandLine, const TRunSetup& Setup, int* Code = nullptr);
// The same with DefaultRunSetup().
TRunResult RunCommand(const std::string& CommandLine);
