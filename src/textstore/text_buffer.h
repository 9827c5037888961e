#pragma once
// The abstract text store: a sequence of bytes at positions 0 .. Size() - 1 with a modified flag,
// bookmarks, change notifications and a few conveniences built on one access operation, GetCharPtr.
// The store does not hold the bytes itself; descendants decide where they live (a window over a
// stream, a piece list with pending edits). Text is raw bytes: lines end with LF or CR LF, a form feed
// (byte 12) is a page break, and any other byte (NUL and 0xFF included) is an ordinary character.
#include <functional>
#include <string>
#include <utility>
#include <vector>

#include "platform/global_block.h"
#include "platform/stream.h"
#include "platform/text_encoding.h"
#include "platform/types.h"

class TTextBuffer {
 public:
  using TNotifyEvent = std::function<void(TTextBuffer& Sender)>;

  TTextBuffer();
  virtual ~TTextBuffer();
  TTextBuffer(const TTextBuffer&) = delete;
  TTextBuffer& operator=(const TTextBuffer&) = delete;

  // Fired after every change of the text.
  TNotifyEvent OnChange;
  // Fired when the modified flag changes.
  TNotifyEvent OnModified;

  // When True, Clear keeps the bookmarks (the file editor sets it around a save and reload).
  bool KeepBookmarks = false;
  // When True, bytes are converted from the OEM to the ANSI character set as they are read into the
  // window. Set it before the text is attached: bytes already in the window are not converted again.
  bool OEMConvert = false;
  // Maximum text length in bytes; 0 = no limit.
  Longint MaxTextSize = 0;

  // How the bytes become characters (measuring, drawing, the caret's step, words, case, the clipboard);
  // the bytes themselves never change with it. Set it before the text is attached, as OEMConvert.
  TTextEncoding GetEncoding() const { return FEncoding; }
  void SetEncoding(TTextEncoding Value) { FEncoding = Value; }

  // Text length in bytes.
  Longint Size() const { return FSize; }
  bool Modified() const { return FModified; }
  // Changes the flag only on an editable store (CanEdit) and only when the value differs; then
  // ModifiedChanged.
  void SetModified(bool Value);

  // --- Virtual operations, in the order descendants override them. ---

  // Fires OnChange.
  virtual void Change();
  // Address of the byte at Pos (0 <= Pos < Size()). Makes the contiguous block holding it current:
  // FBlockFirst .. FBlockLast (inclusive) may then be scanned with plain pointer arithmetic until the
  // next call of GetCharPtr or of any operation that reads or changes the text. For a Pos outside the
  // text the result must not be read.
  virtual char* GetCharPtr(Longint Pos) = 0;
  // Fires OnModified.
  virtual void ModifiedChanged();
  // The editing operations; this class leaves them abstract (EAbstractError).
  virtual void EndUndoGroup();
  // Writes Count bytes from Pos to Dest's position.
  virtual void CopyToStream(TStream& Dest, Longint Pos, Longint Count);
  virtual void DeleteText(Longint Pos, Longint Count);
  virtual void InsertText(const void* Buffer, Longint Pos, Longint Count);
  // Inserts the bytes of Handle before its first NUL (at most its size) at Pos; the result is the
  // number of bytes inserted.
  virtual Longint InsertFromHandle(TGlobalBlock& Handle, Longint Pos);
  // False here: a plain store cannot be edited.
  virtual bool CanEdit();
  virtual void OverwriteChar(Longint Pos, char Ch);
  // Empties the bookmark list unless KeepBookmarks.
  virtual void Clear();
  // Both return the lowest position changed.
  virtual Longint Redo();
  virtual Longint Undo();

  // --- Bookmarks: positions that move with edits, addressed by a small integer handle. ---

  // Appends Pos; the result is its handle.
  int AddBookmark(Longint Pos);
  // The bookmark's position; -1 for a deleted handle or one not below the list's count.
  Longint GetBookmark(int Handle) const;
  // Marks the handle deleted, then drops deleted entries from the end of the list, so live handles
  // never change and handles at the end are reused. A handle outside the list raises EBookmarkError
  // "Invalid Bookmark Handle".
  void DeleteBookmark(int Handle);
  // Every live bookmark at or after Pos gets Delta added (every edit calls it with its position and
  // size change; a bookmark inside a deleted range moves to before the deletion point).
  void AdjustBookmarks(Longint Pos, Longint Delta);
  int BookmarkCount() const { return static_cast<int>(FBookmarks.size()); }
  // Every bookmark's position by handle (-1 for a deleted handle), read and replaced at once: a save
  // that writes the text into a new file moves them with it, and a failed save puts them back.
  const std::vector<Longint>& BookmarkPositions() const { return FBookmarks; }
  void SetBookmarkPositions(std::vector<Longint> Positions) { FBookmarks = std::move(Positions); }

  // --- Reading. ---

  // Copies the bytes Pos .. Pos + Count - 1 (clipped to the text) to Dest; the result is the number
  // copied. Works block by block, so any length may be copied.
  Longint ReadText(void* Dest, Longint Pos, Longint Count);
  // Copies up to Count bytes from Pos into Handle's memory, never more than the block holds.
  void CopyToHandle(TGlobalBlock& Handle, Longint Pos, Longint Count);
  // S := up to min(Count, 255) bytes from Pos (fewer at the end of the text).
  void ReadString(std::string& S, Longint Pos, int Count);

  // --- Editing conveniences, through InsertText. ---

  void InsertBlanks(Longint Pos, Longint Count);
  void InsertString(const std::string& S, Longint Pos);

  // --- Tests at a position. ---

  // True when the byte at Pos is LF, or is CR followed by LF. A lone CR is no line break.
  bool IsLineBreak(Longint Pos);
  // True when 0 <= Pos < Size() and the byte at Pos is a form feed (12).
  bool IsPageBreak(Longint Pos);
  // When the byte before Pos is LF or a form feed (and Pos - 1 > 0, Pos - 1 < Size()): the position
  // of the last byte before that break, stepping over a CR before an LF or form feed too (so the
  // result may be -1 for a text starting with CR LF); otherwise Pos. For "ab\r\n" and Pos 4: 1.
  Longint BackOverBreak(Longint Pos);

  // --- The text's own line-break convention. ---

  // The break that the program inserts into this text (Enter, quoting, reformatting, merging, saving
  // with line breaks, search codes): "\r\n" when the text's first line break is CR LF, "\n" when it is
  // a bare LF; a text without a line break takes the preferred break (LF, this system's convention,
  // unless set: a new text or an empty draft gets LF). The first call scans up to the first LF (the
  // whole text when it has none); the answer is kept until an edit at or before that LF.
  const std::string& LineBreak();
  // The break a text without any line break takes (LF until the Line Ends command sets it).
  void SetPreferredLineBreak(bool CRLF);

 protected:
  // The byte at Pos (0 <= Pos < Size()) through GetCharPtr.
  Byte ByteAt(Longint Pos) { return static_cast<Byte>(*GetCharPtr(Pos)); }

  bool FModified = false;
  Longint FSize = 0;
  // The current contiguous block (set by GetCharPtr); nullptr before the first access.
  char* FBlockFirst = nullptr;
  char* FBlockLast = nullptr;
  // Bookmark positions indexed by handle; -1 marks a deleted handle.
  std::vector<Longint> FBookmarks;

  // Forgets the kept line-break convention when an edit at Pos may have changed it; every edit and
  // every new text reports here (AdjustBookmarks does for edits).
  void LineBreakChangedAt(Longint Pos);

 private:
  TTextEncoding FEncoding = teWindows1252;
  // Position of the first LF found by LineBreak; -1 when not yet scanned, FSize when there is none.
  Longint FFirstLF = -1;
  bool FBareLF = false;
  bool FPreferCRLF = false;
  // While FFirstLF is unknown: no LF stands before this position, so the scan starts here (an edit in a
  // text without a break need not scan the text before it again). After a scan: no edit reported yet.
  Longint FScanFrom = 0;
};
