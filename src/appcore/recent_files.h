#pragma once
// The four most recently opened files, the File menu's captions for them, and the window caption.
#include <array>
#include <functional>
#include <string>

// Path shortened to about MaxLength characters for a menu: the file name alone (cut to MaxLength) when
// it is longer than MaxLength; the whole path when it fits; else the directory part cut back one
// component at a time until directory and name fit, joined by the marker "/.../" (whose five
// characters are not counted, so the result may be MaxLength + 5 long). Lengths count UTF-8 characters,
// and a cut never splits one.
std::string ShortenPath(const std::string& Path, int MaxLength);

// The file-name part of Path (after its last '/').
std::string FileNamePart(const std::string& Path);

// "Korvel", or "Korvel - NAME" with the file-name part of FileName.
std::string MainWindowCaption(const std::string& FileName);

class TRecentFiles {
 public:
  static constexpr int MaxCount = 4;
  // The length the menu captions shorten paths to.
  static constexpr int MenuPathLength = 40;

  // Entries in use, 0 .. MaxCount; the slots beyond it keep what they held (all four are stored).
  int Count() const { return FCount; }
  void SetCount(int Value);
  // Slot Index (0 = the most recent), 0 .. MaxCount - 1; empty outside.
  const std::string& File(int Index) const;
  void SetFile(int Index, const std::string& Path);

  // Path (a full path, compared exactly, letter case included) becomes the most recent entry: an entry
  // already listed moves to the top, the others down; a new one is put on top, the last one dropping
  // out of a full list. An empty Path changes nothing.
  void Add(const std::string& Path);
  // Drops the entries for which Exists is false (files deleted or moved since), the others keeping
  // their order. The result is whether any went.
  bool DropMissing(const std::function<bool(const std::string&)>& Exists);

  // The menu item of slot Index: "&1 " .. "&4 " and the shortened path, its '&' doubled so that it
  // shows as written.
  std::string MenuCaption(int Index) const;
  // Whether the menu item of slot Index shows; the separator shows while Count() > 0.
  bool MenuItemVisible(int Index) const { return Index >= 0 && Index < FCount; }

  bool operator==(const TRecentFiles&) const = default;

 private:
  std::array<std::string, MaxCount> FFiles;
  int FCount = 0;
};
