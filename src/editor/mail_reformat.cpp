// TMailEditor::ReformatQuoted: quoted paragraphs joined and broken again under a new prefix.
//
// The range is read as text lines; each paragraph is built joined, broken at the view's wrap width by
// the store's own line layout (a scratch store that measures as the text does), and put in place of its
// old lines in one replacement. A paragraph that comes out as it was is left alone. So the cost per
// byte does not depend on the size of the text, and one undo step takes everything back.
#include <algorithm>
#include <string>

#include "editor/edit_scopes.h"
#include "editor/mail_editor.h"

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

// One text line: its bytes without the break, and the break as it stands ("\r\n", "\n", a form feed
// with or without a CR before it, or nothing at the end of the text).
struct TTextLine {
  Longint Start = 0;
  std::string Text;
  std::string Break;
  bool PageBreak() const { return Break.find('\f') != std::string::npos; }
};

// Reads a store's text lines forwards through a buffer. After the text just read has been replaced,
// Shift tells the reader how far the rest moved; the bytes it holds beyond are still the text's.
class TLineReader {
 public:
  TLineReader(TTextBuffer& Store, Longint Pos) : FStore(Store), FBufStart(Pos) {}

  // The next line; false at the end of the text.
  bool Peek(TTextLine& Line) {
    if (FHavePeeked) {
      Line = FPeeked;
      return true;
    }
    std::size_t end = FIndex;
    for (;;) {
      while (end < FBuffer.size() && FBuffer[end] != '\n' && FBuffer[end] != '\f') ++end;
      if (end < FBuffer.size() || !Refill(end)) break;
    }
    if (end == FIndex && end >= FBuffer.size()) return false;
    FPeeked.Start = FBufStart + static_cast<Longint>(FIndex);
    std::size_t textEnd = end;
    if (end < FBuffer.size()) {
      if (textEnd > FIndex && FBuffer[textEnd - 1] == '\r') --textEnd;
      FPeeked.Break.assign(FBuffer.data() + textEnd, end + 1 - textEnd);
    } else {
      FPeeked.Break.clear();
    }
    FPeeked.Text.assign(FBuffer.data() + FIndex, textEnd - FIndex);
    FPeekedEnd = end < FBuffer.size() ? end + 1 : end;
    FHavePeeked = true;
    Line = FPeeked;
    return true;
  }
  void Consume() {
    FIndex = FPeekedEnd;
    FHavePeeked = false;
  }
  // The store position of the next unread byte.
  Longint Position() const { return FBufStart + static_cast<Longint>(FIndex); }
  void Shift(Longint Delta) {
    FBufStart += Delta;
    if (FHavePeeked) FPeeked.Start += Delta;
  }

 private:
  // Appends the next chunk (dropping what was read); false at the end of the text. Scan keeps its
  // place in the buffer.
  bool Refill(std::size_t& Scan) {
    if (FIndex > 0) {
      FBuffer.erase(0, FIndex);
      FBufStart += static_cast<Longint>(FIndex);
      Scan -= FIndex;
      FIndex = 0;
    }
    const Longint from = FBufStart + static_cast<Longint>(FBuffer.size());
    const Longint count = std::min<Longint>(Chunk, FStore.Size() - from);
    if (count <= 0) return false;
    const std::size_t old = FBuffer.size();
    FBuffer.resize(old + static_cast<std::size_t>(count));
    FBuffer.resize(old + static_cast<std::size_t>(FStore.ReadText(FBuffer.data() + old, from, count)));
    return FBuffer.size() > old;
  }

  static constexpr Longint Chunk = 16 * 1024;
  TTextBuffer& FStore;
  std::string FBuffer;
  std::size_t FIndex = 0;
  Longint FBufStart;
  TTextLine FPeeked;
  std::size_t FPeekedEnd = 0;
  bool FHavePeeked = false;
};

// Breaks paragraphs as a store breaks its lines: a scratch store with the same canvas, metrics, wrap
// width and tabs lays the paragraph out.
class TParagraphBreaker {
 public:
  explicit TParagraphBreaker(TLinesBuffer& Like) {
    FScratch.SetMaxUndoLevels(0);
    FScratch.SetCanvas(Like.GetCanvas());
    FScratch.SetMode(Like.GetMode());
    FScratch.MaxWidth = Like.MaxWidth;
    FScratch.TabCount = Like.TabCount;
    for (int i = 0; i < std::clamp(Like.TabCount, 0, TLinesBuffer::MaxTabStops); ++i) {
      FScratch.SetTabStop(i, Like.GetTabStop(i));
    }
    FCanMeasure = Like.GetCanvas() != nullptr && FScratch.UpdateFontInfo(TLinesBuffer::fiAll);
  }

  // Appends Prefix + Content to Out, broken where the layout wraps it; every line after a break begins
  // with Prefix again and the lines are separated by Break. A break is only made after a blank or a
  // hyphen beyond the prefix: a word wider than the line runs on to its end.
  void Append(const std::string& Prefix, const std::string& Content, const std::string& Break, std::string& Out) {
    if (!FCanMeasure || Content.empty()) {
      Out += Prefix;
      Out += Content;
      return;
    }
    FScratch.DeleteText(0, FScratch.Size());
    const std::string text = Prefix + Content;
    FScratch.InsertText(text.data(), 0, static_cast<Longint>(text.size()));
    const auto prefixLength = static_cast<Longint>(Prefix.size());
    Longint start = 0;
    for (;;) {
      const Longint size = FScratch.Size();
      Longint next = start;
      Longint width = 0;
      Longint count = 0;
      const bool wrapped = FScratch.NextLine(next, width, count) && next < size;
      Longint cut = next;
      if (wrapped && (cut <= start + prefixLength || !IsBreakChar(CharAt(cut - 1)))) cut = AfterFirstWord(start + prefixLength);
      if (!wrapped || cut >= size) {
        AppendRange(start, size - start, Out);
        return;
      }
      AppendRange(start, cut - start, Out);
      Out += Break;
      FScratch.InsertText(Prefix.data(), cut, prefixLength);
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
  void AppendRange(Longint From, Longint Count, std::string& Out) {
    const std::size_t old = Out.size();
    Out.resize(old + static_cast<std::size_t>(Count));
    FScratch.ReadText(Out.data() + old, From, Count);
  }

  TEditStream FScratch;
  bool FCanMeasure = false;
};

}  // namespace

void TMailEditor::ReformatQuoted(const std::string& OldQuote, const std::string& NewQuote) {
  if (OldQuote.empty()) throw EUserError("Old Quote String cannot be empty");
  TEditStream* store = EditStore();
  if (store == nullptr || !CanChange()) return;
  const bool selected = FSelMode != slNone;
  const Longint start = selected ? FSelStartOffset : GetCaretOffset();
  Longint end = selected ? FSelEndOffset : store->Size();
  const std::string lineBreak = store->LineBreak();
  SeekOffset(start);
  const Longint rangeStart = FCurStart;
  {
    const TBusyScope busy(*this, end - start);
    TUndoStepScope step(FLinkUndo, *store);
    TThrottledWork work(*this);
    TParagraphBreaker breaker(*store);
    TLineReader reader(*store, rangeStart);
    TTextLine line;
    std::string out;
    // Puts Out in place of the text from From up to the reader's position; the range end follows.
    auto replace = [&](Longint From) {
      const Longint to = reader.Position();
      const Longint delta = static_cast<Longint>(out.size()) - (to - From);
      if (delta != 0 || TextOfRange(From, to - From) != out) {
        store->DeleteText(From, to - From);
        store->InsertText(out.data(), From, static_cast<Longint>(out.size()));
        reader.Shift(delta);
        // An end inside the replaced lines now stands after them.
        if (end >= to) {
          end += delta;
        } else if (end > From) {
          end = From + static_cast<Longint>(out.size());
        }
      }
      out.clear();
      work.Continue(reader.Position() - rangeStart);
    };
    while (reader.Peek(line) && line.Start < end) {
      const Longint from = line.Start;
      reader.Consume();
      const bool quoted = StartsWith(line.Text, OldQuote);
      if (line.Text.empty() && line.PageBreak()) {
        // A page break line stays as it is, with the line break that may follow it.
        TTextLine after;
        if (reader.Peek(after) && after.Text.empty() && !after.Break.empty() && !after.PageBreak()) reader.Consume();
        continue;
      }
      if (IsSeparator(line.Text, OldQuote)) {
        out = NewQuote + line.Break;
        replace(from);
        continue;
      }
      const std::string prefix = quoted ? NewQuote : std::string();
      std::string content = quoted ? line.Text.substr(OldQuote.size()) : line.Text;
      std::string terminator = line.Break;
      bool separated = false;
      TTextLine next;
      while (!line.Break.empty() && !line.PageBreak() && reader.Peek(next) && next.Start < end) {
        if (next.Text.empty() && next.PageBreak()) break;
        const bool nextQuoted = StartsWith(next.Text, OldQuote);
        const std::size_t skip = nextQuoted ? OldQuote.size() : 0;
        reader.Consume();
        if (IsSeparator(next.Text, OldQuote)) {
          // The paragraph ends; the separator becomes a line holding the new prefix.
          while (!content.empty() && IsBlank(content.back())) content.pop_back();
          terminator = lineBreak + NewQuote + next.Break;
          separated = true;
          break;
        }
        if (!IsBlank(content.back())) content += ' ';
        content.append(next.Text, skip, std::string::npos);
        line = next;
        terminator = line.Break;
      }
      breaker.Append(prefix, content, lineBreak, out);
      out += terminator;
      if (!separated && line.PageBreak()) {
        TTextLine after;
        if (reader.Peek(after) && after.Text.empty() && !after.Break.empty() && !after.PageBreak()) {
          reader.Consume();
          out += after.Break;
        }
      }
      replace(from);
    }
  }
  ResyncAfterBulkChange(rangeStart);
  end = std::clamp<Longint>(end, 0, store->Size());
  if (selected) {
    const TTextPos from = OffsetToTextPos(start);
    SetSelection(from, OffsetToTextPos(end), slStream);
    FAnchor = from;
  }
  MoveCaretToOffset(end, false);
}
