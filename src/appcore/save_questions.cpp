#include "appcore/save_questions.h"

#include "appcore/recent_files.h"

const char* const SaveModeQuestion = "Convert soft Line Breaks to hard Line Breaks?";
const char* const AbandonQuestion = "Abandon Operation?";

std::string SaveModifiedQuestion(const std::string& FileName) {
  return (FileName.empty() ? std::string("<untitled file>") : FileNamePart(FileName)) + " has changed. Save File?";
}

TModalResult AskSaveModified(bool AutoSave, const std::string& FileName) {
  if (AutoSave) return mrYes;
  return MessageDlg(SaveModifiedQuestion(FileName), mtConfirmation, mbYesNoCancel);
}

TSaveModeDecision DecideSaveMode(bool ForceLineBreaks, TWrapModes WrapMode, TSaveMode Mode) {
  if (ForceLineBreaks) return {false, smLineBreaks};
  if (WrapMode == opNone) return {false, smParagraph};
  return {Mode == smPrompt, Mode};
}

TSaveMode SaveModeFromAnswer(TModalResult Answer) {
  if (Answer == mrYes) return smLineBreaks;
  if (Answer == mrNo) return smParagraph;
  return smPrompt;
}

TSaveMode AskSaveMode(bool ForceLineBreaks, TWrapModes WrapMode, TSaveMode Mode) {
  const TSaveModeDecision decision = DecideSaveMode(ForceLineBreaks, WrapMode, Mode);
  if (!decision.Ask) return decision.Mode;
  return SaveModeFromAnswer(MessageDlg(SaveModeQuestion, mtConfirmation, mbYes | mbNo));
}

TModalResult AskAbandon() { return MessageDlg(AbandonQuestion, mtConfirmation, mbYes | mbNo); }
