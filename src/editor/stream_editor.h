#pragma once
// TStreamEditor: the big editor that creates and owns its text store (a TEditStream measuring with the
// control's canvas) and loads the text from any stream.
#include <memory>
#include <optional>

#include "editor/big_editor.h"
#include "platform/stream.h"
#include "platform/text_encoding.h"

class TStreamEditor : public TBigEditor {
 public:
  // The store is attached at once: the editor always has one.
  TStreamEditor();
  ~TStreamEditor() override;

  // Replaces the text by the content of Stream, which the store takes over (nullptr: an empty text).
  // The view is cleared first (Clear: OnBeforeClear, ResetView, OnAfterClear); when a descendant's
  // ResetView refuses (the user kept a modified text), nothing changes and Stream is dropped. A Stream
  // bigger than MaxTextSize raises EMaxText and leaves the text empty. The text is then laid out anew
  // from its start in busy mode. The text's encoding is guessed from the stream's first MiB
  // (GuessEncoding) unless ForceEncoding named one; an empty text (no Stream) is UTF-8.
  void LoadFromStream(std::unique_ptr<TStream> Stream);

  // The encoding the following loads give their text instead of guessing; nullopt guesses again.
  void ForceEncoding(std::optional<TTextEncoding> Encoding) { FForcedEncoding = Encoding; }
  std::optional<TTextEncoding> ForcedEncoding() const { return FForcedEncoding; }
  // What the last load found at the start of its stream (a UTF-16 byte-order mark among it).
  const TEncodingGuess& LastEncodingGuess() const { return FLastGuess; }
  TTextEncoding GetTextEncoding() const;
  // Shows the same bytes in Encoding: nothing of the text changes, so nothing is asked or lost; the
  // text is laid out anew and the caret goes to the start of its line.
  void ChangeEncoding(TTextEncoding Encoding);

  static constexpr Longint kEncodingProbe = 1 << 20;

 protected:
  // Set by a ResetView that refused to clear the text (see LoadFromStream).
  bool FResetRefused = false;

 private:
  // The text laid out anew from its start, in busy mode.
  void RelayOutInBusyMode();

  std::optional<TTextEncoding> FForcedEncoding;
  TEncodingGuess FLastGuess;
};
