#pragma once
// How the text viewer writes the whole text to a file, and the error of a save the user cancelled.
#include "view/view_errors.h"

enum TSaveMode {
  smParagraph,   // the text as it is held
  smLineBreaks,  // every display line ended with CR LF, so the file keeps the wrapping shown
  smPrompt,      // asked through OnSaveModePrompt; without a handler smLineBreaks
  smFlowed       // every display line ended as format=flowed has it (mail: soft breaks stay soft)
};

// A save the user cancelled from busy mode: nothing was written under the file's name (the part
// already written is removed), so the caller must not take the save for done.
KORVEL_DECLARE_EXCEPTION(ESaveCancelled, EUserError);
