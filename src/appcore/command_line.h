#pragma once
// The korvel command line: korvel [-P] [-L] [-O] [-S] [-M] [-W NONE|SCREEN|PRINTER|<number>] [<filename>].
//
// Arguments are taken left to right. One that begins with '-' is a group of option letters, each taken
// without regard to case: P prints the text and ends the program, L answers the save-mode question with
// line breaks, O answers the save question with Yes (and Save As asks no overwrite question), S offsets
// the window by 50 pixels (New Window passes it), M opens the file as a mail program's draft (see
// mail_draft.h), W takes the whole next argument as the wrap value.
// Letters combine ("-pl", "-wo 70"). Any other argument is the file name, and it must be the last.
// A '-' alone, another letter, or an argument after the file name shows the usage text and stops at
// once. Then the file name is made absolute and checked, and the wrap value is read: "NONE", "SCREEN",
// "PRINTER" (any case) or a decimal line length for opAbsoluteWrap; anything else (also a W without a
// value) sets opAbsoluteWrap and shows "Unrecognised wrap mode on command line". Every message is an
// error box with OK, and after any of them the window closes.
#include <string>
#include <vector>

#include "view/text_viewer.h"

extern const char* const UsageText;
extern const char* const FileNotFoundMessage;
extern const char* const BadWrapModeMessage;

struct TCommandLine {
  bool Print = false;            // -P
  bool ForceLineBreaks = false;  // -L
  bool AutoSave = false;         // -O
  bool Offset = false;           // -S
  bool MailMode = false;         // -M
  // -W: the wrap mode to set, and for opAbsoluteWrap with a number, the line length.
  bool WrapGiven = false;
  std::string WrapValue;
  TWrapModes WrapMode = opNone;
  bool MaxLineLengthGiven = false;
  int MaxLineLength = 0;
  // The file to open (absolute, lexically normalised); empty for none or when it cannot be opened.
  std::string FileName;
  // The messages to show, in order (error boxes with OK).
  std::vector<std::string> Messages;
  // False: show the messages, then close the window (which ends the program).
  bool Continue = true;
};

// Args are the arguments after the program's name. The file is looked up on disk: a name that does not
// exist gives "Specified file does not exist", a directory, FIFO, socket or device a message naming it
// (the wrap value is still read in both cases).
TCommandLine ParseCommandLine(const std::vector<std::string>& Args);

// What the start-up option does when the window shows (FormShow).
enum TStartupAction {
  saNothing,         // a file is open already, or option 0
  saOpenDialog,      // run the Open command, its file name the file-name part of the most recent file
  saOpenRecentFile,  // open the most recent file
};
// HasFileName: the editor has a file (from the command line). Option 0 does nothing, 1 shows the Open
// dialog, 2 opens MostRecentFile when it names a regular file, else shows the Open dialog.
TStartupAction StartupAction(bool HasFileName, int Option, const std::string& MostRecentFile);

// The options New Window starts another copy with: " -s", then "o" for AutoSave and "l" for
// ForceLineBreaks, as one argument ("-s", "-so", "-sl", "-sol").
std::string NewWindowOptions(bool AutoSave, bool ForceLineBreaks);
