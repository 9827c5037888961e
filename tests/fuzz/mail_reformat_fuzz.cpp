// Fuzz target of the mail editor's paragraph operations on arbitrary text (mail as it arrives): re-
// formatting quoted paragraphs and flowing text must never crash or touch memory outside their buffers
// (AddressSanitizer watches), must leave the editor idle, and one undo each must bring the text back
// exactly.
//
// The first byte of an input picks the variant: bits 0 to 4 the wrap width in characters (0: the
// window's width), bit 5 the old prefix ("> " or ">"), bit 6 a selection over the middle third instead
// of the caret at the start, bit 7 flowing instead of re-formatting. The rest is the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>

#include "editor/mail_editor.h"
#include "platform/memory_stream.h"
#include "support/test_clipboard.h"
#include "support/test_host.h"

namespace {

[[noreturn]] void Fail(const std::string& What) {
  std::fprintf(stderr, "mail_reformat_fuzz: %s\n", What.c_str());
  std::abort();
}

std::string TextOf(TEditStream& Store) {
  std::string text(static_cast<std::size_t>(Store.Size()), '\0');
  Store.ReadText(text.data(), 0, Store.Size());
  return text;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::uint8_t variant = Size > 0 ? Data[0] : 0;
  const std::string text(reinterpret_cast<const char*>(Data) + (Size > 0 ? 1 : 0), Size > 0 ? Size - 1 : 0);

  TTestApplication app;
  TScopedTestClipboard clipboard;
  TMailEditor editor;
  editor.Font().SetSize(12);
  TTestHost host(editor, 320, 160);
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(text.data(), static_cast<Longint>(text.size()));
  auto store = std::make_unique<TEditStream>();
  store->AttachStream(std::move(stream));
  editor.SetTextStore(std::move(store));
  const int width = variant & 31;
  editor.SetWrapMode(width > 0 ? opAbsoluteWrap : opWrapScreenWidth);
  editor.SetMaxLineLength(width);
  TEditStream& edited = *editor.EditStore();
  const Longint size = edited.Size();
  if ((variant & 64) != 0 && size > 0) {
    editor.SetSelection(editor.OffsetToTextPos(size / 3), editor.OffsetToTextPos(2 * size / 3), slStream);
  } else {
    editor.MoveCaretToOffset(0, false);
  }
  if ((variant & 128) != 0) {
    editor.FlowText();
  } else {
    editor.ReformatQuoted((variant & 32) != 0 ? ">" : "> ", ">> ");
  }
  host.PaintPending();
  if ((editor.GetState() & (stBusy | stSearching | stDragMove)) != 0) Fail("the editor was left busy");
  if (edited.Size() != size || TextOf(edited) != text) {
    editor.Undo();
    if (TextOf(edited) != text) Fail("one undo did not restore the text");
  }
  return 0;
}
