/*
 * Keeps the stream's bytes in one realloc'ed block, of which the first FSize bytes are content and
 * the rest, up to FCapacity, is spare room.
 */
#include "platform/memory_stream.h"

#include <algorithm>
#include <cstdlib>
#include <cstring>

#include "platform/exceptions.h"

TMemoryStream::~TMemoryStream() { std::free(FData); }

void TMemoryStream::Reserve(Longint Needed) {
  // With a capacity of 4096, a need of 5000 gives 8192 and a need of 20000 gives 20000.
  if (Needed <= FCapacity) return;
  // Geometric growth keeps appending linear in total.
  const Longint capacity = std::max<Longint>({Needed, FCapacity * 2, 4096});
  char* data = static_cast<char*>(std::realloc(FData, static_cast<size_t>(capacity)));
  // FData still owns the old block here, so a failed growth loses nothing.
  if (!data) throw EWriteError("Out of memory");
  FData = data;
  FCapacity = capacity;
}

Longint TMemoryStream::Read(void* Buffer, Longint Count) {
  // Size 10, position 7 and Count 5 read 3 bytes; a position past the end reads 0.
  const Longint n = std::max<Longint>(0, std::min(Count, FSize - FPosition));
  if (n > 0) std::memcpy(Buffer, FData + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

Longint TMemoryStream::Write(const void* Buffer, Longint Count) {
  if (Count <= 0) return 0;
  const Longint end = FPosition + Count;
  Reserve(end);
  // Writing at 15 in a stream of 10 bytes zeroes bytes 10 to 14, which realloc left undefined.
  if (FPosition > FSize) std::memset(FData + FSize, 0, static_cast<size_t>(FPosition - FSize));
  std::memcpy(FData + FPosition, Buffer, static_cast<size_t>(Count));
  FSize = std::max(FSize, end);
  FPosition = end;
  return Count;
}

void TMemoryStream::SetSize(Longint NewSize) {
  NewSize = std::max<Longint>(0, NewSize);
  Reserve(NewSize);
  if (NewSize > FSize) std::memset(FData + FSize, 0, static_cast<size_t>(NewSize - FSize));
  FSize = NewSize;
  FPosition = std::min(FPosition, FSize);
}

void TMemoryStream::Clear() {
  std::free(FData);
  FData = nullptr;
  FSize = FCapacity = FPosition = 0;
}
