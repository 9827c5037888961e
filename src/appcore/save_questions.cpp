/*
 * Settles how a changed text is saved or discarded, with message boxes where an answer is needed.
 * Deciding is kept apart from asking: one function tells whether a question is due, another maps
 * the answer to a mode, and AskSaveMode joins them and adds the flowed option when the caller
 * supplies it.
 */
#include "appcore/save_questions.h"

#include "appcore/recent_files.h"

const char* const SaveModeQuestion = "Convert soft Line Breaks to hard Line Breaks?";
const char* const AbandonQuestion = "Abandon Operation?";
const char* const SaveFlowedOption = "Save soft line breaks as flowed lines";

std::string SaveModifiedQuestion(const std::string& FileName) {
  return (FileName.empty() ? std::string("<untitled file>") : FileNamePart(FileName)) + " has changed. Save File?";
}

TModalResult AskSaveModified(bool AutoSave, const std::string& FileName) {
  if (AutoSave) return mrYes;
  return MessageDlg(SaveModifiedQuestion(FileName), mtConfirmation, mbYesNoCancel);
}

TSaveModeDecision DecideSaveMode(bool ForceLineBreaks, TWrapModes WrapMode, TSaveMode Mode) {
  // Tested first, so that it wins over the wrap mode and a mode already chosen.
  if (ForceLineBreaks) return {false, smLineBreaks};
  if (WrapMode == opNone) return {false, smParagraph};
  return {Mode == smPrompt, Mode};
}

TSaveMode SaveModeFromAnswer(TModalResult Answer) {
  if (Answer == mrYes) return smLineBreaks;
  if (Answer == mrNo) return smParagraph;
  return smPrompt;
}

TSaveMode AskSaveMode(bool ForceLineBreaks, TWrapModes WrapMode, TSaveMode Mode, bool* Flowed) {
  const TSaveModeDecision decision = DecideSaveMode(ForceLineBreaks, WrapMode, Mode);
  if (Flowed == nullptr) {
    if (!decision.Ask) return decision.Mode;
    return SaveModeFromAnswer(MessageDlg(SaveModeQuestion, mtConfirmation, mbYes | mbNo));
  }
  // No dialog runs here, so *Flowed counts as the caller left it; smParagraph stays as it is even
  // when it is true.
  if (!decision.Ask) return decision.Mode == smLineBreaks && *Flowed ? smFlowed : decision.Mode;
  const TSaveMode mode =
      SaveModeFromAnswer(MessageDlgWithOption(SaveModeQuestion, mtConfirmation, mbYes | mbNo, SaveFlowedOption, *Flowed));
  // Read only after the dialog has returned, since the check box may have changed *Flowed.
  return mode == smLineBreaks && *Flowed ? smFlowed : mode;
}

TModalResult AskAbandon() { return MessageDlg(AbandonQuestion, mtConfirmation, mbYes | mbNo); }
