#pragma once
// TStreamEditor: the big editor that creates and owns its text store (a TEditStream measuring with the
// control's canvas) and loads the text from any stream.
#include <memory>

#include "editor/big_editor.h"
#include "platform/stream.h"

class TStreamEditor : public TBigEditor {
 public:
  // The store is attached at once: the editor always has one.
  TStreamEditor();
  ~TStreamEditor() override;

  // Replaces the text by the content of Stream, which the store takes over (nullptr: an empty text).
  // The view is cleared first (Clear: OnBeforeClear, ResetView, OnAfterClear); when a descendant's
  // ResetView refuses (the user kept a modified text), nothing changes and Stream is dropped. A Stream
  // bigger than MaxTextSize raises EMaxText and leaves the text empty. The text is then laid out anew
  // from its start in busy mode.
  void LoadFromStream(std::unique_ptr<TStream> Stream);

 protected:
  // Set by a ResetView that refused to clear the text (see LoadFromStream).
  bool FResetRefused = false;
};
