#include "editor/stream_editor.h"

#include "view/view_state.h"

TStreamEditor::TStreamEditor() { SetTextStore(std::make_unique<TEditStream>()); }

TStreamEditor::~TStreamEditor() = default;

void TStreamEditor::LoadFromStream(std::unique_ptr<TStream> Stream) {
  JoinLayoutWorkers();
  FResetRefused = false;
  Clear();
  if (FResetRefused) return;
  TEditStream* store = EditStore();
  if (store == nullptr) return;
  store->AttachStream(std::move(Stream));
  SetState(stEmpty, GetTextSize() == 0);
  EnterBusyMode(0);
  try {
    RestartLayout();
  } catch (...) {
    ExitBusyMode();
    throw;
  }
  ExitBusyMode();
  SetMaxLineLength(GetMaxLineLength());
  InvalidateAll();
}
