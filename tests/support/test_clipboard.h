#pragma once
// An in-memory clipboard for tests: it records every publication (what a Close put on the "system"
// clipboard) and lets a test play another program that changes the clipboard.
#include <string>
#include <vector>

#include "platform/clipboard.h"

class TTestClipboard : public TClipboard {
 public:
  // What the system clipboard holds now.
  const TContents& Contents() const { return FContents; }
  // Every publication in order (the contents each one put on the system clipboard).
  const std::vector<TContents>& Publications() const { return FPublications; }
  // The bytes of Format on the system clipboard as handed over (trailing zeros included); empty when
  // absent.
  std::string Data(TClipboardFormat Format) const;

  // Another program replaces the clipboard with Contents; the change handlers are called.
  void ExternalChange(const TContents& Contents);
  // Another program puts Unicode text on the clipboard: it arrives as Windows-1252, a character without
  // a byte there as '?', counted for GetAsHandle.
  void ExternalUnicodeText(const std::u32string& Text);

 protected:
  void Publish(const TContents& Contents) override;
  bool Fetch(TClipboardFormat Format, std::string& Data) override;
  bool Has(TClipboardFormat Format) override;
  bool FetchCounting(TClipboardFormat Format, std::string& Data, Longint& Unconvertible) override;

 private:
  TContents FContents;
  Longint FUnconvertible = 0;  // of the text another program put on the clipboard
  std::vector<TContents> FPublications;
};

// Installs a fresh TTestClipboard as the program's clipboard for a scope; afterwards the program is
// back on its process-private clipboard.
class TScopedTestClipboard {
 public:
  TScopedTestClipboard() { SetClipboard(&FClipboard); }
  ~TScopedTestClipboard() { SetClipboard(nullptr); }
  TScopedTestClipboard(const TScopedTestClipboard&) = delete;
  TScopedTestClipboard& operator=(const TScopedTestClipboard&) = delete;

  TTestClipboard& operator*() { return FClipboard; }
  TTestClipboard* operator->() { return &FClipboard; }

 private:
  TTestClipboard FClipboard;
};
