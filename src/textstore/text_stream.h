#pragma once
// A read-only text store over a stream it owns, read through one window buffer (4096 bytes by
// default). The window moves only in GetCharPtr and FillBuffer: moving forward it keeps a quarter of
// its size (1024 bytes) before the requested position, moving backward it keeps that much after it,
// so a sequential scan in either direction reloads only every three quarters of a window. The window
// never extends past the end of the text.
#include <memory>

#include "platform/stream.h"
#include "textstore/lines_buffer.h"

class TTextStream : public TLinesBuffer {
 public:
  static constexpr Word DefaultBufferSize = 4096;

  // An empty store with a window buffer of DefaultBufferSize bytes.
  TTextStream();
  ~TTextStream() override;

  // The window's bytes are the text bytes FBufPos .. FBufPos + FBufCount - 1. Raises EReadError when
  // the stream delivers fewer bytes than its size promised.
  char* GetCharPtr(Longint Pos) override;
  // Writes Count bytes from Pos to Dest's position, as they are in the stream (no OEM conversion).
  // Count <= 0 writes nothing; a range outside the text raises EReadError "Stream read error".
  void CopyToStream(TStream& Dest, Longint Pos, Longint Count) override;
  // The whole text as one piece of the file when the stream is a file, else nullptr.
  std::shared_ptr<const TTextSnapshot> Snapshot() override;
  // Inherited Clear (bookmarks), then AttachStream(nullptr): the store becomes empty.
  void Clear() override;

  virtual char* AllocBuffer(Word Size);
  virtual void FreeBuffer(char*& P, Word Size);
  // Reads Count bytes at Pos into Buffer and makes them the window (FBufPos, FBufCount), converting
  // them from OEM to ANSI when OEMConvert is set. Without a stream the window becomes empty at Pos.
  virtual void FillBuffer(char* Buffer, Longint Pos, Word Count);
  // Makes AStream the text; the store owns it from now on and frees the previous one. nullptr leaves
  // an empty text. A stream larger than MaxTextSize (when > 0) raises EMaxText "Stream bigger than
  // maximum permitted text size" and the store keeps its previous text (AStream is freed). Attaching
  // invalidates the font caches. Costs no reading: the window is filled on first access.
  virtual void AttachStream(std::unique_ptr<TStream> AStream);

  // Replaces the window buffer by one of Size bytes (at least 16) and reloads the window if it held
  // text.
  void SetBufferSize(Word Size);
  Word BufferSize() const { return FBufSize; }
  // The window: the text position of its first byte (-1 while it holds nothing) and its byte count.
  Longint WindowStart() const { return FBufPos; }
  Word WindowCount() const { return FBufCount; }
  // The attached stream, or nullptr.
  TStream* Stream() const { return FStream.get(); }

 protected:
  std::unique_ptr<TStream> FStream;
  Word FBufCount = 0;    // valid bytes in the window
  Longint FBufPos = 0;   // text position of the window's first byte; -1 = no window
  Word FBufSize = 0;     // capacity of the window buffer
  char* FBuffer = nullptr;
  Word FBackMargin = 0;  // FBufSize / 4: bytes kept on the side a scan came from

 private:
  // GetCharPtr for a Pos outside the window: moves the window there.
  [[gnu::noinline]] char* MoveWindow(Longint Pos);
};
