// Fuzz target of the measurement reader: any text must be read without crashing or touching memory
// outside its buffers; an accepted length is finite and not negative; CheckMeasure accepts exactly what
// ParseMeasure reads within range, showing one message otherwise; and what FormatMeasure shows of an
// accepted length reads back as that length (within the two decimals shown).
//
// The first byte picks the measurement system (bit 0: metric); the rest is the text.
#include <cmath>
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>

#include "appcore/korvel_settings.h"
#include "appcore/measure.h"
#include "platform/measurement_system.h"
#include "support/test_message_dialog.h"

namespace {

[[noreturn]] void Fail(const std::string& What, const std::string& Text) {
  std::fprintf(stderr, "measure_fuzz: %s for \"%s\"\n", What.c_str(), Text.c_str());
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, size_t Size) {
  if (Size == 0) return 0;
  static TTestMessageDialog messages;
  messages.Shown.clear();
  SetMeasurementSystem((Data[0] & 1) != 0 ? msMetric : msInches);
  const std::string text(reinterpret_cast<const char*>(Data + 1), Size - 1);

  double parsed = -1;
  const bool readable = ParseMeasure(text, parsed);
  if (readable && !(std::isfinite(parsed) && parsed >= 0)) Fail("a length that is no length", text);

  double checked = -1;
  const bool accepted = CheckMeasure(text, checked);
  if (accepted != (readable && IsValidMeasure(parsed))) Fail("CheckMeasure disagrees with ParseMeasure", text);
  if (accepted && checked != parsed) Fail("CheckMeasure read another value", text);
  if (messages.Shown.size() != (accepted ? 0u : 1u)) Fail("not one message for a refused text", text);

  if (accepted) {
    const std::string shown = FormatMeasure(parsed);
    double again = -1;
    if (!ParseMeasure(shown, again)) Fail("the shown text does not read back: " + shown, text);
    const double tolerance = (Data[0] & 1) != 0 ? 0.0051 / 2.54 : 0.0051;
    if (std::fabs(again - parsed) > tolerance) Fail("the shown text reads another length: " + shown, text);
  }
  return 0;
}
