#pragma once
// The clipboard: data in several formats at once, each a block of bytes. CF_TEXT is plain text in the
// ANSI character set (Windows-1252), ended by the first NUL or the end of the block; other formats are
// registered by name (RegisterClipboardFormat) and carry whatever their users agree on.
//
// Open and Close nest. The first change (Clear or SetAsHandle) inside an opening empties the clipboard,
// later ones add formats, and everything set reaches the system clipboard together at the last Close,
// so another program never sees half of a copy. A change made without an opening is an opening of its
// own. Reading works with or without an opening and sees the changes not yet published.
//
// Everyone interested in changes (the editor keeps its "clipboard holds text" state from them) adds a
// change handler; it is called after this program changed the clipboard and when another program did.
//
// One clipboard serves the program: Clipboard() answers the one a backend installed with SetClipboard,
// or, when none is installed, a clipboard private to this process.
#include <functional>
#include <map>
#include <string>

#include "platform/global_block.h"
#include "platform/types.h"

using TClipboardFormat = Word;

// Plain ANSI text.
constexpr TClipboardFormat CF_TEXT = 1;
// Plain text as UTF-8 bytes (a UTF-8 text's copy; this program's own copies keep invalid bytes). The
// two text formats stand for each other: asking for one that is absent converts the other, so
// HasFormat answers for both alike.
constexpr TClipboardFormat CF_UTF8TEXT = 2;
// Registered formats are numbered from here.
constexpr TClipboardFormat FirstRegisteredFormat = 0xC000;

// The format registered under Name: the same name (compared without case) always gives the same
// number, for every clipboard of the process. An empty name gives 0 (no format).
TClipboardFormat RegisterClipboardFormat(const std::string& Name);
// The name Format was registered under; empty for CF_TEXT and for numbers never handed out.
std::string GetClipboardFormatName(TClipboardFormat Format);

class TClipboard {
 public:
  using TChangeHandler = std::function<void()>;
  // The bytes of each format on the clipboard.
  using TContents = std::map<TClipboardFormat, std::string>;

  TClipboard() = default;
  virtual ~TClipboard();
  TClipboard(const TClipboard&) = delete;
  TClipboard& operator=(const TClipboard&) = delete;

  // Nested; every Open needs its Close (TClipboardOpening does it for a scope).
  void Open();
  // At the last Close the changes of the opening are published and the change handlers called. A
  // Close without an Open does nothing.
  void Close();
  bool IsOpen() const { return FOpenCount > 0; }

  // Empties the clipboard.
  void Clear();
  // Hands Block over as the data of Format (0 is refused: nothing happens); the clipboard takes the
  // whole block, trailing zeros included, and Block is left empty. An earlier block of the same
  // format in this opening is replaced.
  void SetAsHandle(TClipboardFormat Format, TGlobalBlock&& Block);
  // A new block holding the data of Format followed by one zero byte (so text in it is NUL-ended);
  // an empty block when the clipboard has no such data.
  TGlobalBlock GetAsHandle(TClipboardFormat Format);
  // As GetAsHandle; Unconvertible answers how many characters of another program's text had no byte
  // in Windows-1252 and stand as '?' in the block. 0 for every other format, for this program's own
  // text and when the format is absent.
  TGlobalBlock GetAsHandle(TClipboardFormat Format, Longint& Unconvertible);
  bool HasFormat(TClipboardFormat Format);

  // The bytes of Text (up to any NUL in it) as CF_TEXT, replacing the contents like SetAsHandle.
  void SetAsText(const std::string& Text);
  // The CF_TEXT data up to its first NUL; empty when there is none.
  std::string GetAsText();

  // Adds a change handler; the result identifies it for RemoveChangeHandler.
  int AddChangeHandler(TChangeHandler Handler);
  void RemoveChangeHandler(int Id);

 protected:
  // ---- The backend's part
  // Replaces the system clipboard's contents with Contents (possibly none at all).
  virtual void Publish(const TContents& Contents) = 0;
  // The system clipboard's data of Format; False when it has none.
  virtual bool Fetch(TClipboardFormat Format, std::string& Data) = 0;
  virtual bool Has(TClipboardFormat Format) = 0;
  // As Fetch, and how many characters of the system clipboard's text (CF_TEXT) had no byte in
  // Windows-1252 and were replaced by '?'. Here: Fetch, with nothing lost (a backend that holds bytes).
  virtual bool FetchCounting(TClipboardFormat Format, std::string& Data, Longint& Unconvertible);

  // Calls every change handler; backends call it when another program changed the clipboard.
  void NotifyChange();

 private:
  // Format's data as it stands (pending or on the system clipboard), without conversion.
  bool TakeData(TClipboardFormat Format, std::string& Data, Longint& Unconvertible);
  void BeginChange();
  void EndOpening();

  int FOpenCount = 0;
  // A change was made in the current opening; FPending then replaces the system contents at Close.
  bool FChanged = false;
  TContents FPending;
  std::map<int, TChangeHandler> FHandlers;
  int FNextHandlerId = 1;
};

// The program's clipboard (see above). SetClipboard(nullptr) goes back to the process-private one;
// the caller keeps ownership of what it installs.
TClipboard& Clipboard();
void SetClipboard(TClipboard* Value);

// Keeps a clipboard open for a scope: Open in the constructor, Close in the destructor (also when an
// exception passes).
class TClipboardOpening {
 public:
  explicit TClipboardOpening(TClipboard& Clip) : FClip(Clip) { FClip.Open(); }
  ~TClipboardOpening() { FClip.Close(); }
  TClipboardOpening(const TClipboardOpening&) = delete;
  TClipboardOpening& operator=(const TClipboardOpening&) = delete;

 private:
  TClipboard& FClip;
};
