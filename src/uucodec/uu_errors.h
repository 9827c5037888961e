#pragma once
// Errors of the UU codec: the exception it raises and the checksum results it reports.
#include "platform/exceptions.h"

// Raised by the codec itself ("TextBuffer is not editable"); file and store errors pass through as
// their own exceptions.
KORVEL_DECLARE_EXCEPTION(TUUException, Exception);

// Checksum result of a decoded file, reported through OnEndDecode. The values are those the callers'
// message tables use; a file checksum mismatch wins over a section checksum mismatch.
enum TUUErrors {
  ueNone = 0,
  ueFileSum = 4,     // the file checksum line does not match the decoded bytes
  ueSectionSum = 5,  // a section checksum line does not match the lines from "begin" to "end"
};
