/*
 * Supplies what a text store can do through GetCharPtr alone: copying, break tests and the
 * line-break scan, while the editing calls raise until a descendant overrides them. Each
 * block-wise loop calls GetCharPtr first and only then looks at FBlockLast, because that call may
 * move the block. An edit has to reach AdjustBookmarks, which shifts the marks and also drops the
 * kept line-break answer when the edit could alter it.
 */
#include "textstore/text_buffer.h"

#include <algorithm>
#include <limits>
#include <cstring>
#include <memory>

#include "platform/exceptions.h"
#include "textstore/text_store_errors.h"

namespace {
constexpr char kLF = 10;
constexpr char kFormFeed = 12;
constexpr char kCR = 13;
constexpr int kMaxShortString = 255;
constexpr Longint kFixedBlanks = 1024;
}  // namespace

TTextBuffer::TTextBuffer() = default;
TTextBuffer::~TTextBuffer() = default;

void TTextBuffer::SetModified(bool Value) {
  if (!CanEdit() || Value == FModified) return;
  FModified = Value;
  ModifiedChanged();
}

void TTextBuffer::Change() {
  if (OnChange) OnChange(*this);
}

void TTextBuffer::ModifiedChanged() {
  if (OnModified) OnModified(*this);
}

void TTextBuffer::EndUndoGroup() { AbstractError(); }
void TTextBuffer::CopyToStream(TStream&, Longint, Longint) { AbstractError(); }
void TTextBuffer::DeleteText(Longint, Longint) { AbstractError(); }
void TTextBuffer::InsertText(const void*, Longint, Longint) { AbstractError(); }
Longint TTextBuffer::InsertFromHandle(TGlobalBlock&, Longint) { AbstractError(); }
bool TTextBuffer::CanEdit() { return false; }
void TTextBuffer::OverwriteChar(Longint, char) { AbstractError(); }
Longint TTextBuffer::Redo() { AbstractError(); }
Longint TTextBuffer::Undo() { AbstractError(); }

void TTextBuffer::Clear() {
  if (!KeepBookmarks) FBookmarks.clear();
  LineBreakChangedAt(0);
}

int TTextBuffer::AddBookmark(Longint Pos) {
  FBookmarks.push_back(Pos);
  return static_cast<int>(FBookmarks.size()) - 1;
}

Longint TTextBuffer::GetBookmark(int Handle) const {
  if (Handle < 0 || Handle >= BookmarkCount()) return -1;
  return FBookmarks[static_cast<size_t>(Handle)];
}

void TTextBuffer::DeleteBookmark(int Handle) {
  if (Handle < 0 || Handle >= BookmarkCount()) throw EBookmarkError("Invalid Bookmark Handle");
  // The slot is only tagged, since erasing it would renumber later handles: with marks {5, 9, 12},
  // deleting handle 1 leaves {5, -1, 12}, and deleting handle 2 then trims the list to {5}.
  FBookmarks[static_cast<size_t>(Handle)] = -1;
  while (!FBookmarks.empty() && FBookmarks.back() == -1) FBookmarks.pop_back();
}

void TTextBuffer::AdjustBookmarks(Longint Pos, Longint Delta) {
  LineBreakChangedAt(Pos);
  for (Longint& mark : FBookmarks) {
    // A mark exactly at Pos moves as well: inserting 3 bytes at 10 takes a mark from 10 to 13.
    if (mark != -1 && mark >= Pos) mark += Delta;
  }
}

Longint TTextBuffer::ReadText(void* Dest, Longint Pos, Longint Count) {
  if (Pos < 0 || Pos >= FSize || Count <= 0) return 0;
  // Subtracting from FSize avoids the overflow that Pos + Count could give: size 10, Pos 7 and
  // Count 9 copy 3 bytes.
  Count = std::min(Count, FSize - Pos);
  char* dest = static_cast<char*>(Dest);
  Longint copied = 0;
  while (Count > 0) {
    const char* p = GetCharPtr(Pos);
    const Longint avail = FBlockLast - p + 1;
    const Longint n = std::min(Count, avail);
    if (n <= 0) break;  // the store has no block for Pos: nothing more can be read
    std::memcpy(dest + copied, p, static_cast<size_t>(n));
    copied += n;
    Pos += n;
    Count -= n;
  }
  return copied;
}

void TTextBuffer::CopyToHandle(TGlobalBlock& Handle, Longint Pos, Longint Count) {
  TGlobalBlockLock lock(Handle);
  if (lock.Data() == nullptr) return;
  ReadText(lock.Data(), Pos, std::min(Count, Handle.Size()));
}

void TTextBuffer::ReadString(std::string& S, Longint Pos, int Count) {
  char buffer[kMaxShortString];
  const Longint n = ReadText(buffer, Pos, std::clamp(Count, 0, kMaxShortString));
  S.assign(buffer, static_cast<size_t>(n));
}

void TTextBuffer::InsertBlanks(Longint Pos, Longint Count) {
  if (Count <= 0) return;
  if (Count <= kFixedBlanks) {
    char blanks[kFixedBlanks];
    std::memset(blanks, ' ', static_cast<size_t>(Count));
    InsertText(blanks, Pos, Count);
    return;
  }
  std::unique_ptr<char[]> blanks(new char[static_cast<size_t>(Count)]);
  std::memset(blanks.get(), ' ', static_cast<size_t>(Count));
  InsertText(blanks.get(), Pos, Count);
}

void TTextBuffer::InsertString(const std::string& S, Longint Pos) {
  InsertText(S.data(), Pos, static_cast<Longint>(S.size()));
}

bool TTextBuffer::IsLineBreak(Longint Pos) {
  if (Pos < 0 || Pos >= FSize) return false;
  // The byte after a CR may lie in another block, so it gets its own GetCharPtr call; in "a\r\nb"
  // positions 1 and 2 both count as a break.
  if (*GetCharPtr(Pos) == kCR) ++Pos;
  return Pos < FSize && *GetCharPtr(Pos) == kLF;
}

bool TTextBuffer::IsPageBreak(Longint Pos) { return Pos >= 0 && Pos < FSize && *GetCharPtr(Pos) == kFormFeed; }

Longint TTextBuffer::BackOverBreak(Longint Pos) {
  Longint p = Pos - 1;
  if (p <= 0 || p >= FSize) return Pos;
  const char c = *GetCharPtr(p);
  if (c != kLF && c != kFormFeed) return Pos;
  // p was above 0, so one step back is still a readable position. Just one break is passed:
  // "a\n\nb" with Pos 3 gives 1.
  --p;
  if (*GetCharPtr(p) == kCR) --p;
  return p;
}

const std::string& TTextBuffer::LineBreak() {
  static const std::string kCRLFBreak = "\r\n";
  static const std::string kLFBreak = "\n";
  if (FFirstLF < 0) {
    FFirstLF = FSize;
    FBareLF = !FPreferCRLF;
    const Longint from = std::clamp<Longint>(FScanFrom, 0, FSize);
    // The largest value stands for no edit yet, so the min in LineBreakChangedAt takes the next
    // edit's position.
    FScanFrom = std::numeric_limits<Longint>::max();
    for (Longint pos = from; pos < FSize;) {
      const char* p = GetCharPtr(pos);
      const Longint avail = FBlockLast - p + 1;
      if (avail <= 0) break;
      const void* lf = std::memchr(p, kLF, static_cast<size_t>(avail));
      if (lf != nullptr) {
        // Worked out before ByteAt runs, as that call may move the block and leave p and lf stale.
        // For "ab\r\n" the position is 3, and the CR at 2 selects "\r\n".
        FFirstLF = pos + (static_cast<const char*>(lf) - p);
        FBareLF = FFirstLF == 0 || ByteAt(FFirstLF - 1) != kCR;
        break;
      }
      pos += avail;
    }
  }
  return FBareLF ? kLFBreak : kCRLFBreak;
}

void TTextBuffer::SetPreferredLineBreak(bool CRLF) {
  FPreferCRLF = CRLF;
  FFirstLF = -1;
  FScanFrom = 0;
}

void TTextBuffer::LineBreakChangedAt(Longint Pos) {
  // An edit just after a CR can make its LF bare, so the position after the LF still counts. The text
  // before the edit is unchanged and holds no LF before the first one (or none at all).
  if (FFirstLF < 0 || Pos <= FFirstLF + 1) {
    // With the first LF at 40, an edit at 41 rescans from 40 and an edit at 42 keeps the answer;
    // of several edits before the next scan the lowest start wins.
    FFirstLF = -1;
    FScanFrom = std::min(FScanFrom, std::max<Longint>(0, Pos - 1));
  }
}
