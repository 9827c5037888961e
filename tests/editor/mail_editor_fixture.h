#pragma once
// A mail editor in a test window (12-point fonts, so 8-pixel characters), with the test application
// and clipboard, and helpers to load a text, read it back and select a range.
#include <gtest/gtest.h>

#include <string>

#include "editor/big_editor_fixture.h"
#include "editor/mail_editor.h"

class TTestMailEditor : public TMailEditor {
 public:
  using TMailEditor::FSelEndOffset;
  using TMailEditor::FSelStartOffset;
  void SetSel(TTextPos Start, TTextPos End, TSelModes Mode) { SetSelection(Start, End, Mode); }
};

class MailEditorFixture : public ::testing::Test {
 protected:
  MailEditorFixture() : host(Prepared(editor)) {}
  static TTestMailEditor& Prepared(TTestMailEditor& Editor) {
    Editor.Font().SetSize(12);
    Editor.LabelFont().SetSize(12);
    return Editor;
  }

  // Bytes as the text, wrapped after WrapChars characters (0: at the window's edge), laid out fully.
  void Load(const std::string& Bytes, int WrapChars = 0) {
    editor.SetTextStore(EditStoreOf(Bytes));
    editor.SetWrapMode(WrapChars > 0 ? opAbsoluteWrap : opWrapScreenWidth);
    editor.SetMaxLineLength(WrapChars);
    LayOutFully(editor);
    host.PaintPending();
  }
  TEditStream& Store() { return *editor.EditStore(); }
  std::string Text() { return StoreText(Store()); }
  void Select(Longint From, Longint To) {
    const TTextPos start = editor.OffsetToTextPos(From);
    editor.SetSel(start, editor.OffsetToTextPos(To), slStream);
  }
  std::size_t Beeps() const { return app.Beeps.size(); }

  TTestApplication app;
  TScopedTestClipboard clipboard;
  TTestMailEditor editor;
  TTestHost host;
};
