/*
 * Converts paper lengths between inches and the text a user sees or types. FormatMeasure picks the
 * unit from the measurement system, while ParseMeasure goes by the unit in the text alone.
 * CheckMeasure adds the upper limit and the error messages; both parsing functions write their
 * output only on success.
 */
#include "appcore/measure.h"

#include <charconv>
#include <cmath>

#include "appcore/korvel_settings.h"
#include "platform/measurement_system.h"
#include "platform/message_dialog.h"

const char* const MeasureSyntaxMessage = "Syntax Error in Measurement";

namespace {

constexpr double kCentimetresPerInch = 2.54;

bool IsBlank(char c) { return c == ' '; }

std::string Fixed2Width4(double Value) {
  std::string text = TKVIniFile::FormatFixed2(Value);
  if (text.size() < 4) text.insert(0, 4 - text.size(), ' ');
  return text;
}

}  // namespace

std::string FormatMeasure(double Inches) {
  if (MeasurementSystem() == msMetric) return Fixed2Width4(Inches * kCentimetresPerInch) + "cm";
  return Fixed2Width4(Inches) + "\"";
}

bool ParseMeasure(const std::string& Text, double& Inches) {
  size_t i = 0;
  while (i < Text.size() && ((Text[i] >= '0' && Text[i] <= '9') || Text[i] == '.')) ++i;
  if (i == 0) return false;
  const std::string number = Text.substr(0, i);
  // Two points are refused here, because the scan above lets "1.2.3" through as one run of
  // characters.
  if (number.find('.') != number.rfind('.') || number == ".") return false;
  double value = 0;
  const auto [end, error] = std::from_chars(number.data(), number.data() + number.size(), value,
                                            std::chars_format::fixed);
  if (error != std::errc() || end != number.data() + number.size() || !std::isfinite(value)) return false;
  while (i < Text.size() && IsBlank(Text[i])) ++i;
  if (i < Text.size() && Text[i] == '"') {
    ++i;
  } else if (i < Text.size() && (Text[i] == 'c' || Text[i] == 'C')) {
    // A c counts only together with the m after it, so "2c" fails.
    if (i + 1 >= Text.size() || (Text[i + 1] != 'm' && Text[i + 1] != 'M')) return false;
    i += 2;
    // The text "5.08 cm" gives 5.08 / 2.54, which is 2 inches.
    value /= kCentimetresPerInch;
  }
  while (i < Text.size() && IsBlank(Text[i])) ++i;
  if (i != Text.size()) return false;
  Inches = value;
  return true;
}

bool CheckMeasure(const std::string& Text, double& Inches) {
  double value = 0;
  if (!ParseMeasure(Text, value)) {
    MessageDlg(MeasureSyntaxMessage, mtError, mbOK);
    return false;
  }
  if (!IsValidMeasure(value)) {
    // The limit goes through FormatMeasure, so it appears in the unit the user works with.
    MessageDlg("Measurement too large - at most " + FormatMeasure(MaxMeasureInches), mtError, mbOK);
    return false;
  }
  Inches = value;
  return true;
}
