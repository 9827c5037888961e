#include "appcore/line_wrap_dialog.h"

#include "platform/ini_file.h"

TLineWrapFields TLineWrapLogic::Fill(const TTextViewer& Editor) {
  return {Editor.GetWrapMode(), std::to_string(Editor.GetMaxLineLength()), Editor.SaveMode};
}

void TLineWrapLogic::Apply(const TLineWrapFields& Fields, TTextViewer& Editor) {
  int length = -1;
  if (!TIniFile::ParseInteger(Fields.MaxLineLength, length)) length = -1;
  Editor.SetMaxLineLength(length);
  Editor.SetWrapMode(Fields.WrapMode);
  Editor.SaveMode = Fields.SaveMode;
}
