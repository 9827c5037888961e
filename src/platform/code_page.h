#pragma once
// Text is held as bytes of the ANSI character set (Windows-1252). The OEM character set is code page
// 437. Conversions are table lookups; bytes without an equivalent take the closest plain character.
#include <cstddef>

#include "platform/types.h"

// Windows-1252 to Unicode. The five bytes that Windows-1252 leaves undefined (0x81, 0x8D, 0x8F, 0x90,
// 0x9D) map to the C1 control of the same value, so every byte survives a round trip.
char32_t AnsiToUnicode(Byte Ch);
// Unicode to Windows-1252; -1 when the character has no byte.
int UnicodeToAnsi(char32_t Code);
// True for bytes that Windows-1252 leaves undefined.
bool IsUndefinedAnsi(Byte Ch);

// Code page 437 to Unicode (0x00 .. 0x7F are ASCII).
char32_t OemToUnicode(Byte Ch);
// One OEM byte as ANSI: the same character when Windows-1252 has it, else a look-alike.
Byte OemToAnsiChar(Byte Ch);
void OemToAnsiBuff(char* Buffer, std::size_t Count);
// One ANSI byte as OEM: the same character when code page 437 has it, else a look-alike or '?'.
Byte AnsiToOemChar(Byte Ch);
void AnsiToOemBuff(char* Buffer, std::size_t Count);

// Case mapping of Windows-1252 letters, accented ones included.
Byte AnsiUpperChar(Byte Ch);
Byte AnsiLowerChar(Byte Ch);
