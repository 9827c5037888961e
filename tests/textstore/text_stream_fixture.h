#pragma once
// Small helpers for tests of the read-only store: a store over given bytes, and one that records where
// its window was filled.
#include <gtest/gtest.h>

#include <memory>
#include <ostream>
#include <string>
#include <vector>

#include "platform/memory_stream.h"
#include "textstore/text_stream.h"

inline std::unique_ptr<TMemoryStream> MemoryStreamOf(const std::string& Bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(Bytes.data(), static_cast<Longint>(Bytes.size()));
  return stream;
}

// A store that remembers every window fill (position and count) and lets tests look at its window.
class TRecordingTextStream : public TTextStream {
 public:
  struct TFill {
    Longint Pos;
    Word Count;
  };
  void FillBuffer(char* Buffer, Longint Pos, Word Count) override {
    Fills.push_back({Pos, Count});
    TTextStream::FillBuffer(Buffer, Pos, Count);
  }
  Longint WindowPos() const { return FBufPos; }
  Word WindowCount() const { return FBufCount; }
  const char* BlockFirst() const { return FBlockFirst; }
  const char* BlockLast() const { return FBlockLast; }
  const char* Window() const { return FBuffer; }

  std::vector<TFill> Fills;
};

// A store over Bytes with a window of BufferSize bytes.
template <class TStore = TTextStream>
std::unique_ptr<TStore> StoreOf(const std::string& Bytes, Word BufferSize = TTextStream::DefaultBufferSize) {
  auto store = std::make_unique<TStore>();
  store->SetBufferSize(BufferSize);
  store->AttachStream(MemoryStreamOf(Bytes));
  return store;
}

// The same for a UTF-8 text: the encoding is set before the bytes are attached.
inline std::unique_ptr<TTextStream> Utf8StoreOf(const std::string& Bytes, Word BufferSize = TTextStream::DefaultBufferSize) {
  auto store = std::make_unique<TTextStream>();
  store->SetEncoding(teUtf8);
  store->SetBufferSize(BufferSize);
  store->AttachStream(MemoryStreamOf(Bytes));
  return store;
}

struct TLine {
  Longint Start;
  Longint Count;
  Longint Width;
  bool Ended;
  bool operator==(const TLine&) const = default;
};

inline std::ostream& operator<<(std::ostream& out, const TLine& l) {
  return out << "{" << l.Start << ", " << l.Count << ", " << l.Width << ", " << l.Ended << "}";
}

// Every display line of the store, checking that each one advances.
inline std::vector<TLine> Layout(TLinesBuffer& Store) {
  std::vector<TLine> lines;
  Longint pos = 0;
  while (pos < Store.Size()) {
    TLine line{pos, 0, 0, false};
    line.Ended = Store.NextLine(pos, line.Width, line.Count);
    lines.push_back(line);
    if (pos <= line.Start) {
      ADD_FAILURE() << "no progress at " << line.Start;
      break;
    }
  }
  return lines;
}
