// TTextViewer: text out of the store - the selection's length and text, stream and column blocks in
// global memory blocks, the clipboard copy, short strings for dialogs, and saving the whole text or the
// selection to a file.
#include <algorithm>
#include <cstddef>
#include <cstring>
#include <string>
#include <utility>
#include <vector>

#include "platform/clipboard.h"
#include "platform/replacing_file.h"
#include "view/busy_scope.h"
#include "view/text_viewer.h"

namespace {

constexpr int kMaxShortText = 255;

// Collects output in a buffer, so that a save of many short lines makes few system calls. Lines are
// read from the store one by one: the line just laid out lies in the store's current window.
class TBufferedOutput {
 public:
  TBufferedOutput(TStream& Dest, TTextBuffer& Store, std::string LineBreak)
      : FDest(Dest), FStore(Store), FLineBreak(std::move(LineBreak)), FBuffer(kCapacity) {}

  // Bytes written so far: the file position of the next byte.
  Longint Position() const { return FWritten + static_cast<Longint>(FFill); }

  void PutByte(char Ch) {
    if (FFill == FBuffer.size()) Flush();
    FBuffer[FFill++] = Ch;
  }

  void PutText(const std::string& Text) {
    for (const char ch : Text) PutByte(ch);
  }

  void PutLineBreak() {
    if (FBuffer.size() - FFill < FLineBreak.size()) Flush();
    for (const char ch : FLineBreak) FBuffer[FFill++] = ch;
  }

  // Count bytes of the store from Pos.
  void CopyText(Longint Pos, Longint Count) {
    while (Count > 0) {
      if (FFill == FBuffer.size()) Flush();
      const Longint room = static_cast<Longint>(FBuffer.size() - FFill);
      const Longint n = FStore.ReadText(FBuffer.data() + FFill, Pos, std::min(Count, room));
      if (n <= 0) throw EReadError("Stream read error");
      FFill += static_cast<size_t>(n);
      Pos += n;
      Count -= n;
    }
  }

  void Flush() {
    if (FFill == 0) return;
    FDest.WriteBuffer(FBuffer.data(), static_cast<Longint>(FFill));
    FWritten += static_cast<Longint>(FFill);
    FFill = 0;
  }

 private:
  static constexpr size_t kCapacity = size_t{1} << 20;

  TStream& FDest;
  TTextBuffer& FStore;
  const std::string FLineBreak;
  std::vector<char> FBuffer;
  size_t FFill = 0;
  Longint FWritten = 0;
};

// A cached text offset of the viewer and where it goes in the saved file (moved at most once).
struct TOffsetMove {
  Longint* Field;
  Longint Before;
  Longint After;
  bool Moved;
};

// The store's bookmarks on their way into the saved file: walked in the order of their positions
// while the lines are written.
class TBookmarkMoves {
 public:
  explicit TBookmarkMoves(const std::vector<Longint>& Positions) : FMoved(Positions) {
    for (std::size_t i = 0; i < Positions.size(); ++i) {
      if (Positions[i] >= 0) FOrder.push_back(i);
    }
    std::sort(FOrder.begin(), FOrder.end(), [&](std::size_t A, std::size_t B) { return Positions[A] < Positions[B]; });
    FOld = Positions;
  }

  // The line Start .. Start + Count (its own break, if any, up to Next) is written at file position
  // Written, ended by a break of BreakLength bytes. Bookmarks on the line go along; those inside its
  // break go to the same byte of the written break, or its last one. A bookmark at Next belongs to the
  // next line; at the end of the text (Last) to this one.
  void Line(Longint Start, Longint Count, Longint Next, Longint Written, Longint BreakLength, bool Last) {
    while (FNext < FOrder.size()) {
      const std::size_t handle = FOrder[FNext];
      const Longint pos = FOld[handle];
      if (pos >= Next && !(Last && pos <= Start + Count)) return;
      const Longint inLine = pos - Start;
      const Longint inBreak = std::min(inLine - Count, std::max<Longint>(0, BreakLength - 1));
      FMoved[handle] = Written + (inLine <= Count ? inLine : Count + inBreak);
      ++FNext;
    }
  }
  // Bookmarks past every line (none in a consistent store) go to the end of the file.
  void Rest(Longint FileSize) {
    for (; FNext < FOrder.size(); ++FNext) FMoved[FOrder[FNext]] = FileSize;
  }
  std::vector<Longint>& Moved() { return FMoved; }

 private:
  std::vector<Longint> FOld;
  std::vector<Longint> FMoved;
  std::vector<std::size_t> FOrder;
  std::size_t FNext = 0;
};

// A wrap width in force while a line is laid out, the store's own back afterwards.
class TWidthScope {
 public:
  TWidthScope(TLinesBuffer& Store, Longint Width) : FStore(Store), FOld(Store.MaxWidth) { Store.MaxWidth = Width; }
  ~TWidthScope() { FStore.MaxWidth = FOld; }
  TWidthScope(const TWidthScope&) = delete;
  TWidthScope& operator=(const TWidthScope&) = delete;

 private:
  TLinesBuffer& FStore;
  Longint FOld;
};

}  // namespace

// ---------------------------------------------------------------------------------------------------
// The selection as text

void TTextViewer::ForEachColumnRow(const TColumnRowSink& Row) {
  if (!FTextStore) return;
  SeekLine(FSelStart.Line, false);
  for (Longint line = FSelStart.Line; line <= FSelEnd.Line; ++line) {
    // Both edges are measured along the text from the line's start and stop at a line break, so on a
    // soft-wrapped line the slice may take in characters shown on the next display line.
    Longint from = FCurStart;
    Longint to = FCurStart;
    Longint width = 0;
    FTextStore->AdvanceToWidth(from, FSelStartX, width);
    FTextStore->AdvanceToWidth(to, FSelEndX, width);
    Longint count = to - from;
    if (count < 0 || count > FCurLength) count = 0;
    if (!Row(from, count)) return;
    if (line < FSelEnd.Line && !LineCursorNext()) return;
  }
}

Longint TTextViewer::ColumnTextLength() {
  if (!FTextStore) return 0;
  const auto breakLength = static_cast<Longint>(FTextStore->LineBreak().size());
  Longint total = 0;
  ForEachColumnRow([&](Longint, Longint Count) {
    total += Count + breakLength;
    return true;
  });
  return total;
}

void TTextViewer::CarryLayoutPast(Longint Offset) {
  while (!FLayoutDone && FLayoutPos <= Offset) {
    const Longint pos = FLayoutPos;
    const Longint line = FLayoutLine;
    LayoutStep();
    if (FLayoutPos == pos && FLayoutLine == line) break;  // no slice ran (a drag, or re-entered)
  }
}

Longint TTextViewer::GetSelLength() {
  if (FSelMode != slColumn) return FSelEndOffset - FSelStartOffset;
  // The rows' line numbers are exact once the layout has passed the block.
  CarryLayoutPast(FSelEndOffset);
  return ColumnTextLength();
}

void TTextViewer::CopySelectionTo(TGlobalBlock& Memory) {
  if (FTextStore) FTextStore->CopyToHandle(Memory, FSelStartOffset, GetSelLength());
}

Longint TTextViewer::CopyColumnBlockTo(TGlobalBlock& Memory) {
  if (FSelMode != slColumn) throw EInternalError("Not in Column Selection Mode");
  TGlobalBlockLock lock(Memory);
  char* data = lock.Data();
  if (data == nullptr) return 0;
  const Longint size = Memory.Size();
  // Rows are joined as the text's own lines are, so a copy pasted elsewhere keeps its convention.
  const std::string& lineBreak = FTextStore->LineBreak();
  const auto breakLength = static_cast<Longint>(lineBreak.size());
  Longint total = 0;
  ForEachColumnRow([&](Longint From, Longint Count) {
    if (total + Count + breakLength > size) return false;
    if (Count > 0) total += FTextStore->ReadText(data + total, From, Count);
    std::memcpy(data + total, lineBreak.data(), lineBreak.size());
    total += breakLength;
    return true;
  });
  return total;
}

bool TTextViewer::HasSelectedText() const {
  if (FSelMode == slNone) return false;
  return FSelMode == slColumn || FSelEndOffset > FSelStartOffset;
}

void TTextViewer::CopyToClipboard() {
  if (!HasSelectedText()) {
    // Nothing to copy: the clipboard keeps what it holds.
    Beep();
    return;
  }
  TClipboard& clipboard = Clipboard();
  TClipboardOpening opening(clipboard);
  const Longint size = GetSelLength() + 1;
  TGlobalBlock text(size);
  TGlobalBlock column;
  {
    TBusyScope busy(*this, size);
    if (FSelMode == slColumn) {
      CopyColumnBlockTo(text);
      column = TGlobalBlock(size);
      TGlobalBlockLock from(text);
      TGlobalBlockLock to(column);
      std::memcpy(to.Data(), from.Data(), static_cast<size_t>(size));
    } else {
      CopySelectionTo(text);
    }
  }
  // The blocks are complete before the clipboard changes, so a failure above leaves it as it was.
  const bool utf8 = FTextStore != nullptr && FTextStore->GetEncoding() == teUtf8;
  clipboard.Clear();
  clipboard.SetAsHandle(utf8 ? CF_UTF8TEXT : CF_TEXT, std::move(text));
  if (!column.IsEmpty()) clipboard.SetAsHandle(utf8 ? FColumnFormatUtf8 : FColumnFormat, std::move(column));
}

// ---------------------------------------------------------------------------------------------------
// Short strings

std::string TTextViewer::GetWordAtCaret() {
  TTextPos start;
  TTextPos end;
  WordStart(start, TTextPos{FCaretCol, FCaretLine});
  WordEnd(end, start);
  const Longint from = PosToOffset(start);
  Longint count = std::min<Longint>(PosToOffset(end) - from, kMaxShortText);
  if (count <= 0 || !FTextStore) return FSearchText;
  // Cut to the limit, a word keeps whole characters.
  if (count == kMaxShortText) count = CharStartAt(*FTextStore, from + count) - from;
  std::string word;
  FTextStore->ReadString(word, from, static_cast<int>(count));
  return word;
}

std::string TTextViewer::GetSelText() {
  if (FSelMode == slNone || !FTextStore) return {};
  std::string text;
  if (FSelMode == slColumn) {
    ForEachColumnRow([&](Longint From, Longint Count) {
      std::string slice;
      FTextStore->ReadString(slice, From, static_cast<int>(std::min<Longint>(Count, kMaxShortText)));
      text += slice;
      text += FTextStore->LineBreak();
      return text.size() < static_cast<size_t>(kMaxShortText);
    });
    if (text.size() > static_cast<size_t>(kMaxShortText)) text.resize(kMaxShortText);
    return text;
  }
  FTextStore->ReadString(text, FSelStartOffset,
                         static_cast<int>(std::clamp<Longint>(GetSelLength(), 0, kMaxShortText)));
  return text;
}

std::string TTextViewer::GetLineText(Longint Line, Longint Col, Longint Len) {
  if (!FTextStore) return {};
  SeekLine(Line, false);
  const Longint col = std::clamp<Longint>(Col, 0, FCurLength);
  std::string text;
  FTextStore->ReadString(text, FCurStart + col, static_cast<int>(std::clamp<Longint>(Len, 0, kMaxShortText)));
  return text;
}

// ---------------------------------------------------------------------------------------------------
// Saving

void TTextViewer::WriteToStream(TStream& Stream) {
  if (FTextStore) FTextStore->CopyToStream(Stream, 0, GetTextSize());
}

void TTextViewer::SaveToFile(const std::string& FileName) {
  JoinLayoutWorkers();
  TSaveMode mode = SaveMode;
  if (OnSaveModePrompt) {
    OnSaveModePrompt(*this, mode);
  } else if (mode == smPrompt) {
    mode = smLineBreaks;
  }
  if (mode == smParagraph) {
    TLinesViewer::SaveToFile(FileName);
    return;
  }
  SaveWithLineBreaks(FileName, mode == smFlowed);
}

void TTextViewer::SaveWithLineBreaks(const std::string& FileName, bool Flowed) {
  TBusyScope busy(*this, GetTextSize());
  TReplacingFile file(FileName);
  WriteWithLineBreaks(file, FileName, Flowed);
  file.Commit();
}

std::string TTextViewer::ContinuationPrefix(Longint) { return {}; }
bool TTextViewer::HasContinuationPrefixes() const { return false; }

Longint TTextViewer::LayoutWidth(const std::string& Text) {
  if (Text.empty() || !FTextStore->UpdateFontInfo(TLinesBuffer::fiAll)) return 0;
  Longint width = 0;
  for (const char ch : Text) width += FTextStore->CharWidth(ch);
  // Display pixels to the units lines are laid out in (those of the printer in its wrap modes).
  return width * FTextStore->ActualCharWidth() / std::max(1, FTextStore->AverageCharWidth());
}

void TTextViewer::WriteWithLineBreaks(TStream& Stream, const std::string& FileName, bool Flowed) {
  if (!FTextStore) return;
  const Longint size = GetTextSize();
  // Every break written is the text's own convention.
  TBufferedOutput out(Stream, *FTextStore, FTextStore->LineBreak());

  // While FSaving the cached offsets follow the text into the file. They are moved only once the file
  // is complete: painting during the save still reads the old text.
  TOffsetMove moves[] = {{&FCurPrev, FCurPrev, 0, false},         {&FCurStart, FCurStart, 0, false},
                         {&FCurNext, FCurNext, 0, false},         {&FLayoutPos, FLayoutPos, 0, false},
                         {&FCaretLineStart, FCaretLineStart, 0, false}, {&FTopLineStart, FTopLineStart, 0, false},
                         {&FSelStartLineStart, FSelStartLineStart, 0, false},
                         {&FSelEndLineStart, FSelEndLineStart, 0, false}};
  Longint selStart = FSelStartOffset;
  Longint selEnd = FSelEndOffset;
  TBookmarkMoves bookmarks(FTextStore->BookmarkPositions());
  const auto breakLength = static_cast<Longint>(FTextStore->LineBreak().size());

  bool cancelled = false;
  Longint pos = 0;
  int lines = 0;
  // The text line's prefix as the text has it, as it is written (flowed: its quote depth in '>'), and
  // the layout width of the lines its soft breaks begin.
  std::string prefix;
  std::string written;
  Longint prefixWidth = 0;
  // The display line continues the text line; joined: on the same written line (flowed, after a
  // break inside a word).
  bool continued = false;
  bool joined = false;
  // The start of the current text line, and whether its prefix is known yet: found when flowed needs
  // it at once, else only once the line wraps (most lines do not, and saving must stay fast).
  Longint textLineStart = 0;
  bool prefixKnown = false;
  const Longint fullWidth = FTextStore->MaxWidth;
  const bool prefixes = Flowed || (fullWidth > 0 && HasContinuationPrefixes());
  for (;;) {
    const Longint start = pos;
    Longint width = 0;
    Longint count = 0;
    // Plain text (no prefixes to repeat) asks nothing here.
    if (prefixes) {
      if (!continued) {
        textLineStart = start;
        prefixKnown = false;
      }
      if (!prefixKnown && (Flowed || continued)) {
        prefixKnown = true;
        prefix = ContinuationPrefix(textLineStart);
        written = Flowed ? FlowedQuotePrefix(prefix) : prefix;
        prefixWidth = LayoutWidth(written);
        // A prefix that leaves too little room for text is not repeated.
        if (fullWidth > 0 && prefixWidth * 2 > fullWidth) prefix.clear(), written.clear();
      } else if (!prefixKnown) {
        prefix.clear();
        written.clear();
      }
    }
    const bool prefixed = continued && !joined && !written.empty();
    if (prefixed) {
      const TWidthScope narrower(*FTextStore, fullWidth - prefixWidth);
      FTextStore->NextLine(pos, width, count);
    } else {
      FTextStore->NextLine(pos, width, count);
    }
    const bool softBreak = pos == start + count && pos < size && count > 0;
    // The bytes of the text the written line leaves out: a first line's own prefix when flowed writes
    // another in its place, and trailing blanks before a flowed hard break.
    Longint skip = 0;
    if (Flowed && !continued && !prefix.empty()) skip = static_cast<Longint>(prefix.size());
    Longint keep = count - skip;
    const bool flowedBreak = Flowed && softBreak && keep > 0 && IsBlankAt(start + count - 1);
    if (Flowed && !softBreak) keep = FlowedHardLineLength(start + skip, keep);
    const Longint lineWritten = out.Position();
    if (prefixed || (Flowed && !continued)) out.PutText(written);
    if (Flowed && !continued && written.empty() && NeedsSpaceStuffing(start, count)) out.PutByte(' ');
    if (FSaving) {
      // Line starts keep the prefix on their line; positions in the text move past it.
      const Longint at = out.Position();
      for (TOffsetMove& move : moves) {
        if (!move.Moved && move.Before == start) {
          move.After = lineWritten;
          move.Moved = true;
        }
      }
      auto moved = [&](Longint Offset) { return at + std::clamp<Longint>(Offset - start - skip, 0, keep); };
      if (FSelStartOffset >= start && FSelStartOffset <= start + count) selStart = moved(FSelStartOffset);
      if (FSelEndOffset >= start && FSelEndOffset <= start + count) selEnd = moved(FSelEndOffset);
      const bool formFeedLine = count == 0 && FTextStore->IsPageBreak(start);
      bookmarks.Line(start + skip, keep, pos, at, formFeedLine ? 1 : breakLength, start + count >= size);
    }
    // Only an empty line can be a form feed line (its one byte is not counted).
    if (count == 0 && FTextStore->IsPageBreak(start)) {
      out.PutByte('\f');
    } else {
      out.CopyText(start + skip, keep);
      // Flowed: a soft break inside a word is no break at all (the reader would put a blank there).
      joined = Flowed && softBreak && !flowedBreak;
      if (start + count != size && !joined) out.PutLineBreak();
    }
    continued = softBreak;
    if (start + count >= size) break;
    if (pos <= start) InternalError("Line layout made no progress while saving");
    if (lines == 0 && !ContinueWork(start)) {
      cancelled = true;
      break;
    }
    lines = (lines + 1) % 100;
  }
  if (cancelled) throw ESaveCancelled("Saving was cancelled: \"" + FileName + "\" was not written");
  out.Flush();

  if (FSaving) {
    for (const TOffsetMove& move : moves) {
      if (move.Moved) *move.Field = move.After;
    }
    FSelStartOffset = selStart;
    FSelEndOffset = selEnd;
    bookmarks.Rest(out.Position());
    FTextStore->SetBookmarkPositions(std::move(bookmarks.Moved()));
    // Known line starts inside long paragraphs belong to the old byte positions.
    FLineStarts.Clear();
  }
}

bool TTextViewer::IsBlankAt(Longint Pos) {
  const char ch = *FTextStore->GetCharPtr(Pos);
  return ch == ' ' || ch == '\t';
}

Longint TTextViewer::FlowedHardLineLength(Longint From, Longint Count) {
  // The signature separator keeps its blank; any other hard line loses its trailing blanks, which
  // would make it a flowed one.
  if (Count == 3) {
    std::string text;
    FTextStore->ReadString(text, From, 3);
    if (text == "-- ") return Count;
  }
  while (Count > 0 && IsBlankAt(From + Count - 1)) --Count;
  return Count;
}

bool TTextViewer::NeedsSpaceStuffing(Longint Start, Longint Count) {
  if (Count <= 0) return false;
  std::string head;
  FTextStore->ReadString(head, Start, static_cast<int>(std::min<Longint>(Count, 5)));
  return head[0] == ' ' || head[0] == '>' || head == "From ";
}

std::string TTextViewer::FlowedQuotePrefix(const std::string& Prefix) {
  // Flowed text counts the depth in the '>' that begin a line; the blank after them is taken off again
  // when the text is read.
  if (Prefix.empty() || Prefix.find_first_not_of("> ") != std::string::npos) return Prefix;
  const auto depth = static_cast<std::size_t>(std::count(Prefix.begin(), Prefix.end(), '>'));
  return std::string(depth, '>') + ' ';
}

void TTextViewer::SaveSelectionToFile(const std::string& FileName) {
  if (FSelMode == slNone) throw EUserError("no text selected");
  if (FSelMode != slColumn) {
    // A stream selection goes from the store to the file without a copy in memory.
    const Longint length = std::max<Longint>(GetSelLength(), 0);
    TBusyScope busy(*this, length + 1);
    TReplacingFile file(FileName);
    if (FTextStore && length > 0) FTextStore->CopyToStream(file, FSelStartOffset, length);
    file.Commit();
    return;
  }
  const Longint size = GetSelLength() + 1;
  TGlobalBlock block(size);
  TBusyScope busy(*this, size);
  const Longint written = CopyColumnBlockTo(block);
  TReplacingFile file(FileName);
  {
    TGlobalBlockLock lock(block);
    file.WriteBuffer(lock.Data(), written);
  }
  file.Commit();
}
