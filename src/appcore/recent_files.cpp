/*
 * Keeps a short list of file paths, newest first, and turns paths into window and menu captions.
 * The entries in use sit at the front of a fixed array and a count marks their end, so adding and
 * dropping only shift strings within it. A menu caption takes a slot's path through the shortener,
 * which counts UTF-8 characters, and then escapes it.
 */
#include "appcore/recent_files.h"

#include <algorithm>
#include <utility>

namespace {

// UTF-8 continuation bytes have the form 10xxxxxx, so counting the other bytes counts characters.
bool IsContinuationByte(char c) { return (static_cast<unsigned char>(c) & 0xC0) == 0x80; }

size_t CharacterCount(const std::string& Text) {
  return static_cast<size_t>(std::count_if(Text.begin(), Text.end(), [](char c) { return !IsContinuationByte(c); }));
}

// The first Count characters of Text.
std::string FirstCharacters(const std::string& Text, size_t Count) {
  size_t seen = 0;
  for (size_t i = 0; i < Text.size(); ++i) {
    if (IsContinuationByte(Text[i])) continue;
    // Tested at the start of the next character, so the last one kept has all its continuation
    // bytes.
    if (seen == Count) return Text.substr(0, i);
    ++seen;
  }
  return Text;
}

}  // namespace

std::string FileNamePart(const std::string& Path) {
  const size_t slash = Path.rfind('/');
  return slash == std::string::npos ? Path : Path.substr(slash + 1);
}

std::string MainWindowCaption(const std::string& FileName) {
  return FileName.empty() ? "Korvel" : "Korvel - " + FileNamePart(FileName);
}

std::string ShortenPath(const std::string& Path, int MaxLength) {
  const size_t maxLength = static_cast<size_t>(std::max(0, MaxLength));
  const size_t slash = Path.rfind('/');
  const std::string name = slash == std::string::npos ? Path : Path.substr(slash + 1);
  std::string dir = slash == std::string::npos ? std::string() : Path.substr(0, slash + 1);
  const size_t nameLength = CharacterCount(name);
  if (nameLength > maxLength) return FirstCharacters(name, maxLength);
  if (CharacterCount(dir) + nameLength <= maxLength) return dir + name;
  // The marker brings its own '/'. dir cannot be empty here, since a name without a directory has
  // met one of the two returns above.
  dir.pop_back();
  // With "/home/user/docs/a.txt" and MaxLength 16, 15 + 5 is too long, the cut to "/home/user"
  // gives 10 + 5, and the result is "/home/user/.../a.txt". The loop ends at the latest with an
  // empty dir, because the name alone fits.
  while (CharacterCount(dir) + nameLength > maxLength) {
    const size_t cut = dir.rfind('/');
    dir.erase(cut == std::string::npos ? 0 : cut);
  }
  return dir + "/.../" + name;
}

void TRecentFiles::SetCount(int Value) { FCount = std::clamp(Value, 0, MaxCount); }

const std::string& TRecentFiles::File(int Index) const {
  static const std::string none;
  return Index >= 0 && Index < MaxCount ? FFiles[static_cast<size_t>(Index)] : none;
}

void TRecentFiles::SetFile(int Index, const std::string& Path) {
  if (Index >= 0 && Index < MaxCount) FFiles[static_cast<size_t>(Index)] = Path;
}

void TRecentFiles::Add(const std::string& Path) {
  if (Path.empty()) return;
  int found = -1;
  for (int i = 0; i < FCount && found < 0; ++i) {
    if (FFiles[static_cast<size_t>(i)] == Path) found = i;
  }
  if (found < 0) {
    if (FCount < MaxCount) ++FCount;
    // In a full list this is the last slot, whose path the shift overwrites: adding E to A B C D
    // gives E A B C, while adding C again gives C A B D.
    found = FCount - 1;
  }
  // Entries above the one that moves (or above the new end) shift one place down.
  for (int i = found; i > 0; --i) FFiles[static_cast<size_t>(i)] = FFiles[static_cast<size_t>(i - 1)];
  FFiles[0] = Path;
}

bool TRecentFiles::DropMissing(const std::function<bool(const std::string&)>& Exists) {
  int kept = 0;
  for (int i = 0; i < FCount; ++i) {
    std::string& file = FFiles[static_cast<size_t>(i)];
    if (file.empty() || !Exists(file)) continue;
    if (kept != i) FFiles[static_cast<size_t>(kept)] = std::move(file);
    ++kept;
  }
  if (kept == FCount) return false;
  // Moved-from strings have unspecified content and the defaulted comparison covers the whole
  // array, so the freed slots are emptied.
  for (int i = kept; i < FCount; ++i) FFiles[static_cast<size_t>(i)].clear();
  FCount = kept;
  return true;
}

std::string TRecentFiles::MenuCaption(int Index) const {
  std::string shown;
  for (const char c : ShortenPath(File(Index), MenuPathLength)) {
    shown += c;
    if (c == '&') shown += '&';
  }
  return "&" + std::to_string(Index + 1) + " " + shown;
}
