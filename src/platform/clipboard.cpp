/*
 * Collects clipboard changes in FPending and hands them to a backend in one step when the
 * outermost opening ends. Setters open the clipboard themselves through TClipboardOpening, so a
 * lone call publishes at once while a call inside a wider opening waits. Readers go through
 * TakeData, which looks at FPending once FChanged is set and at the backend otherwise; the two
 * text formats are converted into each other on the way out. Format numbers live in one
 * process-wide list, separate from any clipboard object.
 */
#include "platform/clipboard.h"

#include "platform/text_encoding.h"

#include <cstring>
#include <vector>

#include "platform/code_page.h"

namespace {

std::string UpperAnsi(const std::string& Name) {
  std::string upper = Name;
  for (char& ch : upper) ch = static_cast<char>(AnsiUpperChar(static_cast<Byte>(ch)));
  return upper;
}

// Registered names by number - FirstRegisteredFormat.
std::vector<std::string>& RegisteredNames() {
  static std::vector<std::string> names;
  return names;
}

// The clipboard of a program that installed none: it lives as long as the process and no other
// program sees it.
class TPrivateClipboard : public TClipboard {
 protected:
  void Publish(const TContents& Contents) override { FContents = Contents; }
  bool Fetch(TClipboardFormat Format, std::string& Data) override {
    const auto it = FContents.find(Format);
    if (it == FContents.end()) return false;
    Data = it->second;
    return true;
  }
  bool Has(TClipboardFormat Format) override { return FContents.count(Format) != 0; }

 private:
  TContents FContents;
};

TClipboard* gClipboard = nullptr;

}  // namespace

TClipboardFormat RegisterClipboardFormat(const std::string& Name) {
  if (Name.empty()) return 0;
  std::vector<std::string>& names = RegisteredNames();
  const std::string key = UpperAnsi(Name);
  for (size_t i = 0; i < names.size(); ++i) {
    // The number is the position in the list plus the base, so the third name gets 0xC002. Entries
    // must never be removed or reordered, or numbers already handed out would change meaning.
    if (UpperAnsi(names[i]) == key) return static_cast<TClipboardFormat>(FirstRegisteredFormat + i);
  }
  // Numbers must fit in 16 bits: 0x10000 - 0xC000 leaves room for 16384 names, the last being
  // 0xFFFF. After that a new name gets 0, while known names are still found above.
  if (names.size() >= 0x10000u - FirstRegisteredFormat) return 0;
  names.push_back(Name);
  return static_cast<TClipboardFormat>(FirstRegisteredFormat + names.size() - 1);
}

std::string GetClipboardFormatName(TClipboardFormat Format) {
  const std::vector<std::string>& names = RegisteredNames();
  // The lower bound is tested first, so the subtraction cannot go negative and turn into a huge
  // index.
  if (Format < FirstRegisteredFormat || static_cast<std::size_t>(Format - FirstRegisteredFormat) >= names.size()) return {};
  return names[Format - FirstRegisteredFormat];
}

// ---------------------------------------------------------------------------------------------------

TClipboard::~TClipboard() = default;

void TClipboard::Open() { ++FOpenCount; }

void TClipboard::Close() {
  if (FOpenCount == 0) return;
  if (--FOpenCount == 0) EndOpening();
}

void TClipboard::EndOpening() {
  if (!FChanged) return;
  // The state is reset before Publish and the handlers run, so a handler that changes the
  // clipboard starts an opening of its own with an empty FPending.
  FChanged = false;
  TContents contents;
  contents.swap(FPending);
  Publish(contents);
  NotifyChange();
}

void TClipboard::BeginChange() {
  // Only the first change of an opening empties FPending; without this test a second format would
  // wipe out the first.
  if (FChanged) return;
  FChanged = true;
  FPending.clear();
}

void TClipboard::Clear() {
  TClipboardOpening opening(*this);
  BeginChange();
}

void TClipboard::SetAsHandle(TClipboardFormat Format, TGlobalBlock&& Block) {
  // Taking the block before the format test leaves the caller's block moved from even when format
  // 0 is refused.
  TGlobalBlock taken(std::move(Block));
  if (Format == 0) return;
  TClipboardOpening opening(*this);
  std::string data;
  if (!taken.IsEmpty()) {
    TGlobalBlockLock lock(taken);
    data.assign(lock.Data(), static_cast<size_t>(taken.Size()));
  }
  BeginChange();
  FPending[Format] = std::move(data);
}

TGlobalBlock TClipboard::GetAsHandle(TClipboardFormat Format) {
  Longint unconvertible = 0;
  return GetAsHandle(Format, unconvertible);
}

bool TClipboard::FetchCounting(TClipboardFormat Format, std::string& Data, Longint& Unconvertible) {
  Unconvertible = 0;
  return Fetch(Format, Data);
}

namespace {

bool IsTextFormat(TClipboardFormat Format) { return Format == CF_TEXT || Format == CF_UTF8TEXT; }
TClipboardFormat OtherTextFormat(TClipboardFormat Format) { return Format == CF_TEXT ? CF_UTF8TEXT : CF_TEXT; }

// Data of one text format as the other, up to its first NUL.
std::string ConvertText(const std::string& Data, TClipboardFormat To, Longint& Unconvertible) {
  const std::string text(Data.c_str());
  if (To == CF_UTF8TEXT) return Windows1252ToUtf8(text);
  long long lost = 0;
  std::string converted = Utf8ToWindows1252(text, &lost);
  Unconvertible += static_cast<Longint>(lost);
  return converted;
}

}  // namespace

bool TClipboard::TakeData(TClipboardFormat Format, std::string& Data, Longint& Unconvertible) {
  if (FChanged) {
    const auto it = FPending.find(Format);
    if (it == FPending.end()) return false;
    Data = it->second;
    return true;
  }
  if (FetchCounting(Format, Data, Unconvertible)) return true;
  // A failed fetch may already have counted something; the count must not leak into the attempt
  // with the other text format.
  Unconvertible = 0;
  return false;
}

TGlobalBlock TClipboard::GetAsHandle(TClipboardFormat Format, Longint& Unconvertible) {
  Unconvertible = 0;
  std::string data;
  if (!TakeData(Format, data, Unconvertible)) {
    if (!IsTextFormat(Format) || !TakeData(OtherTextFormat(Format), data, Unconvertible)) return {};
    data = ConvertText(data, Format, Unconvertible);
  }
  // One byte more than the data: "abc" gives a block of 4, and present but empty data a block of
  // 1. Nothing here writes that last byte, so the NUL relies on a new block starting zeroed.
  TGlobalBlock block(static_cast<Longint>(data.size()) + 1);
  TGlobalBlockLock lock(block);
  if (!data.empty()) std::memcpy(lock.Data(), data.data(), data.size());
  return block;
}

bool TClipboard::HasFormat(TClipboardFormat Format) {
  // Once a change is pending the backend is not asked, because its contents are about to be
  // replaced; TakeData follows the same rule.
  const auto has = [this](TClipboardFormat F) { return FChanged ? FPending.count(F) != 0 : Has(F); };
  return has(Format) || (IsTextFormat(Format) && has(OtherTextFormat(Format)));
}

void TClipboard::SetAsText(const std::string& Text) {
  const size_t length = std::strlen(Text.c_str());
  TGlobalBlock block(static_cast<Longint>(length) + 1);
  {
    TGlobalBlockLock lock(block);
    std::memcpy(lock.Data(), Text.data(), length);
  }
  SetAsHandle(CF_TEXT, std::move(block));
}

std::string TClipboard::GetAsText() {
  TGlobalBlock block = GetAsHandle(CF_TEXT);
  if (block.IsEmpty()) return {};
  TGlobalBlockLock lock(block);
  return std::string(lock.Data());
}

int TClipboard::AddChangeHandler(TChangeHandler Handler) {
  const int id = FNextHandlerId++;
  FHandlers.emplace(id, std::move(Handler));
  return id;
}

void TClipboard::RemoveChangeHandler(int Id) { FHandlers.erase(Id); }

void TClipboard::NotifyChange() {
  // A handler may remove itself or others while it runs.
  std::vector<int> ids;
  // The ids are copied first because erasing from the map during a walk over it would invalidate
  // the iterator. Handlers added meanwhile wait for the next change.
  ids.reserve(FHandlers.size());
  for (const auto& entry : FHandlers) ids.push_back(entry.first);
  for (int id : ids) {
    const auto it = FHandlers.find(id);
    if (it != FHandlers.end() && it->second) {
      // The call goes through a copy, since a handler that removes itself destroys the function
      // stored in the map while it is still running.
      TChangeHandler handler = it->second;
      handler();
    }
  }
}

// ---------------------------------------------------------------------------------------------------

TClipboard& Clipboard() {
  if (gClipboard != nullptr) return *gClipboard;
  static TPrivateClipboard privateClipboard;
  return privateClipboard;
}

// Change handlers belong to the clipboard object they were added to and do not move to the newly
// installed one.
void SetClipboard(TClipboard* Value) { gClipboard = Value; }
