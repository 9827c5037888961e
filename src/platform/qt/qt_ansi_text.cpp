/*
 * Converts byte by byte through the code page for Windows-1252 and leaves UTF-8 to Qt, and both
 * ways text ends at its first NUL.
 */
#include "platform/qt/qt_ansi_text.h"

#include <QList>
#include <cstring>

#include "platform/code_page.h"

QString AnsiToQString(const std::string& Text) {
  QString result;
  result.reserve(static_cast<qsizetype>(Text.size()));
  for (char ch : Text) {
    if (ch == '\0') break;
    result.append(QChar(static_cast<char16_t>(AnsiToUnicode(static_cast<Byte>(ch)))));
  }
  return result;
}

std::string QStringToAnsi(const QString& Text, Longint* Unconvertible) {
  std::string result;
  result.reserve(static_cast<size_t>(Text.size()));
  Longint lost = 0;
  // Going through UCS-4 joins surrogate pairs, so a character outside the 16-bit range gives one
  // '?' and counts once, not twice.
  for (const char32_t code : Text.toUcs4()) {
    if (code == 0) break;
    const int ansi = UnicodeToAnsi(code);
    if (ansi < 0) ++lost;
    result.push_back(ansi < 0 ? '?' : static_cast<char>(ansi));
  }
  if (Unconvertible != nullptr) *Unconvertible = lost;
  return result;
}

QString TextToQString(const std::string& Text, TTextEncoding Encoding) {
  if (Encoding != teUtf8) return AnsiToQString(Text);
  // c_str() makes Qt measure the text itself, which ends it at the first NUL.
  return QString::fromUtf8(Text.c_str());
}

std::string QStringToText(const QString& Text, TTextEncoding Encoding, Longint* Unconvertible) {
  if (Encoding != teUtf8) return QStringToAnsi(Text, Unconvertible);
  if (Unconvertible != nullptr) *Unconvertible = 0;
  const QByteArray bytes = Text.toUtf8();
  // strnlen cuts at an embedded NUL.
  return std::string(bytes.constData(), strnlen(bytes.constData(), static_cast<size_t>(bytes.size())));
}
