/*
 * Splits a parameter text into arguments and quotes single arguments so that the split gives them
 * back. SplitArguments and IsInsideQuotes walk the text by the same quote and backslash rules. A
 * change to these rules must be made in both, and in EscapeInQuotes.
 */
#include "runner/run_arguments.h"

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

}  // namespace

std::optional<std::vector<std::string>> SplitArguments(const std::string& Parameters) {
  std::vector<std::string> args;
  std::string current;
  bool inArgument = false;
  bool quoted = false;
  for (std::size_t i = 0; i < Parameters.size(); ++i) {
    const char c = Parameters[i];
    if (quoted) {
      if (c == '\\' && i + 1 < Parameters.size() && (Parameters[i + 1] == '"' || Parameters[i + 1] == '\\')) {
        current += Parameters[++i];
      } else if (c == '"') {
        quoted = false;
      } else {
        current += c;
      }
    } else if (IsBlank(c)) {
      if (inArgument) args.push_back(std::move(current));
      // A moved-from string has an unspecified value, so it is emptied before the next argument.
      current.clear();
      inArgument = false;
    } else if (c == '"') {
      quoted = true;
      // Set at the quote itself, so an empty pair counts: a"b c"d "" gives two arguments, ab cd
      // and an empty one.
      inArgument = true;
    } else {
      current += c;
      inArgument = true;
    }
  }
  if (quoted) return std::nullopt;
  if (inArgument) args.push_back(std::move(current));
  return args;
}

std::string EscapeInQuotes(const std::string& Arg) {
  std::string out;
  out.reserve(Arg.size());
  for (const char c : Arg) {
    if (c == '"' || c == '\\') out += '\\';
    out += c;
  }
  return out;
}

std::string QuoteArgument(const std::string& Arg) {
  // A backslash alone calls for no quotes, since outside them it stands for itself.
  const bool plain = !Arg.empty() && Arg.find_first_of(" \t\"") == std::string::npos;
  return plain ? Arg : '"' + EscapeInQuotes(Arg) + '"';
}

bool IsInsideQuotes(const std::string& Text, std::size_t Pos) {
  bool quoted = false;
  for (std::size_t i = 0; i < Pos && i < Text.size(); ++i) {
    if (quoted && Text[i] == '\\' && i + 1 < Text.size() && (Text[i + 1] == '"' || Text[i + 1] == '\\')) {
      ++i;
    } else if (Text[i] == '"') {
      quoted = !quoted;
    }
  }
  // In "a" with its quotes, positions 1 and 2 answer true, 0 and 3 false: the closing quote still
  // counts as inside.
  return quoted;
}
