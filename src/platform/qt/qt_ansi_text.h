#pragma once
// Text of the document (Windows-1252 bytes) as Qt text and back.
#include <QString>
#include <string>

#include "platform/types.h"

// The bytes up to the first NUL as Unicode text.
QString AnsiToQString(const std::string& Text);
// Unicode text up to the first NUL as Windows-1252 bytes; a character it lacks becomes '?', and
// Unconvertible (when given) answers how many did.
std::string QStringToAnsi(const QString& Text, Longint* Unconvertible = nullptr);
