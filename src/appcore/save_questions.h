#pragma once
// The questions the editor asks the window while it saves and discards texts, and in a long operation,
// with what the command-line options -O and -L answer without asking.
#include <string>

#include "platform/message_dialog.h"
#include "view/save_mode.h"
#include "view/text_viewer.h"

extern const char* const SaveModeQuestion;  // "Convert soft Line Breaks to hard Line Breaks?"
extern const char* const AbandonQuestion;   // "Abandon Operation?"
extern const char* const SaveFlowedOption;  // "Save soft line breaks as flowed lines"

// "NAME has changed. Save File?" with the file-name part of FileName, or "<untitled file>".
std::string SaveModifiedQuestion(const std::string& FileName);

// The save question before a modified text is discarded: with AutoSave (-O) mrYes without asking;
// else the answer to SaveModifiedQuestion (confirmation, Yes, No and Cancel).
TModalResult AskSaveModified(bool AutoSave, const std::string& FileName);

// The save mode when a text is saved, with Ask set when the save-mode question must decide: with
// ForceLineBreaks (-L) smLineBreaks; else in opNone smParagraph (no soft breaks to convert); else
// smPrompt asks; a mode already chosen stays.
struct TSaveModeDecision {
  bool Ask = false;
  TSaveMode Mode = smPrompt;
};
TSaveModeDecision DecideSaveMode(bool ForceLineBreaks, TWrapModes WrapMode, TSaveMode Mode);
// The save mode the question's answer gives: Yes smLineBreaks, No smParagraph, anything else smPrompt.
TSaveMode SaveModeFromAnswer(TModalResult Answer);
// DecideSaveMode, asking SaveModeQuestion (confirmation, Yes and No) when it must. With Flowed (a mail
// draft) the question has the check box SaveFlowedOption, shown as *Flowed and kept there; soft breaks
// made hard, by the answer or by -L, are then saved as flowed lines (smFlowed) while it is checked.
TSaveMode AskSaveMode(bool ForceLineBreaks, TWrapModes WrapMode, TSaveMode Mode, bool* Flowed = nullptr);

// The cancel key in a long operation: the answer to AbandonQuestion (confirmation, Yes and No).
TModalResult AskAbandon();
