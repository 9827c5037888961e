#pragma once
// Filling a compression utility's command-line template with the archive and the file to compress.
#include <string>

// A file name as one argument of a command line that kvrun splits (runner/run_arguments.h): quoted
// when it holds blanks or double quotes (or escaped when InsideQuotes, for a place the template has
// already quoted), and written "./-..." when it starts with '-', so that the program cannot take it for
// an option.
std::string FileNameArgument(const std::string& Name, bool InsideQuotes);

// Template with its first "&Z" replaced by Archive and its first "&F" by FileName, each written with
// FileNameArgument so that the program gets it as one argument whatever it holds. Both placeholders
// are found in Template itself, so a name holding "&F" is never substituted again. Answers false
// (CommandLine unchanged) when a placeholder is missing or a name could not stand in a parameter
// file's line (a line end or another control byte but a tab, or more than 255 bytes).
bool FillCompressTemplate(const std::string& Template, const std::string& Archive, const std::string& FileName,
                          std::string& CommandLine);
