/*
 * Builds seeking, exact-count transfers and chunked copying on each stream's own Read, Write and
 * GetSize, with FPosition as the shared position.
 */
#include "platform/stream.h"

#include <algorithm>
#include <vector>

#include "platform/exceptions.h"

Longint TStream::Seek(Longint Offset, TSeekOrigin Origin) {
  Longint base = 0;
  if (Origin == soCurrent) base = FPosition;
  if (Origin == soEnd) base = GetSize();
  const Longint pos = base + Offset;
  // Checked before FPosition is assigned, so a refused seek leaves the position unchanged.
  if (pos < 0) throw EStreamError("Stream seek error");
  FPosition = pos;
  return FPosition;
}

void TStream::ReadBuffer(void* Buffer, Longint Count) {
  if (Count > 0 && Read(Buffer, Count) != Count) throw EReadError(ShortReadMessage());
}

void TStream::WriteBuffer(const void* Buffer, Longint Count) {
  if (Count > 0 && Write(Buffer, Count) != Count) throw EWriteError("Stream write error");
}

Longint TStream::CopyFrom(TStream& Source, Longint Count) {
  if (Count == 0) {
    Source.SetPosition(0);
    Count = Source.GetSize();
  }
  constexpr Longint kChunk = 1 << 20;
  std::vector<char> buffer(static_cast<size_t>(std::min(Count, kChunk)));
  Longint done = 0;
  while (done < Count) {
    // Count 2,500,000 takes two chunks of 1,048,576 bytes and one of 402,848; a short read throws
    // with the earlier chunks already written.
    const Longint n = std::min(Count - done, kChunk);
    Source.ReadBuffer(buffer.data(), n);
    WriteBuffer(buffer.data(), n);
    done += n;
  }
  return done;
}
