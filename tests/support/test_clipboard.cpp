#include "support/test_clipboard.h"

std::string TTestClipboard::Data(TClipboardFormat Format) const {
  const auto it = FContents.find(Format);
  return it == FContents.end() ? std::string() : it->second;
}

void TTestClipboard::ExternalChange(const TContents& Contents) {
  FContents = Contents;
  NotifyChange();
}

void TTestClipboard::Publish(const TContents& Contents) {
  FContents = Contents;
  FPublications.push_back(Contents);
}

bool TTestClipboard::Fetch(TClipboardFormat Format, std::string& Data) {
  const auto it = FContents.find(Format);
  if (it == FContents.end()) return false;
  Data = it->second;
  return true;
}

bool TTestClipboard::Has(TClipboardFormat Format) { return FContents.count(Format) != 0; }
