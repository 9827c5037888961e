/*
 * Loads a text into the editor's own store and switches the encoding it is read in. Both paths
 * settle the store's encoding first and lay the text out afterwards, so the layout never works
 * with the old one.
 */
#include "editor/stream_editor.h"

#include <algorithm>
#include <string>

#include "view/view_state.h"

TStreamEditor::TStreamEditor() { SetTextStore(std::make_unique<TEditStream>()); }

TStreamEditor::~TStreamEditor() = default;

void TStreamEditor::LoadFromStream(std::unique_ptr<TStream> Stream) {
  JoinLayoutWorkers();
  // Cleared before Clear, whose ResetView may set it; a value left from an earlier refusal would
  // stop this load as well.
  FResetRefused = false;
  Clear();
  if (FResetRefused) return;
  TEditStream* store = EditStore();
  if (store == nullptr) return;
  FLastGuess = TEncodingGuess();
  if (Stream != nullptr) {
    // The encoding is a property of the text, decided before the store lays any of it out.
    std::string probe(static_cast<size_t>(std::min(kEncodingProbe, Stream->GetSize())), '\0');
    Stream->SetPosition(0);
    const Longint got = probe.empty() ? 0 : Stream->Read(probe.data(), static_cast<Longint>(probe.size()));
    Stream->SetPosition(0);
    FLastGuess = GuessEncoding(probe.data(), static_cast<size_t>(std::max<Longint>(0, got)));
  }
  // A forced encoding wins, yet the guess is still made and kept for LastEncodingGuess.
  store->SetEncoding(FForcedEncoding.value_or(FLastGuess.Encoding));
  store->AttachStream(std::move(Stream));
  SetState(stEmpty, GetTextSize() == 0);
  RelayOutInBusyMode();
  SetMaxLineLength(GetMaxLineLength());
  InvalidateAll();
}

TTextEncoding TStreamEditor::GetTextEncoding() const {
  const TEditStream* store = EditStore();
  return store != nullptr ? store->GetEncoding() : teUtf8;
}

void TStreamEditor::ChangeEncoding(TTextEncoding Encoding) {
  TEditStream* store = EditStore();
  if (store == nullptr || store->GetEncoding() == Encoding) return;
  // A text line's start is a character's start in either encoding.
  Longint line = GetCaretOffset();
  store->SetEncoding(Encoding);
  // Searched after the switch, so the line start is found in the new encoding.
  store->FindLineStart(line);
  RelayOutInBusyMode();
  MoveCaretToOffset(line, true);
  InvalidateAll();
}

void TStreamEditor::RelayOutInBusyMode() {
  EnterBusyMode(0);
  try {
    RestartLayout();
  } catch (...) {
    // Leaves busy mode on the failing path too, keeping enter and exit paired.
    ExitBusyMode();
    throw;
  }
  ExitBusyMode();
}
