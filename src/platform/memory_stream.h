#pragma once
// A stream held in memory; it grows as it is written and never shrinks its capacity on its own.
// Growth uses realloc, which for large blocks remaps pages instead of copying, and appended bytes are
// written once (never zero-filled first), so appending stays close to memcpy speed.
#include <cstddef>

#include "platform/stream.h"

class TMemoryStream : public TStream {
 public:
  TMemoryStream() = default;
  ~TMemoryStream() override;

  Longint Read(void* Buffer, Longint Count) override;
  Longint Write(const void* Buffer, Longint Count) override;
  Longint GetSize() const override { return FSize; }
  // Growing fills the new bytes with zeros.
  void SetSize(Longint NewSize) override;
  void Clear();

  // The bytes 0 .. GetSize() - 1; valid until the next write or size change.
  const char* Memory() const { return FData; }
  char* Memory() { return FData; }

 private:
  // Makes room for at least Needed bytes; raises EWriteError "Out of memory" when none can be had.
  void Reserve(Longint Needed);

  char* FData = nullptr;
  Longint FSize = 0;
  Longint FCapacity = 0;
};
