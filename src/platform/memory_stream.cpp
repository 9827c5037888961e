#include "platform/memory_stream.h"

#include <algorithm>
#include <cstring>

Longint TMemoryStream::Read(void* Buffer, Longint Count) {
  const Longint avail = GetSize() - FPosition;
  const Longint n = std::max<Longint>(0, std::min(Count, avail));
  if (n > 0) std::memcpy(Buffer, FData.data() + FPosition, static_cast<size_t>(n));
  FPosition += n;
  return n;
}

Longint TMemoryStream::Write(const void* Buffer, Longint Count) {
  if (Count <= 0) return 0;
  const Longint end = FPosition + Count;
  if (end > GetSize()) {
    if (end > static_cast<Longint>(FData.capacity())) {
      // Geometric growth keeps appending linear in total.
      FData.reserve(static_cast<size_t>(std::max<Longint>(end, static_cast<Longint>(FData.capacity()) * 2)));
    }
    FData.resize(static_cast<size_t>(end));
  }
  std::memcpy(FData.data() + FPosition, Buffer, static_cast<size_t>(Count));
  FPosition = end;
  return Count;
}

void TMemoryStream::SetSize(Longint NewSize) {
  FData.resize(static_cast<size_t>(std::max<Longint>(0, NewSize)));
  FPosition = std::min(FPosition, GetSize());
}

void TMemoryStream::Clear() {
  FData.clear();
  FPosition = 0;
}
