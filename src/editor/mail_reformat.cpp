// TMailEditor::ReformatQuoted: quoted paragraphs joined and broken again under a new prefix.
//
// The range is read as text lines. A paragraph is a run of lines that carry the old prefix with the
// same nested marks; each is built joined, broken at the view's wrap width by the store's own line
// layout (a scratch store that measures as the text does), and changed in place by small replacements
// put in place in runs. Every other line stays as it is. So the cost per byte does not depend on the
// size of the text, bookmarks keep to their words, and one undo step takes everything back.
#include <algorithm>
#include <string>
#include <string_view>
#include <vector>

#include "editor/edit_scopes.h"
#include "editor/mail_editor.h"
#include "editor/mail_quote_line.h"
#include "editor/text_line_reader.h"

namespace {

std::string WithoutTrailingBlanks(std::string_view Text) {
  while (!Text.empty() && IsMailBlank(Text.back())) Text.remove_suffix(1);
  return std::string(Text);
}

std::size_t LeadingBlanks(std::string_view Text) {
  std::size_t n = 0;
  while (n < Text.size() && IsMailBlank(Text[n])) ++n;
  return n;
}

std::size_t TrailingBlanks(std::string_view Text) {
  std::size_t n = 0;
  while (n < Text.size() && IsMailBlank(Text[Text.size() - 1 - n])) ++n;
  return n;
}

// A blank run of a joined paragraph that becomes a line break and the paragraph's prefix: From .. To - 1.
struct TCut {
  Longint From, To;
};

// Breaks paragraphs as a store breaks its lines: a scratch store with the same canvas, metrics, wrap
// width and tabs lays the paragraph out.
class TParagraphBreaker {
 public:
  explicit TParagraphBreaker(TLinesBuffer& Like) {
    FScratch.SetMaxUndoLevels(0);
    FScratch.TakeLayoutOf(Like);
    FCanMeasure = Like.GetCanvas() != nullptr && FScratch.UpdateFontInfo(TLinesBuffer::fiAll);
    if (FCanMeasure) FHyphenStandIn = HyphenStandIn(FScratch);
  }

  // Where Joined (a paragraph beginning with the PrefixLength bytes of its prefix) is broken when every
  // line after a break begins with that prefix again: blank runs of Joined, ascending. Lines break at
  // blanks only, so a word (a hyphenated one, a URL) is never cut; a word wider than the line runs on
  // to its end.
  std::vector<TCut> Cuts(const std::string& Joined, Longint PrefixLength) {
    std::vector<TCut> cuts;
    if (!FCanMeasure || static_cast<Longint>(Joined.size()) <= PrefixLength) return cuts;
    FScratch.DeleteText(0, FScratch.Size());
    FScratch.InsertText(Joined.data(), 0, static_cast<Longint>(Joined.size()));
    const std::string prefix = Joined.substr(0, static_cast<std::size_t>(PrefixLength));
    Longint start = 0;
    // The scratch text holds the prefixes of the lines before in place of their cuts; Joined does not.
    Longint shift = 0;
    for (;;) {
      const Longint size = FScratch.Size();
      Longint next = start;
      Longint width = 0;
      Longint count = 0;
      if (!FScratch.NextLine(next, width, count) || next >= size) {
        // The last line too may end in a hyphen that hangs beyond the width.
        if (CharAt(size - 1) != '-' || Fits(start, size)) return cuts;
        next = size;
      }
      const Longint firstWordEnd = AfterWord(start + PrefixLength);
      Longint to = next;
      while (to > firstWordEnd && !IsMailBlank(CharAt(to - 1))) --to;
      if (to <= firstWordEnd) to = firstWordEnd;
      Longint from = to;
      while (from > firstWordEnd && IsMailBlank(CharAt(from - 1))) --from;
      // The layout lets a hyphen stand beyond the width, as a break of its own; a line ending in
      // one must fit without that.
      while (from > firstWordEnd && CharAt(from - 1) == '-' && !Fits(start, from)) {
        Longint word = from - 1;
        while (word > firstWordEnd && !IsMailBlank(CharAt(word - 1))) --word;
        to = std::max(word, firstWordEnd);
        from = to;
        while (from > firstWordEnd && IsMailBlank(CharAt(from - 1))) --from;
      }
      while (to < size && IsMailBlank(CharAt(to))) ++to;
      if (to >= size) return cuts;
      cuts.push_back(TCut{from - shift, to - shift});
      FScratch.DeleteText(from, to - from);
      FScratch.InsertText(prefix.data(), from, PrefixLength);
      shift += PrefixLength - (to - from);
      start = from;
    }
  }

 private:
  char CharAt(Longint Pos) { return *FScratch.GetCharPtr(Pos); }
  // Whether Start .. End - 1, which ends in a hyphen, fits on one line. The layout lets a hyphen hang
  // beyond the width as it lets blanks, so it is measured as a byte of its width that is no break:
  // laid out with a line end after it, the line then ends there.
  bool Fits(Longint Start, Longint End) {
    FScratch.DeleteText(End - 1, 1);
    FScratch.InsertText(&FHyphenStandIn, End - 1, 1);
    FScratch.InsertText("\n", End, 1);
    Longint next = Start;
    Longint width = 0;
    Longint count = 0;
    FScratch.NextLine(next, width, count);
    FScratch.DeleteText(End - 1, 2);
    FScratch.InsertText("-", End - 1, 1);
    return next == End + 1;
  }
  static char HyphenStandIn(TLinesBuffer& Store) {
    for (const char ch : {'=', '_', '.', 'x'}) {
      if (Store.CharWidth(ch) == Store.CharWidth('-')) return ch;
    }
    return '.';
  }
  // Past the blanks from Pos and the word after them.
  Longint AfterWord(Longint Pos) {
    const Longint size = FScratch.Size();
    while (Pos < size && IsMailBlank(CharAt(Pos))) ++Pos;
    while (Pos < size && !IsMailBlank(CharAt(Pos))) ++Pos;
    return Pos;
  }

  TEditStream FScratch;
  bool FCanMeasure = false;
  char FHyphenStandIn = '.';
};

// One paragraph as it is re-formatted: its lines joined (with the positions their parts had in the
// text), and the changes that make the new text out of the old one, in order.
class TParagraph {
 public:
  explicit TParagraph(const std::string& LineBreak) : FBreak(LineBreak) {}

  // The first line at OldStart: its prefix (OldPrefixLength bytes) gives way to Prefix; Content
  // (without trailing blanks) follows it.
  void Begin(Longint OldStart, Longint OldPrefixLength, const std::string& Prefix, std::string_view Content) {
    FPrefix = Prefix;
    FFirst = OldStart;
    FFirstLength = OldPrefixLength;
    FJoined = Prefix;
    AddContent(OldStart + OldPrefixLength, Content);
  }
  // A further line: the text from BreakStart (the end of the content before) to ContentStart (the
  // trailing blanks, the break, the next line's prefix and leading blanks) gives way to one blank, or
  // to nothing after a hyphen that joins a word.
  void Join(Longint BreakStart, Longint ContentStart, std::string_view Content) {
    const bool blank = !JoinsWithoutBlank(FJoined, Content);
    FJoins.push_back(TJoin{BreakStart, ContentStart, static_cast<Longint>(FJoined.size()), blank});
    if (blank) FJoined += ' ';
    AddContent(ContentStart, Content);
  }
  // The last line's trailing blanks, From .. To - 1, go.
  void End(Longint From, Longint To) {
    FTrailFrom = From;
    FTrailTo = To;
  }

  // Hands the changes, in order, to Runs (breaking at Cuts).
  void Apply(TRunReplacer& Runs, const std::vector<TCut>& Cuts) {
    Runs.Replace(FFirst, FFirstLength, FPrefix);
    const std::string lineStart = FBreak + FPrefix;
    std::size_t cut = 0;
    std::size_t content = 0;
    auto cutsBefore = [&](Longint JoinedAt) {
      for (; cut < Cuts.size() && Cuts[cut].From < JoinedAt; ++cut) {
        while (Cuts[cut].From >= FContents[content].Joined + FContents[content].Length) ++content;
        const TContent& c = FContents[content];
        Runs.Replace(c.Old + (Cuts[cut].From - c.Joined), Cuts[cut].To - Cuts[cut].From, lineStart);
      }
    };
    for (const TJoin& join : FJoins) {
      cutsBefore(join.Joined);
      std::string text;
      if (join.Blank) {
        if (cut < Cuts.size() && Cuts[cut].From == join.Joined) {
          text = lineStart;
          ++cut;
        } else {
          text = " ";
        }
      }
      Runs.Replace(join.OldFrom, join.OldTo - join.OldFrom, text);
    }
    cutsBefore(static_cast<Longint>(FJoined.size()));
    if (FTrailTo > FTrailFrom) Runs.Replace(FTrailFrom, FTrailTo - FTrailFrom, std::string_view());
  }

  const std::string& Joined() const { return FJoined; }
  Longint PrefixLength() const { return static_cast<Longint>(FPrefix.size()); }

 private:
  struct TJoin {
    Longint OldFrom, OldTo;  // the text between two contents that the join replaces
    Longint Joined;          // where in Joined
    bool Blank;
  };
  struct TContent {
    Longint Joined, Old, Length;
  };
  void AddContent(Longint OldStart, std::string_view Content) {
    FContents.push_back(TContent{static_cast<Longint>(FJoined.size()), OldStart, static_cast<Longint>(Content.size())});
    FJoined += Content;
  }

  const std::string& FBreak;
  std::string FPrefix;
  std::string FJoined;
  Longint FFirst = 0;
  Longint FFirstLength = 0;
  std::vector<TJoin> FJoins;
  std::vector<TContent> FContents;
  Longint FTrailFrom = 0;
  Longint FTrailTo = 0;
};

// The start of the text line that holds the byte at Pos (lines end at LF and at form feeds).
Longint TextLineStart(TTextBuffer& Store, Longint Pos) {
  constexpr Longint Chunk = 4096;
  char buffer[Chunk];
  while (Pos > 0) {
    const Longint from = std::max<Longint>(0, Pos - Chunk);
    const Longint count = Store.ReadText(buffer, from, Pos - from);
    for (Longint i = count; i > 0; --i) {
      if (buffer[i - 1] == '\n' || buffer[i - 1] == '\f') return from + i;
    }
    Pos = from;
  }
  return 0;
}

TTextLine TextLineAt(TTextBuffer& Store, Longint Start) {
  TTextLineReader reader(Store, Start);
  TTextLine line;
  reader.Peek(line);
  return line;
}

// Where a re-formatting without a selection begins: the start of the paragraph that holds Pos.
Longint ParagraphStart(TTextBuffer& Store, Longint Pos, const std::string& OldQuote) {
  Longint start = TextLineStart(Store, Pos);
  const TTextLine line = TextLineAt(Store, start);
  const TQuotedLine quoted = ReadQuotedLine(line.Text, OldQuote);
  if (!quoted.Carries || quoted.Empty || quoted.Signature) return start;
  while (start > 0) {
    const Longint before = TextLineStart(Store, start - 1);
    const TTextLine previous = TextLineAt(Store, before);
    if (previous.PageBreak()) break;
    const TQuotedLine q = ReadQuotedLine(previous.Text, OldQuote);
    if (!q.Carries || q.Empty || q.Signature || q.Depth != quoted.Depth) break;
    start = before;
  }
  return start;
}

}  // namespace

void TMailEditor::ReformatQuoted(const std::string& OldQuote, const std::string& NewQuote) {
  if (OldQuote.empty()) throw EUserError("Old Quote String cannot be empty");
  TEditStream* store = EditStore();
  if (store == nullptr || !CanChange()) return;
  const bool selected = FSelMode != slNone;
  const Longint start = selected ? FSelStartOffset : GetCaretOffset();
  // Positions below are those of the text as it was: the runs put in place move what follows them.
  const Longint end = selected ? FSelEndOffset : store->Size();
  const std::string lineBreak = store->LineBreak();
  const Longint rangeStart = selected ? TextLineStart(*store, start) : ParagraphStart(*store, start, OldQuote);
  Longint processedEnd = rangeStart;
  TRunReplacer runs(*store);
  {
    const TBusyScope busy(*this, end - start);
    TUndoStepScope step(FLinkUndo, *store);
    TThrottledWork work(*this);
    TParagraphBreaker breaker(*store);
    TTextLineReader reader(*store, rangeStart);
    // Lines are read ahead of the pending run; a run put in place moves them.
    Longint shiftSeen = 0;
    auto readerFollows = [&] {
      reader.Shift(runs.FlushedShift() - shiftSeen);
      shiftSeen = runs.FlushedShift();
    };
    auto old = [&](Longint Pos) { return Pos - shiftSeen; };
    // A page break line stays as it is, with the line break that may follow its form feed.
    auto consumeAfterPageBreak = [&](const TTextLine& Line) {
      TTextLine next;
      if (Line.PageBreak() && reader.Peek(next) && next.Text.empty() && !next.Break.empty() && !next.PageBreak()) {
        reader.Consume();
      }
    };
    // The new prefix followed by the line's own nested marks, so its depth survives.
    auto newPrefixOf = [&](const TTextLine& Line, const TQuotedLine& Quoted) {
      return NewQuote + Line.Text.substr(Quoted.OldLength, Quoted.MarksEnd - Quoted.OldLength);
    };
    bool seenQuoted = false;
    // The nested marks of a quoted signature whose lines stay as they are; none when empty.
    std::string signatureDepth;
    bool inSignature = false;
    TTextLine line;
    TTextLine next;
    while (reader.Peek(line) && old(line.Start) < end) {
      const Longint from = old(line.Start);
      const bool pageBreakLine = line.Text.empty() && line.PageBreak();
      // Without a selection the range ends at the first of the writer's own lines after the quote.
      if (!selected && !pageBreakLine && IsUnquotedLine(line.Text, OldQuote)) {
        if (seenQuoted) break;
      } else {
        seenQuoted = true;
      }
      reader.Consume();
      const TQuotedLine quoted = ReadQuotedLine(line.Text, OldQuote);
      if (pageBreakLine || !quoted.Carries) {
        inSignature = false;
        consumeAfterPageBreak(line);
        processedEnd = old(reader.Position());
        continue;
      }
      if (quoted.Signature || (inSignature && quoted.Depth == signatureDepth && !quoted.Empty)) {
        // A signature's lines keep their text; only the prefix changes.
        inSignature = true;
        signatureDepth = quoted.Depth;
        runs.Replace(from, static_cast<Longint>(quoted.OldLength), NewQuote);
      } else if (quoted.Empty) {
        // An empty quote line ends a paragraph and keeps its depth, without trailing blanks.
        inSignature = false;
        runs.Replace(from, static_cast<Longint>(line.Text.size()), WithoutTrailingBlanks(newPrefixOf(line, quoted)));
      } else {
        inSignature = false;
        TParagraph paragraph(lineBreak);
        std::string_view content = std::string_view(line.Text).substr(quoted.MarksEnd);
        content.remove_suffix(TrailingBlanks(content));
        paragraph.Begin(from, static_cast<Longint>(quoted.MarksEnd), newPrefixOf(line, quoted), content);
        Longint contentEnd = from + static_cast<Longint>(quoted.MarksEnd + content.size());
        while (!line.Break.empty() && !line.PageBreak() && reader.Peek(next) && old(next.Start) < end) {
          const TQuotedLine q = ReadQuotedLine(next.Text, OldQuote);
          if (!q.Carries || q.Empty || q.Signature || q.Depth != quoted.Depth) break;
          reader.Consume();
          std::string_view nextContent = std::string_view(next.Text).substr(q.MarksEnd);
          const std::size_t lead = LeadingBlanks(nextContent);
          nextContent.remove_prefix(lead);
          nextContent.remove_suffix(TrailingBlanks(nextContent));
          const Longint contentStart = old(next.Start) + static_cast<Longint>(q.MarksEnd + lead);
          paragraph.Join(contentEnd, contentStart, nextContent);
          contentEnd = contentStart + static_cast<Longint>(nextContent.size());
          line = next;
        }
        paragraph.End(contentEnd, old(line.Start) + static_cast<Longint>(line.Text.size()));
        paragraph.Apply(runs, breaker.Cuts(paragraph.Joined(), paragraph.PrefixLength()));
      }
      consumeAfterPageBreak(line);
      processedEnd = old(reader.Position());
      readerFollows();
      // A cancel the user confirmed stops at this paragraph's end: the text stays consistent.
      if (!work.Continue(processedEnd - rangeStart)) break;
    }
    runs.Finish();
  }
  ResyncAfterBulkChange(rangeStart);
  // An end inside the re-formatted lines now stands after them.
  const Longint oldEnd = selected ? std::max(end, processedEnd) : processedEnd;
  const Longint newEnd = std::clamp<Longint>(oldEnd + runs.FlushedShift(), 0, store->Size());
  if (selected) {
    const TTextPos from = OffsetToTextPos(start);
    SetSelection(from, OffsetToTextPos(newEnd), slStream);
    FAnchor = from;
  }
  MoveCaretToOffset(newEnd, false);
}
