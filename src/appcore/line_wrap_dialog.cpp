/*
 * Moves the line wrap settings from the editor into the dialog's fields and back, with Check meant
 * to pass before Apply.
 */
#include "appcore/line_wrap_dialog.h"

#include "appcore/preferences_dialog.h"
#include "platform/ini_file.h"
#include "platform/message_dialog.h"

TLineWrapFields TLineWrapLogic::Fill(const TTextViewer& Editor) {
  return {Editor.GetWrapMode(), std::to_string(Editor.GetMaxLineLength()), Editor.SaveMode};
}

namespace {

bool ParseLength(const std::string& Text, int& Length) {
  int value = 0;
  if (!TIniFile::ParseInteger(Text, value) || value < 0) return false;
  Length = value;
  return true;
}

}  // namespace

bool TLineWrapLogic::Check(const TLineWrapFields& Fields) {
  int length = 0;
  // The length text is parsed only in the mode that uses it, so "abc" passes in the others.
  if (!LengthEnabled(Fields.WrapMode) || ParseLength(Fields.MaxLineLength, length)) return true;
  MessageDlg(EnteredNumberMessage, mtError, mbOK);
  return false;
}

void TLineWrapLogic::Apply(const TLineWrapFields& Fields, TTextViewer& Editor) {
  int length = Editor.GetMaxLineLength();
  // The result can be ignored: ParseLength writes length only on success, so bad text leaves the
  // editor's own value.
  ParseLength(Fields.MaxLineLength, length);
  Editor.SetMaxLineLength(length);
  Editor.SetWrapMode(Fields.WrapMode);
  Editor.SaveMode = Fields.SaveMode;
}
