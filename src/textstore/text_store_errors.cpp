/*
 * Raises the internal error whose message asks for a save.
 */
#include "textstore/text_store_errors.h"

void InternalError(const std::string& Msg) {
  throw EInternalError(Msg + " - Please save the file to resynchronise editor");
}
