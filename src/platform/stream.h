#pragma once
// Byte streams. Seeking only moves the stream's position; the next read or write happens at that
// position in one system call (pread/pwrite for files), so "seek, then read" costs one call.
#include <string>

#include "platform/types.h"

enum TSeekOrigin { soBeginning, soCurrent, soEnd };

class TStream {
 public:
  virtual ~TStream() = default;
  TStream() = default;
  TStream(const TStream&) = delete;
  TStream& operator=(const TStream&) = delete;

  // Reads up to Count bytes at the position and advances it; the result is the number read (0 at the end).
  virtual Longint Read(void* Buffer, Longint Count) = 0;
  // Writes Count bytes at the position and advances it; the result is the number written.
  virtual Longint Write(const void* Buffer, Longint Count) = 0;
  virtual Longint GetSize() const = 0;
  // Sets the size; the position is clamped to the new size.
  virtual void SetSize(Longint NewSize) = 0;
  // Makes what was written durable where the stream has a storage device (a file: fsync); raises
  // EWriteError when that fails, also for a failure of writing back earlier. Nothing here.
  virtual void Flush() {}
  // The message of a read that came back shorter than the stream's size promised: "Stream read error"
  // here; a file stream names the file and the cause.
  virtual std::string ShortReadMessage() const { return "Stream read error"; }

  // Moves the position; the result is the new position. Positions beyond the end are allowed (a write
  // there fills the gap with zeros); negative ones raise EStreamError.
  Longint Seek(Longint Offset, TSeekOrigin Origin = soBeginning);
  Longint GetPosition() const { return FPosition; }
  void SetPosition(Longint Pos) { Seek(Pos, soBeginning); }

  // Read or write exactly Count bytes, else EReadError "Stream read error" / EWriteError "Stream write error".
  void ReadBuffer(void* Buffer, Longint Count);
  void WriteBuffer(const void* Buffer, Longint Count);
  // Copies Count bytes from Source's position to this stream's position (both advance); Count 0 copies
  // the whole of Source from its beginning. The result is the number of bytes copied. A short source
  // raises EReadError.
  Longint CopyFrom(TStream& Source, Longint Count);

 protected:
  Longint FPosition = 0;
};
