#pragma once
// Caret stops of a UTF-8 text: grapheme clusters (a base character with its combining marks, an emoji
// sequence with joiners, skin tones and variation selectors, a flag's two regional indicators) after
// utf8proc's rules. Every invalid byte is a cluster of its own. Positions are byte offsets.
#include <cstddef>

#include "platform/types.h"

class TTextBuffer;

namespace utf8_clusters {

// The end of the cluster that starts at Pos in Text[0 .. Size - 1] (Pos < Size); Size at the most.
std::size_t ClusterEnd(const unsigned char* Text, std::size_t Size, std::size_t Pos);

// The start of the last code point (or invalid byte) that ends at Pos (0 < Pos <= Size).
std::size_t CharStartBefore(const unsigned char* Text, std::size_t Size, std::size_t Pos);

}  // namespace utf8_clusters

// The store's caret steps in its encoding; in Windows-1252 every byte is a stop. Lines are never
// crossed: Limit is where the caret's line ends, LineStart where it starts (both stops).
// The stop after Pos (Pos < Limit), at most Limit.
Longint NextCaretStop(TTextBuffer& Store, Longint Pos, Longint Limit);
// The stop before Pos (Pos > LineStart), at least LineStart.
Longint PreviousCaretStop(TTextBuffer& Store, Longint Pos, Longint LineStart);
// The start of the code point before Pos (Pos > LineStart): what Backspace removes.
Longint PreviousCharStart(TTextBuffer& Store, Longint Pos, Longint LineStart);

// The caret stops from From (a stop) up to To: the characters a column of the status bar counts. Read
// in blocks, so a long line costs time in proportion but no memory.
Longint CountCaretStops(TTextBuffer& Store, Longint From, Longint To);
