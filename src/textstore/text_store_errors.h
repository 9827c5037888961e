#pragma once
// The text store's exceptions. Each carries only its message.
#include <string>

#include "platform/exceptions.h"

KORVEL_DECLARE_EXCEPTION(EInternalError, Exception);
KORVEL_DECLARE_EXCEPTION(EFontInfoError, Exception);
KORVEL_DECLARE_EXCEPTION(EUndoError, Exception);
KORVEL_DECLARE_EXCEPTION(EWriteProtectError, Exception);
KORVEL_DECLARE_EXCEPTION(EBookmarkError, Exception);
KORVEL_DECLARE_EXCEPTION(EMaxText, Exception);

// Reports that the in-memory picture of the text is damaged: raises EInternalError with Msg followed by
// " - Please save the file to resynchronise editor", since saving copies the text out and is the way back.
[[noreturn]] void InternalError(const std::string& Msg);
