#pragma once
// Errors of the UU codec: the exception it raises and the checksum results it reports.
#include "platform/exceptions.h"

// Raised by the codec itself ("TextBuffer is not editable"); file and store errors pass through as
// their own exceptions.
KORVEL_DECLARE_EXCEPTION(TUUException, Exception);

// Result of a decoded file, reported through OnEndDecode. The values are those the callers' message
// tables use. A file checksum line that matches proves the file whole and clears ueDamaged and
// ueIncomplete; otherwise a file checksum mismatch wins, then a missing end line, then damaged lines,
// then a section checksum mismatch.
enum TUUErrors {
  ueNone = 0,
  ueFileSum = 4,     // the file checksum line does not match the decoded bytes
  ueSectionSum = 5,  // a section checksum line does not match the lines from "begin" to "end"
  ueDamaged = 6,     // data lines were short (missing characters read as zero bits) or undecodable
  ueIncomplete = 7,  // the text ended, or the next file began, before the end line
  ueNoFileName = 8,  // a begin line whose name reduces to no file name; the section was skipped
};
