#pragma once
// Reading a store's text lines forwards, and applying replacements that follow one another through a
// text in runs. Both serve the editor's bulk operations, which must cost the same per byte whatever the
// size of the text.
#include <algorithm>
#include <cstring>
#include <string>
#include <string_view>
#include <vector>

#include "textstore/edit_stream.h"

// One text line: its bytes without the break, and the break as it stands ("\r\n", "\n", a form feed
// with or without a CR before it, or nothing at the end of the text).
struct TTextLine {
  Longint Start = 0;
  std::string Text;
  std::string Break;
  bool PageBreak() const { return Break.find('\f') != std::string::npos; }
};

// The same without copies: views into the reader's buffer, valid until its next read.
struct TTextLineView {
  Longint Start = 0;
  std::string_view Text;
  std::string_view Break;
};

// Reads a store's text lines forwards through a buffer. After the text just read has been replaced,
// Shift tells the reader how far the rest moved; the bytes it holds beyond are still the text's.
class TTextLineReader {
 public:
  TTextLineReader(TTextBuffer& Store, Longint Pos) : FStore(Store), FBufStart(Pos) {}

  // The next line; false at the end of the text.
  bool Peek(TTextLine& Line) {
    const TTextLine* peeked = Peek();
    if (peeked != nullptr) Line = *peeked;
    return peeked != nullptr;
  }
  // The same without a copy: the line lives until the next Consume; nullptr at the end of the text.
  const TTextLine* Peek() {
    if (FHavePeeked) return &FPeeked;
    std::size_t textEnd = 0;
    std::size_t end = 0;
    if (!Scan(textEnd, end)) return nullptr;
    FPeeked.Start = FBufStart + static_cast<Longint>(FIndex);
    FPeeked.Text.assign(FBuffer.data() + FIndex, textEnd - FIndex);
    FPeeked.Break.assign(FBuffer.data() + textEnd, end - textEnd);
    FPeekedEnd = end;
    FHavePeeked = true;
    return &FPeeked;
  }
  // Reads the next line as views that live until the next read; false at the end of the text. Not
  // to be mixed with Peek.
  bool Next(TTextLineView& Line) {
    std::size_t textEnd = 0;
    std::size_t end = 0;
    if (!Scan(textEnd, end)) return false;
    Line.Start = FBufStart + static_cast<Longint>(FIndex);
    Line.Text = std::string_view(FBuffer.data() + FIndex, textEnd - FIndex);
    Line.Break = std::string_view(FBuffer.data() + textEnd, end - textEnd);
    FIndex = end;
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
  // Finds the line at FIndex: its text ends at TextEnd, its break at End (indices into the buffer).
  bool Scan(std::size_t& TextEnd, std::size_t& End) {
    std::size_t end = FIndex;
    for (;;) {
      end = LineEndFrom(end);
      if (end < FBuffer.size() || !Refill(end)) break;
    }
    if (end == FIndex && end >= FBuffer.size()) return false;
    TextEnd = end;
    if (end < FBuffer.size()) {
      if (TextEnd > FIndex && FBuffer[TextEnd - 1] == '\r') --TextEnd;
      ++end;
    }
    End = end;
    return true;
  }
  // The first LF or form feed at or after From in the buffer, or the buffer's size.
  std::size_t LineEndFrom(std::size_t From) const {
    const char* begin = FBuffer.data() + From;
    const std::size_t count = FBuffer.size() - From;
    const void* lf = std::memchr(begin, '\n', count);
    const std::size_t lfAt = lf != nullptr ? static_cast<std::size_t>(static_cast<const char*>(lf) - begin) : count;
    const void* ff = std::memchr(begin, '\f', lfAt);
    return From + (ff != nullptr ? static_cast<std::size_t>(static_cast<const char*>(ff) - begin) : lfAt);
  }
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

// Whether a bookmark of Store lies in From .. To (both included).
bool HasBookmarkIn(const TTextBuffer& Store, Longint From, Longint To);

// Replacements of Count bytes at Pos by Text, each after the one before (positions of the text as it was
// when the replacer started), put in place run by run: the text between the replacements of a run and
// the replacements go in place of the run by one deletion and one insertion, so the text keeps few
// pieces however many replacements there are. The insertion is one piece over a run of replacements
// (replacement_run.h) that keeps the bytes between them where they lie, when those bytes lie in the
// opened file or older runs and are long enough to be worth it; else the run's bytes are copied. A run
// ends before an unchanged stretch that holds a bookmark, so the bookmark keeps its place as with one
// replacement at a time. The caller links the undo records.
class TRunReplacer {
 public:
  explicit TRunReplacer(TEditStream& Store) : FStore(Store) {}
  // Streamed: the caller hands over the whole old text from Pos on, in order, the bytes that stay
  // through Keep and the replaced ones through Replace, so that long unchanged stretches end runs.
  TRunReplacer(TEditStream& Store, Longint Pos) : FStore(Store), FStreamed(true), FStreamPos(Pos) {}
  TRunReplacer(const TRunReplacer&) = delete;
  TRunReplacer& operator=(const TRunReplacer&) = delete;

  void Replace(Longint Pos, Longint Count, std::string_view Text);
  // Streamed only: old text that stays.
  void Keep(std::string_view Text);
  // Puts the pending run in place.
  void Flush();
  // Puts the pending run in place with its last replacement on its own: the store extends its newest
  // undo record when text is typed inside the range that record inserted, and that range should be no
  // wider than one replacement.
  void Finish();
  // How far the runs put in place so far moved the text after them: a position of the old text beyond
  // the pending run plus this is a position of the text as it is.
  Longint FlushedShift() const { return FFlushed; }
  // After Flush or Finish: where the text after the last replacement now begins (0 when none was made).
  Longint LastEnd() const { return FLastEnd; }

 private:
  // The old text a run may span: runs over kept bytes cost 16 bytes per replacement, so they can be
  // long; a copied run of this size is still one quick insertion.
  static constexpr Longint MaxRun = 1024 * 1024;
  // One replacement of the pending run: old-text position and count, its bytes in FTexts.
  struct TCut {
    Longint Pos;
    Longint Count;
    std::size_t TextPos;
    std::size_t TextLength;
  };
  // Puts the pending run (at text position At, Removed bytes) in place; the result is how far it moved
  // the text after it.
  Longint PutInPlace(Longint At, Longint Removed);
  // The run as a piece over its kept bytes; nullptr when they cannot be kept where they lie.
  std::unique_ptr<TStreamSegment> RunPiece(Longint At, Longint Removed);
  // The run's bytes, read where they stand (the run is not in place yet) with the replacements made.
  std::string RunBytes(Longint At);
  std::string_view TextOf(const TCut& Cut) const { return std::string_view(FTexts).substr(Cut.TextPos, Cut.TextLength); }

  TEditStream& FStore;
  Longint FFlushed = 0;
  Longint FRunStart = -1;  // old-text positions of the pending run
  Longint FRunEnd = 0;
  std::vector<TCut> FCuts;
  std::string FTexts;
  Longint FLastEnd = 0;
  bool FStreamed = false;
  Longint FStreamPos = 0;  // streamed: the old position of the next byte handed over
};
