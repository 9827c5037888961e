// How a line of mail is quoted, and where its words begin and end.
#include "editor/mail_quote_line.h"

#include "textstore/lines_buffer.h"

namespace {

std::string_view WithoutTrailingBlanks(std::string_view Text) {
  while (!Text.empty() && IsMailBlank(Text.back())) Text.remove_suffix(1);
  return Text;
}

bool StartsWith(std::string_view Text, std::string_view Prefix) {
  return !Prefix.empty() && Text.substr(0, Prefix.size()) == Prefix;
}

// A byte of a word: the text's word characters, and every byte of a multi-byte UTF-8 character.
bool IsWordByte(char Ch) {
  const auto byte = static_cast<Byte>(Ch);
  return byte >= 0x80 || IsWordChar(byte);
}

// Past the quote marks from At, with the blanks between them; then past one blank after the last.
std::size_t AfterMarks(std::string_view Text, std::size_t At) {
  std::size_t end = At;
  for (std::size_t pos = At;;) {
    while (pos < Text.size() && Text[pos] == ' ') ++pos;
    if (pos >= Text.size() || !IsQuoteMark(Text, pos)) break;
    end = ++pos;
  }
  if (end < Text.size() && Text[end] == ' ') ++end;
  return end;
}

}  // namespace

bool IsQuoteMark(std::string_view Text, std::size_t At) {
  if (At >= Text.size()) return false;
  if (Text[At] == '>') return true;
  if (Text[At] != '|') return false;
  const std::size_t next = At + 1;
  return next >= Text.size() || Text[next] == ' ' || Text[next] == '>' || Text[next] == '|';
}

TQuotedLine ReadQuotedLine(std::string_view Text, std::string_view OldQuote) {
  TQuotedLine line;
  const std::string_view bare = WithoutTrailingBlanks(OldQuote);
  if (StartsWith(Text, OldQuote)) {
    line.OldLength = OldQuote.size();
  } else if (StartsWith(Text, bare)) {
    line.OldLength = bare.size();
  } else {
    return line;
  }
  line.Carries = true;
  line.MarksEnd = AfterMarks(Text, line.OldLength);
  for (std::size_t i = line.OldLength; i < line.MarksEnd; ++i) {
    if (Text[i] != ' ') line.Depth += Text[i];
  }
  const std::string_view content = Text.substr(line.MarksEnd);
  line.Empty = WithoutTrailingBlanks(content).empty();
  line.Signature = IsSignatureLine(content);
  return line;
}

bool IsUnquotedLine(std::string_view Text, std::string_view OldQuote) {
  return !StartsWith(Text, WithoutTrailingBlanks(OldQuote)) && !IsQuoteMark(Text, 0);
}

std::string FullQuotePrefix(std::string_view Line, std::size_t HeadLength) {
  return std::string(Line.substr(0, AfterMarks(Line, HeadLength)));
}

std::string ProposedNewQuote(std::string_view OldPrefix, std::string_view MailQuote) {
  std::size_t first = 0;
  while (first < OldPrefix.size() && OldPrefix[first] == ' ') ++first;
  if (!IsQuoteMark(OldPrefix, first)) return std::string(MailQuote);
  std::size_t rest = first + 1;
  while (rest < OldPrefix.size() && OldPrefix[rest] == ' ') ++rest;
  if (rest >= OldPrefix.size()) return std::string(MailQuote);
  std::string proposed(MailQuote);
  // The replacement's own blank separates it from the marks that follow.
  if (!proposed.empty() && !IsMailBlank(proposed.back()) && OldPrefix[first + 1] == ' ') proposed += ' ';
  proposed.append(OldPrefix.substr(rest));
  return proposed;
}

bool IsSignatureLine(std::string_view Content) { return Content == "-- " || Content == "--"; }

bool JoinsWithoutBlank(std::string_view Before, std::string_view After) {
  return Before.size() >= 2 && Before.back() == '-' && IsWordByte(Before[Before.size() - 2]) && !After.empty() &&
         IsWordByte(After.front());
}
