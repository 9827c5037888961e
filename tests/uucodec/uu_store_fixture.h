#pragma once
// An editable text store over given bytes that can lay out lines, as the codec needs it.
#include <memory>
#include <string>

#include "platform/memory_stream.h"
#include "support/test_canvas.h"
#include "textstore/edit_stream.h"

namespace uutest {

inline std::unique_ptr<TMemoryStream> MemoryStreamOf(const std::string& Bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(Bytes.data(), static_cast<Longint>(Bytes.size()));
  return stream;
}

// An editable store with a canvas (line layout needs font information) and no line wrapping.
struct TStore {
  TTestCanvas Canvas;
  TEditStream Text;

  explicit TStore(const std::string& Bytes = "") {
    Text.SetCanvas(&Canvas);
    if (!Bytes.empty()) Text.AttachStream(MemoryStreamOf(Bytes));
  }
  std::string All() {
    std::string out(static_cast<std::size_t>(Text.Size()), '\0');
    out.resize(static_cast<std::size_t>(Text.ReadText(out.data(), 0, Text.Size())));
    return out;
  }
};

}  // namespace uutest
