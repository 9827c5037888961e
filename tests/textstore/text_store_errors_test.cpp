/*
 * Checks that InternalError throws EInternalError and appends the fixed resynchronise advice to
 * the caller's message.
 */
#include <gtest/gtest.h>

#include "textstore/text_store_errors.h"

TEST(TextStoreErrors, InternalErrorCarriesTheResynchroniseSuffix) {
  try {
    InternalError("Internal Seek Error");
    FAIL();
  } catch (const EInternalError& e) {
    EXPECT_EQ(e.Message(), "Internal Seek Error - Please save the file to resynchronise editor");
  }
}
