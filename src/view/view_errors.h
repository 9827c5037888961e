#pragma once
// Errors of the text view. A mistake of the user (a page that does not exist, say) raises EUserError;
// the application shows its message and nothing has changed. Internal inconsistencies use the text
// store's EInternalError.
#include "platform/exceptions.h"
#include "textstore/text_store_errors.h"

KORVEL_DECLARE_EXCEPTION(EUserError, Exception);
