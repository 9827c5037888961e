#pragma once
// A big editor in a test window over a text given as bytes: 640 x 400 pixels, 80 x 25 cells of 8 x 16
// pixels; the 12-point font gives 8-pixel characters on 16-pixel lines, so cells and characters
// coincide. The window has its own application (beeps are recorded) and an in-memory clipboard.
//
// FreshRows gives what a newly opened viewer of the same size and wrapping shows for a text, the
// reference a test compares the edited window against.
#include <memory>
#include <string>
#include <vector>

#include "editor/big_editor.h"
#include "platform/memory_stream.h"
#include "support/test_clipboard.h"
#include "support/test_host.h"
#include "textstore/text_stream.h"

// Protected state a test looks at.
class TTestBigEditor : public TBigEditor {
 public:
  using TBigEditor::FLinkUndo;
  using TBigEditor::FSelEndOffset;
  using TBigEditor::FSelEndX;
  using TBigEditor::FSelStartOffset;
  using TBigEditor::FSelStartX;
  using TBigEditor::FUndoCaretPos;
  void SetSel(TTextPos Start, TTextPos End, TSelModes Mode) { SetSelection(Start, End, Mode); }
};

inline std::unique_ptr<TMemoryStream> MemoryStreamOf(const std::string& Bytes) {
  auto stream = std::make_unique<TMemoryStream>();
  stream->Write(Bytes.data(), static_cast<Longint>(Bytes.size()));
  return stream;
}

inline std::unique_ptr<TEditStream> EditStoreOf(const std::string& Bytes) {
  auto store = std::make_unique<TEditStream>();
  store->AttachStream(MemoryStreamOf(Bytes));
  return store;
}

// The whole text of Store.
inline std::string StoreText(TTextBuffer& Store) {
  std::string text(static_cast<std::size_t>(Store.Size()), '\0');
  Store.ReadText(text.data(), 0, Store.Size());
  return text;
}

// Idle slices until the viewer's layout is done.
inline void LayOutFully(TTextViewer& Viewer) {
  bool done = false;
  for (int slices = 0; !done && slices < 1000000; ++slices) Viewer.IdleHandler(Application(), done);
}

// The wrapping a window is set up with.
struct TWrapping {
  TWrapModes Mode = opWrapScreenWidth;
  int MaxLineLength = 0;
};

inline void ApplyWrapping(TTextViewer& Viewer, const TWrapping& Wrap) {
  Viewer.SetWrapMode(Wrap.Mode);
  Viewer.SetMaxLineLength(Wrap.MaxLineLength);
}

struct TEditorWindow {
  explicit TEditorWindow(int Width = 640, int Height = 400) : host(Prepared(editor), Width, Height) {}

  static TTestBigEditor& Prepared(TTestBigEditor& Editor) {
    Editor.Font().SetSize(12);
    Editor.LabelFont().SetSize(12);
    return Editor;
  }

  // Attaches an edit stream holding Bytes, lays it out and paints.
  void Load(const std::string& Bytes) {
    editor.SetTextStore(EditStoreOf(Bytes));
    LayOutFully(editor);
    host.PaintPending();
  }
  void Wrap(const TWrapping& Wrapping) {
    ApplyWrapping(editor, Wrapping);
    LayOutFully(editor);
    host.PaintPending();
  }
  TEditStream& Store() { return *editor.EditStore(); }
  std::string Text() { return StoreText(Store()); }
  // Characters as typed: each arrives as WM_CHAR.
  void Type(const std::string& Chars) {
    for (char ch : Chars) host.Char(ch);
  }
  void Press(Word Key, TShiftState Shift = {}) { host.PressKey(Key, Shift); }
  void CaretTo(Longint Offset) { editor.MoveCaretToOffset(Offset, false); }
  Longint Caret() { return editor.GetCaretOffset(); }
  // What the window shows once the pending paint is done.
  std::string Row(int R) {
    host.PaintPending();
    return host.Screen.Row(R);
  }
  std::vector<std::string> Rows() {
    host.PaintPending();
    std::vector<std::string> rows;
    for (int r = 0; r < host.Screen.Rows(); ++r) rows.push_back(host.Screen.Row(r));
    return rows;
  }
  std::size_t Beeps() const { return app.Beeps.size(); }

  TTestApplication app;
  TScopedTestClipboard clipboard;
  TTestBigEditor editor;
  TTestHost host;
};

// What a newly opened viewer of Width x Height with Wrapping shows for Text, laid out completely, with
// display line Top in the first row; and the display line of Offset there.
struct TFreshView {
  std::vector<std::string> Rows;
  Longint LastLine = 0;
  Longint LineOfOffset = 0;
};

inline TFreshView FreshView(const std::string& Text, Longint Top, const TWrapping& Wrapping, Longint Offset,
                            int Width = 640, int Height = 400) {
  TTextViewer viewer;
  viewer.Font().SetSize(12);
  viewer.LabelFont().SetSize(12);
  TTestHost host(viewer, Width, Height);
  auto store = std::make_unique<TTextStream>();
  store->AttachStream(MemoryStreamOf(Text));
  viewer.SetTextStore(std::move(store));
  ApplyWrapping(viewer, Wrapping);
  LayOutFully(viewer);
  viewer.SetTopLine(Top);
  host.PaintPending();
  TFreshView view;
  for (int r = 0; r < host.Screen.Rows(); ++r) view.Rows.push_back(host.Screen.Row(r));
  view.LastLine = viewer.GetLastLine();
  view.LineOfOffset = viewer.OffsetToTextPos(Offset).Line;
  return view;
}
