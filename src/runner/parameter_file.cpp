#include "runner/parameter_file.h"

#include <algorithm>
#include <charconv>
#include <climits>

namespace {

bool IsBlank(char C) { return C == ' ' || C == '\t'; }

// The next line of Bytes from Pos, without its line end; Pos moves past the line end. Nothing when no
// line starts at Pos.
std::optional<std::string_view> NextLine(std::string_view Bytes, std::size_t& Pos) {
  if (Pos >= Bytes.size()) return std::nullopt;
  const std::size_t end = Bytes.find('\n', Pos);
  std::string_view line = Bytes.substr(Pos, end == std::string_view::npos ? std::string_view::npos : end - Pos);
  // Without a line feed the rest is the last line and Pos lands at the end, so the next call finds
  // nothing. A closing line feed likewise starts no extra empty line.
  Pos = end == std::string_view::npos ? Bytes.size() : end + 1;
  if (!line.empty() && line.back() == '\r') line.remove_suffix(1);
  return line;
}

}  // namespace

bool IsParameterLine(std::string_view Line) {
  if (Line.size() > MaxParameterLine) return false;
  for (const char c : Line) {
    // Where char is signed, bytes from 0x80 up would be negative and be refused as below 0x20.
    const auto byte = static_cast<unsigned char>(c);
    if ((byte < 0x20 && c != '\t') || byte == 0x7F) return false;
  }
  return true;
}

std::optional<int> ParseResultCode(std::string_view Bytes) {
  std::size_t pos = 0;
  const auto line = NextLine(Bytes, pos);
  if (!line) return std::nullopt;
  std::size_t i = 0;
  while (i < line->size() && IsBlank((*line)[i])) ++i;
  if (i < line->size() && (*line)[i] == '+') ++i;  // from_chars takes '-' but not '+'
  long long value = 0;
  const auto [end, error] = std::from_chars(line->data() + i, line->data() + line->size(), value);
  // Parsing into long long lets a value just past int, such as 2147483648, be seen and refused
  // here; a line without digits already fails in from_chars.
  if (error != std::errc() || value < INT_MIN || value > INT_MAX) return std::nullopt;
  for (const char* p = end; p != line->data() + line->size(); ++p) {
    if (!IsBlank(*p)) return std::nullopt;
  }
  return static_cast<int>(value);
}

std::optional<TParameterFile> ParseParameterFile(std::string_view Bytes) {
  std::size_t pos = 0;
  std::string_view lines[3];
  for (auto& line : lines) {
    const auto next = NextLine(Bytes, pos);
    if (!next || !IsParameterLine(*next)) return std::nullopt;
    line = *next;
  }
  const auto result = ParseResultCode(lines[0]);
  if (!result) return std::nullopt;
  return TParameterFile{*result, std::string(lines[1]), std::string(lines[2])};
}

std::string FormatParameterFile(const std::string& Directory, const std::string& CommandLine) {
  return FormatResultCode(UnprocessedCode) + Directory + "\r\n" + CommandLine + "\r\n";
}

std::string FormatResultCode(int Code) { return std::to_string(Code) + "\r\n"; }

namespace {

// The quoted program name at the start of CommandLine (escapes as inside the parameters' quotes), with
// Rest the position after it and its space; nothing when the line does not start so.
std::optional<std::string> QuotedProgram(const std::string& CommandLine, std::size_t& Rest) {
  if (CommandLine.empty() || CommandLine[0] != '"') return std::nullopt;
  std::string name;
  for (std::size_t i = 1; i < CommandLine.size(); ++i) {
    const char c = CommandLine[i];
    if (c == '\\' && i + 1 < CommandLine.size() && (CommandLine[i + 1] == '"' || CommandLine[i + 1] == '\\')) {
      name += CommandLine[++i];
    } else if (c == '"') {
      if (i + 1 < CommandLine.size() && CommandLine[i + 1] != ' ') return std::nullopt;
      Rest = std::min(i + 2, CommandLine.size());
      return name;
    } else {
      name += c;
    }
  }
  return std::nullopt;
}

}  // namespace

TCommandLineParts SplitCommandLine(const std::string& CommandLine) {
  std::size_t rest = 0;
  if (auto program = QuotedProgram(CommandLine, rest)) return {std::move(*program), CommandLine.substr(rest)};
  const std::size_t space = CommandLine.find(' ');
  if (space == std::string::npos) return {CommandLine, {}};
  return {CommandLine.substr(0, space), CommandLine.substr(space + 1)};
}
