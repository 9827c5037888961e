#pragma once
// The argument syntax of a command line's parameters, shared by korvel (which writes them) and kvrun
// (which splits them into the program's argument vector). No shell ever sees them.
#include <cstddef>
#include <optional>
#include <string>
#include <vector>

// Splits Parameters at blanks (spaces and tabs) into arguments. A double-quoted stretch belongs to the
// argument it stands in, blanks included, and may be empty (`""` is an empty argument); inside it a
// backslash escapes a double quote or a backslash and is itself before any other byte. Outside quotes
// every byte but a blank or a double quote is itself, backslashes included. Answers nothing when the
// last quote is left open, so that no argument is ever cut short silently.
std::optional<std::vector<std::string>> SplitArguments(const std::string& Parameters);

// Arg written for a place outside quotes so that SplitArguments hands it back as exactly one argument:
// as it is when it is not empty and holds no blank and no double quote, else double-quoted.
std::string QuoteArgument(const std::string& Arg);
// Arg written for a place inside a double-quoted stretch: double quotes and backslashes escaped.
std::string EscapeInQuotes(const std::string& Arg);
// Whether the byte at Pos of Text lies inside a double-quoted stretch (Pos <= Text.size()).
bool IsInsideQuotes(const std::string& Text, std::size_t Pos);
