#pragma once
// Text of the document (Windows-1252 bytes) as Qt text and back.
#include <QString>
#include <string>

#include "platform/text_encoding.h"
#include "platform/types.h"

// The bytes up to the first NUL as Unicode text.
QString AnsiToQString(const std::string& Text);
// Unicode text up to the first NUL as Windows-1252 bytes; a character it lacks becomes '?', and
// Unconvertible (when given) answers how many did.
std::string QStringToAnsi(const QString& Text, Longint* Unconvertible = nullptr);

// A text's bytes up to the first NUL in its encoding as Unicode text (an invalid UTF-8 byte becomes
// U+FFFD), and back: Windows-1252 as above, UTF-8 keeping every character.
QString TextToQString(const std::string& Text, TTextEncoding Encoding);
std::string QStringToText(const QString& Text, TTextEncoding Encoding, Longint* Unconvertible = nullptr);
