// TMailEditor::ReformatQuoted: quoted paragraphs joined and broken again under a new prefix.
//
// The range is read as text lines; each paragraph is built joined, broken at the view's wrap width by
// the store's own line layout (a scratch store that measures as the text does), and put in place of its
// old lines in one replacement. A paragraph that comes out as it was is left alone. So the cost per
// byte does not depend on the size of the text, and one undo step takes everything back.
#include <algorithm>
#include <string>
#include <vector>

#include "editor/edit_scopes.h"
#include "editor/mail_editor.h"
#include "editor/text_line_reader.h"

namespace {

bool IsBlank(char Ch) { return Ch == ' ' || Ch == '\t'; }

bool AllBlank(const std::string& Text, std::size_t From) {
  return std::all_of(Text.begin() + static_cast<std::ptrdiff_t>(std::min(From, Text.size())), Text.end(), IsBlank);
}

bool StartsWith(const std::string& Text, const std::string& Prefix) {
  return Text.size() >= Prefix.size() && Text.compare(0, Prefix.size(), Prefix) == 0;
}

std::string WithoutTrailingBlanks(const std::string& Text) {
  const std::size_t last = Text.find_last_not_of(" \t");
  return last == std::string::npos ? std::string() : Text.substr(0, last + 1);
}

// An empty line, a blank one, or one holding only the old prefix (mailers drop its trailing blanks)
// separates paragraphs.
bool IsSeparator(const std::string& Text, const std::string& OldQuote) {
  if (StartsWith(Text, OldQuote)) return AllBlank(Text, OldQuote.size());
  const std::string bare = WithoutTrailingBlanks(Text);
  return bare.empty() || bare == WithoutTrailingBlanks(OldQuote);
}

// Breaks paragraphs as a store breaks its lines: a scratch store with the same canvas, metrics, wrap
// width and tabs lays the paragraph out.
class TParagraphBreaker {
 public:
  explicit TParagraphBreaker(TLinesBuffer& Like) {
    FScratch.SetMaxUndoLevels(0);
    FScratch.TakeLayoutOf(Like);
    FCanMeasure = Like.GetCanvas() != nullptr && FScratch.UpdateFontInfo(TLinesBuffer::fiAll);
  }

  // Where Joined (a paragraph beginning with the PrefixLength bytes of its prefix) is broken when every
  // line after a break begins with that prefix again: indices into Joined, ascending. A break is only
  // made after a blank or a hyphen beyond the prefix: a word wider than the line runs on to its end.
  std::vector<Longint> Cuts(const std::string& Joined, Longint PrefixLength) {
    std::vector<Longint> cuts;
    if (!FCanMeasure || static_cast<Longint>(Joined.size()) <= PrefixLength) return cuts;
    FScratch.DeleteText(0, FScratch.Size());
    FScratch.InsertText(Joined.data(), 0, static_cast<Longint>(Joined.size()));
    const std::string prefix = Joined.substr(0, static_cast<std::size_t>(PrefixLength));
    Longint start = 0;
    for (;;) {
      const Longint size = FScratch.Size();
      Longint next = start;
      Longint width = 0;
      Longint count = 0;
      if (!FScratch.NextLine(next, width, count) || next >= size) return cuts;
      Longint cut = next;
      if (cut <= start + PrefixLength || !IsBreakChar(CharAt(cut - 1))) cut = AfterFirstWord(start + PrefixLength);
      if (cut >= size) return cuts;
      // The scratch text holds the prefixes of the lines before; Joined does not.
      cuts.push_back(cut - static_cast<Longint>(cuts.size()) * PrefixLength);
      FScratch.InsertText(prefix.data(), cut, PrefixLength);
      start = cut;
    }
  }

 private:
  static bool IsBreakChar(char Ch) { return Ch == ' ' || Ch == '-'; }
  char CharAt(Longint Pos) { return *FScratch.GetCharPtr(Pos); }
  // Past the first word from Pos and the blanks after it.
  Longint AfterFirstWord(Longint Pos) {
    const Longint size = FScratch.Size();
    while (Pos < size && IsBlank(CharAt(Pos))) ++Pos;
    while (Pos < size && !IsBlank(CharAt(Pos))) ++Pos;
    while (Pos < size && CharAt(Pos) == ' ') ++Pos;
    return Pos;
  }

  TEditStream FScratch;
  bool FCanMeasure = false;
};

// One paragraph as it is re-formatted: its lines joined (with the positions their parts had in the
// text), the changes that make the new text out of the old one, in order.
class TParagraph {
 public:
  TParagraph(const std::string& Prefix, const std::string& LineBreak) : FPrefix(Prefix), FBreak(LineBreak) {}

  // The first line's text from OldStart: its old prefix (OldPrefixLength bytes, replaced by the new
  // prefix) and its content.
  void Begin(Longint OldStart, Longint OldPrefixLength, const std::string& Content) {
    FFirst = OldStart;
    FFirstLength = OldPrefixLength;
    FJoined = FPrefix;
    AddContent(OldStart + OldPrefixLength, Content);
  }
  // A further line: the text from BreakStart (the end of the line before) to ContentStart (its break
  // and the next line's old prefix) gives way to one blank, or to nothing after a blank.
  void Join(Longint BreakStart, Longint ContentStart, const std::string& Content) {
    const bool blank = !IsBlank(FJoined.back());
    FJoins.push_back(TJoin{BreakStart, ContentStart, static_cast<Longint>(FJoined.size()), blank});
    if (blank) FJoined += ' ';
    AddContent(ContentStart, Content);
  }
  // The paragraph ends at a separator: its trailing blanks go, and the text from the end of its last
  // line to SeparatorEnd (the end of the separator line's text) becomes a line break and Separator.
  void EndAtSeparator(Longint LastTextEnd, Longint SeparatorEnd, const std::string& Separator) {
    Longint trimmed = 0;
    while (!FJoined.empty() && IsBlank(FJoined.back())) {
      FJoined.pop_back();
      ++trimmed;
    }
    FContents.back().Length -= trimmed;
    FEndFrom = LastTextEnd - trimmed;
    FEndTo = SeparatorEnd;
    FEndText = FBreak + Separator;
  }

  // Hands the changes, in order, to Runs (breaking at Cuts, indices into Joined()).
  void Apply(TRunReplacer& Runs, const std::vector<Longint>& Cuts, const std::string& OldPrefix) {
    if (FFirstLength > 0 && OldPrefix != FPrefix) Runs.Replace(FFirst, FFirstLength, FPrefix);
    const std::string lineStart = FBreak + FPrefix;
    std::size_t cut = 0;
    std::size_t content = 0;
    auto insertCutsBefore = [&](Longint JoinedAt) {
      for (; cut < Cuts.size() && Cuts[cut] < JoinedAt; ++cut) {
        while (Cuts[cut] >= FContents[content].Joined + FContents[content].Length) ++content;
        Runs.Replace(FContents[content].Old + (Cuts[cut] - FContents[content].Joined), 0, lineStart);
      }
    };
    for (const TJoin& join : FJoins) {
      insertCutsBefore(join.Joined);
      std::string text;
      if (cut < Cuts.size() && Cuts[cut] == join.Joined) {
        text += lineStart;
        ++cut;
      }
      if (join.Blank) {
        text += ' ';
        if (cut < Cuts.size() && Cuts[cut] == join.Joined + 1) {
          text += lineStart;
          ++cut;
        }
      }
      Runs.Replace(join.OldFrom, join.OldTo - join.OldFrom, text);
    }
    insertCutsBefore(static_cast<Longint>(FJoined.size()));
    if (FEndTo > FEndFrom || !FEndText.empty()) Runs.Replace(FEndFrom, FEndTo - FEndFrom, FEndText);
  }

  const std::string& Joined() const { return FJoined; }

 private:
  struct TJoin {
    Longint OldFrom, OldTo;  // the break and the old prefix that the join replaces
    Longint Joined;          // where in Joined
    bool Blank;
  };
  struct TContent {
    Longint Joined, Old, Length;
  };
  void AddContent(Longint OldStart, const std::string& Content) {
    FContents.push_back(TContent{static_cast<Longint>(FJoined.size()), OldStart, static_cast<Longint>(Content.size())});
    FJoined += Content;
  }

  const std::string& FPrefix;
  const std::string& FBreak;
  std::string FJoined;
  Longint FFirst = 0;
  Longint FFirstLength = 0;
  std::vector<TJoin> FJoins;
  std::vector<TContent> FContents;
  Longint FEndFrom = 0;
  Longint FEndTo = 0;
  std::string FEndText;
};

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
  SeekOffset(start);
  const Longint rangeStart = FCurStart;
  Longint processedEnd = rangeStart;
  TRunReplacer runs(*store);
  {
    const TBusyScope busy(*this, end - start);
    TUndoStepScope step(FLinkUndo, *store);
    TThrottledWork work(*this);
    TParagraphBreaker breaker(*store);
    TTextLineReader reader(*store, rangeStart);
    const std::string noPrefix;
    // Lines are read ahead of the pending run; a run put in place moves them.
    Longint shiftSeen = 0;
    auto readerFollows = [&] {
      reader.Shift(runs.FlushedShift() - shiftSeen);
      shiftSeen = runs.FlushedShift();
    };
    auto old = [&](Longint Pos) { return Pos - shiftSeen; };
    TTextLine line;
    TTextLine next;
    while (reader.Peek(line) && old(line.Start) < end) {
      const Longint from = old(line.Start);
      reader.Consume();
      if (line.Text.empty() && line.PageBreak()) {
        // A page break line stays as it is, with the line break that may follow it.
        if (reader.Peek(next) && next.Text.empty() && !next.Break.empty() && !next.PageBreak()) reader.Consume();
        processedEnd = old(reader.Position());
        continue;
      }
      if (IsSeparator(line.Text, OldQuote)) {
        // An empty line, a blank one or one holding only the old prefix becomes the new prefix.
        if (line.Text != NewQuote) runs.Replace(from, static_cast<Longint>(line.Text.size()), NewQuote);
        readerFollows();
        processedEnd = old(reader.Position());
        continue;
      }
      const bool quoted = StartsWith(line.Text, OldQuote);
      const std::size_t skip = quoted ? OldQuote.size() : 0;
      TParagraph paragraph(quoted ? NewQuote : noPrefix, lineBreak);
      paragraph.Begin(from, static_cast<Longint>(skip), line.Text.substr(skip));
      while (!line.Break.empty() && !line.PageBreak() && reader.Peek(next) && old(next.Start) < end) {
        if (next.Text.empty() && next.PageBreak()) break;
        reader.Consume();
        const Longint lineEnd = old(line.Start) + static_cast<Longint>(line.Text.size());
        if (IsSeparator(next.Text, OldQuote)) {
          paragraph.EndAtSeparator(lineEnd, old(next.Start) + static_cast<Longint>(next.Text.size()), NewQuote);
          line = TTextLine{};
          break;
        }
        const std::size_t nextSkip = StartsWith(next.Text, OldQuote) ? OldQuote.size() : 0;
        paragraph.Join(lineEnd, old(next.Start) + static_cast<Longint>(nextSkip), next.Text.substr(nextSkip));
        line = next;
      }
      if (line.PageBreak() && reader.Peek(next) && next.Text.empty() && !next.Break.empty() && !next.PageBreak()) {
        reader.Consume();
      }
      processedEnd = old(reader.Position());
      paragraph.Apply(runs, breaker.Cuts(paragraph.Joined(), quoted ? static_cast<Longint>(NewQuote.size()) : 0),
                      quoted ? OldQuote : noPrefix);
      readerFollows();
      // A cancel the user confirmed stops at this paragraph's end: the text stays consistent.
      if (!work.Continue(processedEnd - rangeStart)) break;
    }
    runs.Finish();
  }
  ResyncAfterBulkChange(rangeStart);
  // An end inside the re-formatted lines now stands after them.
  const Longint newEnd = std::clamp<Longint>(std::max(end, processedEnd) + runs.FlushedShift(), 0, store->Size());
  if (selected) {
    const TTextPos from = OffsetToTextPos(start);
    SetSelection(from, OffsetToTextPos(newEnd), slStream);
    FAnchor = from;
  }
  MoveCaretToOffset(newEnd, false);
}
