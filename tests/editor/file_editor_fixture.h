#pragma once
// A file editor in a test window (80 x 25 cells of 8 x 16 pixels, characters and cells coincide) with
// its own application, clipboard, scripted message boxes, a private directory for its files and a file
// system whose save steps can be made to fail.
#include <string>
#include <vector>

#include "editor/file_editor.h"
#include "support/failing_file_system.h"
#include "support/temp_dir.h"
#include "support/test_clipboard.h"
#include "support/test_host.h"
#include "support/test_message_dialog.h"

// Protected state a test looks at.
class TTestFileEditor : public TFileEditor {
 public:
  using TFileEditor::FSelEndOffset;
  using TFileEditor::FSelStartOffset;
  void SetSel(TTextPos Start, TTextPos End, TSelModes Mode) { SetSelection(Start, End, Mode); }
};

struct TFileEditorWindow {
  explicit TFileEditorWindow(int Width = 640, int Height = 400) : host(Prepared(editor), Width, Height) {
    editor.SetSaveFileSystem(&fileSystem);
    editor.OnNewFileName = [this](TLinesViewer&) { newNames.push_back(editor.GetFileName()); };
  }

  static TTestFileEditor& Prepared(TTestFileEditor& Editor) {
    Editor.Font().SetSize(12);
    Editor.LabelFont().SetSize(12);
    return Editor;
  }

  // A file of the private directory with Bytes in it.
  std::string File(const std::string& Name, const std::string& Bytes) const {
    const std::string path = temp.Path(Name);
    TTempDir::Put(path, Bytes);
    return path;
  }
  // Opens a new file Name holding Bytes, laid out completely.
  std::string Open(const std::string& Name, const std::string& Bytes) {
    const std::string path = File(Name, Bytes);
    editor.SetFileName(path);
    LayOut();
    return path;
  }
  void LayOut() {
    bool done = false;
    for (int slices = 0; !done && slices < 1000000; ++slices) editor.IdleHandler(Application(), done);
  }

  std::string Text() {
    TEditStream& store = *editor.EditStore();
    std::string text(static_cast<std::size_t>(store.Size()), '\0');
    store.ReadText(text.data(), 0, store.Size());
    return text;
  }
  void CaretTo(Longint Offset) { editor.MoveCaretToOffset(Offset, false); }
  // Types Chars at Offset, as WM_CHAR messages.
  void TypeAt(Longint Offset, const std::string& Chars) {
    CaretTo(Offset);
    for (char ch : Chars) host.Char(ch);
  }
  std::string Row(int R) {
    host.PaintPending();
    return host.Screen.Row(R);
  }

  TTempDir temp;
  TTestApplication app;
  TScopedTestClipboard clipboard;
  TTestMessageDialog dialogs;
  TFailingFileSystem fileSystem;
  std::vector<std::string> newNames;  // FileName at every OnNewFileName
  TTestFileEditor editor;
  TTestHost host;
};
