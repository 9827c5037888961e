#pragma once
// The parameter file through which korvel and kvrun talk. Korvel writes three lines: "-2" (the result
// placeholder), the directory to run in, and the command line (the program name, one space, the
// parameters). kvrun reads them and rewrites the file with one line, the result code:
//   0                  the program ran and ended with exit status 0
//   1 .. 255           the program's exit status
//   256 + N            the program was killed by signal N
//   -1                 the program was not found or could not be started
//   -2                 (still the placeholder) kvrun never processed the file
// Lines end with CR LF when written; LF alone is read as well. A line holds at most 255 bytes and no
// control byte but a tab.
#include <cstddef>
#include <optional>
#include <string>
#include <string_view>

constexpr std::size_t MaxParameterLine = 255;
// What the first line holds until kvrun has processed the file.
constexpr int UnprocessedCode = -2;
// The code for a program that was not found or not startable.
constexpr int NotRunCode = -1;
// The code for a program ended by signal Signal.
constexpr int SignalCode(int Signal) { return 256 + Signal; }

struct TParameterFile {
  int Result = UnprocessedCode;  // line 1, read but not used by kvrun
  std::string Directory;         // line 2
  std::string CommandLine;       // line 3
};

// Whether Line may stand in a parameter file: at most MaxParameterLine bytes, no line end and no
// other control byte but a tab (bytes from 0x80 up, as in UTF-8 names, are fine).
bool IsParameterLine(std::string_view Line);

// The three lines of a parameter file from its first bytes (what follows line 3 is ignored). Nothing
// when there are fewer than three lines, when a line is too long or holds a control byte, or when
// line 1 is not an integer.
std::optional<TParameterFile> ParseParameterFile(std::string_view Bytes);

// The file korvel writes before the run; both lines must pass IsParameterLine.
std::string FormatParameterFile(const std::string& Directory, const std::string& CommandLine);

// The result line kvrun writes, with its line end.
std::string FormatResultCode(int Code);

// The signed decimal integer at the start of the first line (blanks before it skipped); nothing when
// there is none, when it is followed by anything but blanks or the line end, or when it overflows.
std::optional<int> ParseResultCode(std::string_view Bytes);

// The program name and the parameters of a command line. A line that starts with a double-quoted name
// (blanks allowed; a backslash escapes a double quote or a backslash) followed by a space or the
// line's end has that name as the program and what follows the space as the parameters. Otherwise the
// line splits at the first space; without a space, the whole line is the name and the parameters are
// empty.
struct TCommandLineParts {
  std::string Program;
  std::string Parameters;
};
TCommandLineParts SplitCommandLine(const std::string& CommandLine);
