/*
 * Raises EAbstractError with a fixed text; control never returns to the caller.
 */
#include "platform/exceptions.h"

void AbstractError() { throw EAbstractError("Abstract Error"); }
