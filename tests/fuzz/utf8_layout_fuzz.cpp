// Fuzz target of UTF-8 texts in the editor: arbitrary bytes are laid out, the caret walks over them and
// they are edited. No display line and no caret stop may ever fall inside a well-formed sequence,
// Backspace takes exactly one character before the caret and Delete a run of whole characters after
// it, typing inserts the character's UTF-8 bytes, and nothing else of the text changes.
//
// The first byte picks the variant: bits 0 to 3 the wrap width in characters (0: the window's width),
// bits 4 and 5 the window width (40 to 640 pixels, narrower than one wide character included), bit 6 a
// proportional font. The rest is the text.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "editor/big_editor.h"
#include "platform/memory_stream.h"
#include "platform/text_encoding.h"
#include "support/test_clipboard.h"
#include "support/test_host.h"

namespace {

[[noreturn]] void Fail(const std::string& What, Longint At) {
  std::fprintf(stderr, "utf8_layout_fuzz: %s at %lld\n", What.c_str(), static_cast<long long>(At));
  std::abort();
}

std::string TextOf(TEditStream& Store) {
  std::string text(static_cast<std::size_t>(Store.Size()), '\0');
  Store.ReadText(text.data(), 0, Store.Size());
  return text;
}

// True for every offset where a character starts (and for the text's end).
std::vector<bool> CharacterStarts(const std::string& Text) {
  std::vector<bool> starts(Text.size() + 1, false);
  const auto* p = reinterpret_cast<const unsigned char*>(Text.data());
  for (std::size_t at = 0; at < Text.size();) {
    starts[at] = true;
    at += static_cast<std::size_t>(Utf8CharLength(p + at, p + Text.size()));
  }
  starts[Text.size()] = true;
  return starts;
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::uint8_t variant = Size > 0 ? Data[0] : 0;
  const std::string text(reinterpret_cast<const char*>(Data) + (Size > 0 ? 1 : 0), Size > 0 ? Size - 1 : 0);
  if (text.size() > 4096) return 0;

  TTestApplication app;
  TScopedTestClipboard clipboard;
  TBigEditor editor;
  editor.Font().SetSize(12);
  const int widths[] = {40, 120, 320, 640};
  TTestHost host(editor, widths[(variant >> 4) & 3], 160);
  if ((variant & 64) != 0) {
    host.Screen.BaseWidths['i'] = 3;
    host.Screen.BaseWidths['W'] = 13;
  }
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(text.data(), static_cast<Longint>(text.size()));
  auto store = std::make_unique<TEditStream>();
  store->SetEncoding(teUtf8);
  store->SetBufferSize(64);  // many read windows, so sequences are cut by their ends
  store->AttachStream(std::move(stream));
  editor.SetTextStore(std::move(store));
  const int width = variant & 15;
  editor.SetWrapMode(width > 0 ? opAbsoluteWrap : opWrapScreenWidth);
  editor.SetMaxLineLength(width);
  TEditStream& edited = *editor.EditStore();
  const std::vector<bool> starts = CharacterStarts(text);

  // Every display line starts at a character.
  Longint pos = 0, lineWidth = 0, count = 0;
  while (pos < edited.Size()) {
    const Longint before = pos;
    edited.NextLine(pos, lineWidth, count);
    if (pos <= before) Fail("no progress", before);
    if (!starts[static_cast<std::size_t>(pos)]) Fail("a line starts inside a sequence", pos);
  }
  // Every caret stop of Right is a character's start.
  editor.MoveCaretToOffset(0, false);
  for (int step = 0; step < 600 && editor.GetCaretOffset() < edited.Size(); ++step) {
    const Longint before = editor.GetCaretOffset();
    host.PressKey(VK_RIGHT);
    const Longint at = editor.GetCaretOffset();
    if (at > edited.Size() || !starts[static_cast<std::size_t>(at)]) Fail("the caret stops inside a sequence", at);
    if (at < before) Fail("Right went back", at);
  }
  host.PaintPending();
  // Backspace at the text's end takes one character.
  if (!text.empty()) {
    editor.MoveCaretToOffset(edited.Size(), false);
    const Longint end = edited.Size();
    host.PressKey(VK_BACK);
    const std::string after = TextOf(edited);
    if (after.size() >= text.size() || text.compare(0, after.size(), after) != 0) Fail("Backspace changed more", end);
    if (!starts[after.size()] && text[after.size()] != '\n') Fail("Backspace cut a sequence", end);
    editor.Undo();
    if (TextOf(edited) != text) Fail("undo did not restore the text", end);
  }
  // Delete at the start takes whole characters and typing puts UTF-8 there.
  if (!text.empty()) {
    editor.MoveCaretToOffset(0, false);
    host.PressKey(VK_DELETE);
    const std::string after = TextOf(edited);
    const std::size_t removed = text.size() - after.size();
    if (removed == 0 || text.compare(removed, std::string::npos, after) != 0 || !starts[removed]) {
      Fail("Delete did not take whole characters", 0);
    }
    host.Send(WM_UNICHAR, 0x65E5);
    if (TextOf(edited) != "\xE6\x97\xA5" + after) Fail("typing did not insert UTF-8", 0);
  }
  return 0;
}
