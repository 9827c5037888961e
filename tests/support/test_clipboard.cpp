/*
 * One contents map plays the system clipboard: publications from the program replace and log it,
 * while changes from outside replace it and notify the handlers. Each replacement also sets the
 * count of lost characters, so the count belongs to the text now held.
 */
#include "support/test_clipboard.h"

#include "platform/code_page.h"

std::string TTestClipboard::Data(TClipboardFormat Format) const {
  const auto it = FContents.find(Format);
  return it == FContents.end() ? std::string() : it->second;
}

void TTestClipboard::ExternalChange(const TContents& Contents) {
  FContents = Contents;
  FUnconvertible = 0;
  NotifyChange();
}

void TTestClipboard::ExternalUnicodeText(const std::u32string& Text) {
  std::string bytes;
  Longint lost = 0;
  for (const char32_t code : Text) {
    const int ansi = UnicodeToAnsi(code);
    if (ansi < 0) ++lost;
    bytes.push_back(ansi < 0 ? '?' : static_cast<char>(ansi));
  }
  FContents = {{CF_TEXT, bytes}};
  FUnconvertible = lost;
  NotifyChange();
}

bool TTestClipboard::FetchCounting(TClipboardFormat Format, std::string& Data, Longint& Unconvertible) {
  // The count describes text only, so other formats report 0; it is set even when the fetch then
  // fails.
  Unconvertible = Format == CF_TEXT ? FUnconvertible : 0;
  return Fetch(Format, Data);
}

void TTestClipboard::Publish(const TContents& Contents) {
  FContents = Contents;
  FUnconvertible = 0;
  FPublications.push_back(Contents);
}

bool TTestClipboard::Fetch(TClipboardFormat Format, std::string& Data) {
  const auto it = FContents.find(Format);
  if (it == FContents.end()) return false;
  Data = it->second;
  return true;
}

bool TTestClipboard::Has(TClipboardFormat Format) { return FContents.count(Format) != 0; }
