#pragma once
// How a line of mail is quoted, and where its words begin and end: shared by re-formatting quoted
// paragraphs, the quote prefix of a line and quoting a reply. Every test of what separates or joins
// words in mail text lives here.
#include <cstddef>
#include <string>
#include <string_view>

// ---- Quote marks

// True when Text[At] is a quote mark: '>' always, '|' only when a blank, another mark or the line's
// end follows (so "|x|" in a sentence is text).
bool IsQuoteMark(std::string_view Text, std::size_t At);

// A line read against the old quote prefix of a re-formatting.
struct TQuotedLine {
  // The line begins with the old prefix, or with the old prefix without its trailing blanks (mailers
  // write the empty quote line "> " as ">", and ">>" for "> >").
  bool Carries = false;
  // The bytes of the old prefix as it stands on this line.
  std::size_t OldLength = 0;
  // Where the line's own nested marks end (with the one blank after them): its content begins here.
  std::size_t MarksEnd = 0;
  // The nested marks without blanks: lines of one paragraph have the same ("" at the old prefix's
  // own depth; "> >" and ">>" give the same).
  std::string Depth;
  // Nothing but blanks after the marks: an empty quote line.
  bool Empty = false;
  // "-- " (or "--", when a mailer dropped the blank) after the marks: a signature begins.
  bool Signature = false;
};

// Only meaningful with a non-empty OldQuote.
TQuotedLine ReadQuotedLine(std::string_view Text, std::string_view OldQuote);

// A line of the writer's own (an answer, an attribution, a blank line): it neither begins with
// OldQuote (without its trailing blanks) nor with a quote mark.
bool IsUnquotedLine(std::string_view Text, std::string_view OldQuote);

// The whole quote prefix of a line that begins with Head (its leading non-punctuation and
// punctuation, already found): Head, then further quote marks with the blanks between them, then one
// blank. "> > text" with Head ">" gives "> > ".
std::string FullQuotePrefix(std::string_view Line, std::size_t HeadLength);

// The prefix to propose as the replacement for a line's full prefix OldPrefix: MailQuote, followed by
// the marks of OldPrefix after its first one, so that accepting it keeps the depth ("> > " with "| "
// gives "| > ").
std::string ProposedNewQuote(std::string_view OldPrefix, std::string_view MailQuote);

// A signature separator line ("-- " or "--"), as a mail's text has it.
bool IsSignatureLine(std::string_view Content);

// ---- Words

// What separates words.
inline bool IsMailBlank(char Ch) { return Ch == ' ' || Ch == '\t'; }

// Whether a line ending in Before is continued by After without a blank: Before ends with a hyphen
// that joins two words ("self-" + "made"; a URL cut at a hyphen). A dash standing alone (" -") or a
// double hyphen does not join.
bool JoinsWithoutBlank(std::string_view Before, std::string_view After);
