#pragma once
// Caret codes of search and replacement texts. A dialog's edit field cannot hold a tab, a line break,
// a form feed or an arbitrary byte, so the user types them as codes:
//   ^T ^t  tab (9)              ^P ^p  the text's line break (CR LF, or LF in a text of LF breaks)
//   ^L ^l  form feed (12)       ^^     one '^'
//   ^ddd   the byte with decimal code ddd (0 .. 255, three digits; fewer only at the end of the text)
// A '^' that is the last character stands for itself.
#include <cstddef>
#include <string>

#include "platform/text_encoding.h"

// The longest decoded search or replacement text; longer results are cut to this length.
constexpr std::size_t MaxSearchTextLength = 255;

// Decodes the caret codes of Text. Raises EUserError "Unknown Character in search/replace text" for a
// '^' followed by a character not listed above, and EUserError "Code after the ^ must be between 0 and
// 255 and be three digits long" for a numeric code whose characters are not all digits or whose value
// exceeds 255.
// LineBreak is what ^P stands for: the searched text's own convention (TTextBuffer::LineBreak). In a
// UTF-8 text (Encoding) the cut to the longest length keeps whole characters.
std::string DecodeSearchText(const std::string& Text, const std::string& LineBreak,
                             TTextEncoding Encoding = teWindows1252);
