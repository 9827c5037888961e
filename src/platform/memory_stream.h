#pragma once
// A stream held in memory; it grows as it is written and never shrinks its capacity on its own.
#include <vector>

#include "platform/stream.h"

class TMemoryStream : public TStream {
 public:
  Longint Read(void* Buffer, Longint Count) override;
  Longint Write(const void* Buffer, Longint Count) override;
  Longint GetSize() const override { return static_cast<Longint>(FData.size()); }
  void SetSize(Longint NewSize) override;
  void Clear();

  // The bytes 0 .. GetSize() - 1; valid until the next write or size change.
  const char* Memory() const { return FData.data(); }
  char* Memory() { return FData.data(); }

 private:
  std::vector<char> FData;
};
