/*
 * Copies the preferences out of the editor and the window's settings into plain fields, and back
 * again once the dialog is confirmed. Most values pass through unchanged; the undo count travels
 * as text, so Check must accept it before Apply runs. Fill and Apply mirror each other, and a new
 * preference needs a line in both.
 */
#include "appcore/preferences_dialog.h"

#include "appcore/key_sets.h"
#include "editor/file_editor.h"
#include "platform/message_dialog.h"

const char* const EnteredNumberMessage = "Error in entered number";

TPreferencesFields TPreferencesLogic::Fill(TFileEditor& Editor, const TKorvelSettings& Window) {
  TPreferencesFields f;
  f.MailQuote = Window.MailQuote;
  f.MaxUndoLevels = std::to_string(Editor.GetMaxUndoLevels());
  f.ShowLineBreaks = Editor.GetShowLineBreaks();
  f.HorzTracking = Editor.HorzScrollBar().Tracking;
  f.VertTracking = Editor.VertScrollBar().Tracking;
  f.SoftPageBreaks = Editor.GetShowPageBreaks();
  f.LineNumbers = Editor.GetLineNumberMode();
  f.BackupFiles = Editor.BackupFiles;
  f.FileLocking = Editor.FileLocking;
  f.StartupOption = Window.StartupOption;
  f.AutoScroll = Editor.AutoScroll;
  f.SelectAfterPaste = Editor.SelectAfterPaste;
  f.UseSaveDir = Window.UseSaveDir;
  // The mode is reduced to a yes or no: whatever is not dcWordAndSpaces shows as off, and Apply
  // then writes dcWordOnly.
  f.ExtendedDoubleClick = Editor.DoubleClickMode == dcWordAndSpaces;
  f.TripleClickParagraph = Editor.TripleClickParagraph;
  f.LeaveOutSignature = Window.LeaveOutSignature;
  f.CommonKeys = Window.CommonKeys;
  return f;
}

bool TPreferencesLogic::Check(const TPreferencesFields& Fields) {
  int levels = 0;
  // A negative count would switch undo off without a word (the store keeps at least 0 steps).
  if (TIniFile::ParseInteger(Fields.MaxUndoLevels, levels) && levels >= 0) return true;
  MessageDlg(EnteredNumberMessage, mtError, mbOK);
  return false;
}

void TPreferencesLogic::Apply(const TPreferencesFields& Fields, TFileEditor& Editor, TKorvelSettings& Window) {
  Window.MailQuote = LimitSettingsText(Fields.MailQuote);
  int levels = Editor.GetMaxUndoLevels();
  TIniFile::ParseInteger(Fields.MaxUndoLevels, levels);
  Editor.SetMaxUndoLevels(levels);
  Editor.SetShowLineBreaks(Fields.ShowLineBreaks);
  Editor.HorzScrollBar().Tracking = Fields.HorzTracking;
  Editor.VertScrollBar().Tracking = Fields.VertTracking;
  Editor.SetShowPageBreaks(Fields.SoftPageBreaks);
  Editor.SetLineNumberMode(Fields.LineNumbers);
  Editor.BackupFiles = Fields.BackupFiles;
  Editor.FileLocking = Fields.FileLocking;
  // Only 0, 1 and 2 are stored; an index outside them, such as the -1 of a list with nothing
  // selected, becomes 0.
  Window.StartupOption = Fields.StartupOption >= 0 && Fields.StartupOption <= 2 ? Fields.StartupOption : 0;
  Editor.AutoScroll = Fields.AutoScroll;
  Editor.SelectAfterPaste = Fields.SelectAfterPaste;
  Window.UseSaveDir = Fields.UseSaveDir;
  Editor.DoubleClickMode = Fields.ExtendedDoubleClick ? dcWordAndSpaces : dcWordOnly;
  Editor.TripleClickParagraph = Fields.TripleClickParagraph;
  Window.LeaveOutSignature = Fields.LeaveOutSignature;
  Window.CommonKeys = Fields.CommonKeys;
  // The assignment above only records the choice in the settings; this call carries it to the
  // editor, so both are needed for the keys to match the stored setting.
  ApplyKeySet(Editor, Fields.CommonKeys);
}
