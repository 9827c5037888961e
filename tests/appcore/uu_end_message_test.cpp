/*
 * Checks which message box, if any, closes a uudecode, given the decoder's end state and error.
 * Each TCase pairs these inputs with the expected text, kind and buttons, and Check compares them
 * with what UUEndMessage returns. The tests cover checksum results, cancelling, damaged or
 * incomplete data and an unusable file name.
 */
#include "appcore/uu_end_message.h"

#include <gtest/gtest.h>

#include "uucodec/uu_decoder.h"

namespace {

struct TCase {
  int State;
  TUUErrors Error;
  std::string Text;  // empty: nothing shown
  TMsgDlgType Kind = mtInformation;
  TMsgDlgButtons Buttons = mbOK;
};

void Check(const TCase& C, Longint DamagedLines = 0) {
  SCOPED_TRACE("state " + std::to_string(C.State) + ", error " + std::to_string(C.Error));
  const auto box = UUEndMessage(C.State, C.Error, "f.bin", DamagedLines);
  if (C.Text.empty()) {
    // The streamed text is evaluated only when the expectation fails, and then box does hold a
    // value.
    EXPECT_FALSE(box.has_value()) << box->Text;
    return;
  }
  // ASSERT leaves Check when there is no box, so the lines below never dereference an empty
  // optional.
  ASSERT_TRUE(box.has_value());
  EXPECT_EQ(box->Text, C.Text);
  EXPECT_EQ(box->Kind, C.Kind);
  EXPECT_EQ(box->Buttons, C.Buttons);
}

TEST(UUEndMessageTest, TheChecksumResultsOfEachEndState) {
  // The same ueSectionSum is a failure in udSumInBody but a success in udComplete, where the file
  // checksum matched; the kind is mtError in both. Cancelling hides the error.
  const TCase cases[] = {
      {udSearching, ueNone, ""},
      {udDecoding, ueNone, ""},
      {udGap, ueNone, ""},
      {udSumInBody, ueNone, "f.bin Decoded - No File Checksum Detected"},
      {udSumInBody, ueSectionSum, "Decode of f.bin failed - section checksum error", mtError},
      {udEnd, ueNone, "f.bin Decoded - No Checksums Detected", mtInformation, mbYes},
      {udSectionSum, ueNone, "Successful Decode of f.bin - file and section checksums OK"},
      {udComplete, ueNone, "Successful Decode of f.bin - file and section checksums OK"},
      {udComplete, ueSectionSum,
       "Successful Decode of f.bin - section checksum failed, file checksum OK, so file probably OK",
       mtError},
      {udComplete, ueFileSum, "Decode of f.bin failed - bad file checksum", mtError},
      {udCancelled, ueNone, "Cancelled on user request", mtConfirmation},
      {udCancelled, ueDamaged, "Cancelled on user request", mtConfirmation},
  };
  for (const auto& c : cases) Check(c);
}

// A failed section checksum without a file checksum to vouch for the file is a failure, whatever the
// state in which the decode ended.
TEST(UUEndMessageTest, AFailedSectionChecksumIsNeverCalledSuccessWithoutTheFileChecksum) {
  Check({udSectionSum, ueSectionSum, "Decode of f.bin failed - section checksum error", mtError});
  Check({udEnd, ueSectionSum, "Decode of f.bin failed - section checksum error", mtError});
}

TEST(UUEndMessageTest, DamagedIncompleteAndNamelessFilesHaveTheirOwnTexts) {
  const std::string damaged = "f.bin Decoded - file may be damaged - ";
  const std::string incomplete = "f.bin Decoded - end line missing - the file is incomplete";
  // Damage and a missing end line outrank the state: the text is the same in all five.
  for (const int state : {udDecoding, udGap, udSumInBody, udEnd, udSectionSum}) {
    Check({state, ueDamaged, damaged + "lines were short or could not be decoded", mtWarning});
    Check({state, ueIncomplete, incomplete, mtError});
  }
  // The count picks the wording: 0 above shows no number, 1 takes the singular, 12 the plural.
  Check({udEnd, ueDamaged, damaged + "1 line was short or could not be decoded", mtWarning}, 1);
  Check({udEnd, ueDamaged, damaged + "12 lines were short or could not be decoded", mtWarning}, 12);
  Check({udSearching, ueNoFileName, "Not decoded - the begin line names no usable file: \"f.bin\"",
         mtWarning});
}

}  // namespace
