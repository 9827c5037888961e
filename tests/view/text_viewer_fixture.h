#pragma once
// A text viewer in a test window over a text given as bytes: 640 x 400 pixels, 80 x 25 cells of 8 x 16
// pixels; the 12-point font gives 8-pixel characters on 16-pixel lines, so cells and characters
// coincide (the "Page Break" label gets the same font, so that the grid shows it as text).
#include <memory>
#include <string>

#include "platform/memory_stream.h"
#include "support/test_host.h"
#include "textstore/text_stream.h"
#include "view/text_viewer.h"

// Protected state a test looks at.
class TTestTextViewer : public TTextViewer {
 public:
  using TTextViewer::AtLastLine;
  using TTextViewer::FCurPrev;
  using TTextViewer::FSelEndOffset;
  using TTextViewer::FSelStartOffset;
  using TTextViewer::FSelStartX;
  using TTextViewer::FSelEndX;
  using TTextViewer::FCaretLineStart;
  using TTextViewer::JumpToEnd;
  using TTextViewer::LineCursorNext;
  using TTextViewer::LineCursorPrev;
  using TTextViewer::LineCursorToOffset;
  using TTextViewer::ResetLineCursor;
  void SetSel(TTextPos Start, TTextPos End, TSelModes Mode) { SetSelection(Start, End, Mode); }
  void SetLinesPerPage(int Lines) { FLinesPerPage = Lines; }
  int Zoom() const { return FZoom; }
};

inline std::unique_ptr<TTextStream> TextStoreOf(const std::string& Bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(Bytes.data(), static_cast<Longint>(Bytes.size()));
  auto store = std::make_unique<TTextStream>();
  store->AttachStream(std::move(stream));
  return store;
}

struct TViewerWindow {
  explicit TViewerWindow(int Width = 640, int Height = 400) : host(Prepared(viewer), Width, Height) {}

  static TTestTextViewer& Prepared(TTestTextViewer& Viewer) {
    Viewer.Font().SetSize(12);
    Viewer.LabelFont().SetSize(12);
    return Viewer;
  }
  // Attaches Bytes and paints.
  void Show(const std::string& Bytes) {
    viewer.SetTextStore(TextStoreOf(Bytes));
    host.PaintPending();
  }
  // Idle slices until the layout is done (at most Limit slices); the number of slices run.
  int LayOut(int Limit = 1000000) {
    int slices = 0;
    bool done = false;
    while (!done && slices < Limit) {
      viewer.IdleHandler(Application(), done);
      ++slices;
    }
    return slices;
  }
  std::string Row(int R) const { return host.Screen.Row(R); }
  std::string Inverted(int R) const { return host.Screen.Inverted(R); }

  TTestApplication app;
  TTestTextViewer viewer;
  TTestHost host;
};
