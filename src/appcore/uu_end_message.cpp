/*
 * Turns a decoder's end state and error into the box to show, or into none. Cancellation is tested
 * first, then the errors that have a text of their own, and only what is left is judged by state.
 * So the state switch sees ueNone, ueSectionSum and whatever other errors have no case in the
 * first switch.
 */
#include "appcore/uu_end_message.h"

namespace {

// TUdStates as the decoder reports them (uucodec/uu_decoder.h); the table is kept by these values.
constexpr int kSumInBody = 3;
constexpr int kEnd = 4;
constexpr int kSectionSum = 5;
constexpr int kCancelled = 6;
constexpr int kComplete = 7;

TUUEndMessage Box(std::string Text, TMsgDlgType Kind, TMsgDlgButtons Buttons = mbOK) {
  return TUUEndMessage{std::move(Text), Kind, Buttons};
}

// A count of 0 or less gives "lines were" without a number, 1 gives "1 line was" and 3 gives "3
// lines were".
std::string DamagedText(const std::string& FileName, Longint DamagedLines) {
  std::string lines = "lines were";
  if (DamagedLines == 1) {
    lines = "1 line was";
  } else if (DamagedLines > 1) {
    lines = std::to_string(DamagedLines) + " lines were";
  }
  return FileName + " Decoded - file may be damaged - " + lines + " short or could not be decoded";
}

}  // namespace

std::optional<TUUEndMessage> UUEndMessage(int EndState, TUUErrors Error, const std::string& FileName,
                                          Longint DamagedLines) {
  if (EndState == kCancelled) return Box("Cancelled on user request", mtConfirmation);
  switch (Error) {
    case ueDamaged:
      return Box(DamagedText(FileName, DamagedLines), mtWarning);
    case ueIncomplete:
      return Box(FileName + " Decoded - end line missing - the file is incomplete", mtError);
    case ueNoFileName:
      return Box("Not decoded - the begin line names no usable file: \"" + FileName + "\"", mtWarning);
    default:
      break;
  }
  const std::string sectionFailed = "Decode of " + FileName + " failed - section checksum error";
  switch (EndState) {
    case kSumInBody:
      if (Error == ueNone) return Box(FileName + " Decoded - No File Checksum Detected", mtInformation);
      return Box(sectionFailed, mtError);
    case kEnd:
      // A section checksum line before the end line was there and failed: not "no checksums".
      if (Error == ueSectionSum) return Box(sectionFailed, mtError);
      return Box(FileName + " Decoded - No Checksums Detected", mtInformation, mbYes);
    // These two states differ only for ueSectionSum: state 5 reports a failure, state 7 says the
    // file is probably OK.
    case kSectionSum:
    case kComplete:
      if (Error == ueNone) {
        return Box("Successful Decode of " + FileName + " - file and section checksums OK", mtInformation);
      }
      if (Error == ueSectionSum) {
        // Only a file checksum that was read and matched can vouch for the file.
        if (EndState == kSectionSum) return Box(sectionFailed, mtError);
        return Box("Successful Decode of " + FileName +
                       " - section checksum failed, file checksum OK, so file probably OK",
                   mtError);
      }
      // Reached with an error other than ueNone and ueSectionSum, in state 5 as well as 7.
      return Box("Decode of " + FileName + " failed - bad file checksum", mtError);
    default:
      // States below 3 or above 7 give no box here, but ueDamaged, ueIncomplete and ueNoFileName
      // have returned theirs before this point.
      return std::nullopt;
  }
}
