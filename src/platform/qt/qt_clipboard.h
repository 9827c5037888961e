#pragma once
// The clipboard on Qt: the system clipboard through QClipboard. Plain text (CF_TEXT) travels as Unicode
// text, converted from and to Windows-1252 (characters without a byte there arrive as '?'); a
// registered format travels as the MIME type of its registered name ("KORVEL_COLUMN_TEXT") with its
// bytes unchanged up to the first NUL, so that Korvel programs exchange it exactly. A fetch of the text
// counts the characters that became '?', so that a paste can ask first. Changes that
// other programs make reach the change handlers through QClipboard's dataChanged.
#include <QMetaObject>
#include <QString>
#include <optional>
#include <string>

#include "platform/clipboard.h"
#include "platform/qt/qt_ansi_text.h"

class QClipboard;


class TQtClipboard : public TClipboard {
 public:
  // Needs the QGuiApplication; installs itself as Clipboard() and removes itself when destroyed.
  TQtClipboard();
  ~TQtClipboard() override;

  // While one lives, reading the clipboard (so a paste) finds Text as its only contents, and the
  // system clipboard is left alone: the middle-click paste of the primary selection's text.
  class TSubstituteText {
   public:
    // Text is in the encoding of Format (CF_TEXT or CF_UTF8TEXT).
    TSubstituteText(TQtClipboard& Clipboard, std::string Text, TClipboardFormat Format = CF_TEXT);
    ~TSubstituteText();
    TSubstituteText(const TSubstituteText&) = delete;
    TSubstituteText& operator=(const TSubstituteText&) = delete;

   private:
    TQtClipboard& FClipboard;
    std::optional<std::string> FPrevious;
    TClipboardFormat FPreviousFormat;
  };

 protected:
  void Publish(const TContents& Contents) override;
  bool Fetch(TClipboardFormat Format, std::string& Data) override;
  bool Has(TClipboardFormat Format) override;
  bool FetchCounting(TClipboardFormat Format, std::string& Data, Longint& Unconvertible) override;

 private:
  QClipboard& System() const;
  void SystemChanged();

  QMetaObject::Connection FChangedConnection;
  // Our own publication also raises dataChanged; the handlers have been told already.
  bool FPublishing = false;
  std::optional<std::string> FSubstitute;
  TClipboardFormat FSubstituteFormat = CF_TEXT;
};
