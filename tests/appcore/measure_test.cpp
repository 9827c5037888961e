/*
 * Checks how lengths in inches become text and how text becomes inches again. The measurement
 * system is process-wide state: tests set it, formatting follows it, and the fixture clears it
 * afterwards. Reading accepts a strict syntax and converts centimetres to inches. A checked read
 * adds an upper limit and reports failures through a message dialog, which a test dialog records.
 */
#include "appcore/measure.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include <clocale>
#include <cmath>

#include "platform/measurement_system.h"
#include "support/test_message_dialog.h"

namespace {

struct MeasureTest : ::testing::Test {
  // The last test expects the locale to decide, so a system chosen by an earlier test must not
  // survive it.
  void TearDown() override { ResetMeasurementSystem(); }
};

TEST_F(MeasureTest, Shown) {
  SetMeasurementSystem(msInches);
  EXPECT_EQ(FormatMeasure(0.75), "0.75\"");
  EXPECT_EQ(FormatMeasure(0), "0.00\"");
  EXPECT_EQ(FormatMeasure(10), "10.00\"");
  SetMeasurementSystem(msMetric);
  // 0.75 * 2.54 = 1.905, shown with two decimals.
  EXPECT_EQ(FormatMeasure(0.75), "1.91cm");
  EXPECT_EQ(FormatMeasure(1), "2.54cm");
  EXPECT_EQ(FormatMeasure(100), "254.00cm");
  SetMeasurementSystem(7);  // any other setting counts as inches
  EXPECT_EQ(FormatMeasure(0.5), "0.50\"");
  // A locale with a decimal comma does not change the texts (ParseMeasure reads only the point).
  if (std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr) {
    EXPECT_EQ(FormatMeasure(0.5), "0.50\"");
    // The numeric locale belongs to the whole process, so later tests would run with the comma if
    // it stayed.
    std::setlocale(LC_NUMERIC, "C");
  }
}

TEST_F(MeasureTest, Read) {
  // A number without a unit reads as inches here. Spaces may stand before the unit and at the end,
  // but not in front. The long last text exceeds the range of a double and must fail rather than
  // give infinity.
  const struct {
    const char* text;
    double inches;  // < 0: a syntax error
  } cases[] = {
      {"0.75", 0.75},    {"0.75\"", 0.75},  {"0.75 \"", 0.75},  {".5\"", 0.5},     {"1.5 CM", 1.5 / 2.54},
      {"1.5cm ", 1.5 / 2.54},               {"2.54cm", 1.0},    {"2.54", 2.54},    {"2.54 cM  ", 1.0},
      {"5.", 5.0},       {"1.5 \" ", 1.5},  {"00012", 12.0},    {"9999999", 9999999.0},
      {"1.5 in", -1},    {"1.5 c", -1},     {"1.5c", -1},       {"", -1},          {"1.2.3", -1},
      {".", -1},         {"..", -1},        {"cm", -1},         {"\"", -1},        {"-1", -1},
      {"+1", -1},        {"1e5", -1},       {" 1", -1},         {"1.5\"\"", -1},   {"1.5cmx", -1},
      {"1 . 5", -1},     {"1,5", -1},       {"1.5cm\"", -1},    {"1.5\tcm", -1},
      {"1000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000000"
       "000000000000000000000",
       -1},
  };
  for (const auto& c : cases) {
    double inches = -99;
    const bool ok = ParseMeasure(c.text, inches);
    EXPECT_EQ(ok, c.inches >= 0) << c.text;
    if (ok && c.inches >= 0) {
      EXPECT_NEAR(inches, c.inches, 1e-12) << c.text;
    }
  }
}

TEST_F(MeasureTest, ShownTextsReadBack) {
  for (const int system : {msInches, msMetric}) {
    SetMeasurementSystem(system);
    for (const double inches : {0.0, 0.25, 0.75, 1.0, 8.5, 99.99}) {
      double read = -1;
      ASSERT_TRUE(ParseMeasure(FormatMeasure(inches), read)) << FormatMeasure(inches);
      // Two decimals lose up to 0.005 of the shown unit. In centimetres that is 0.005 / 2.54,
      // about 0.002 inches: 0.25 is 0.635cm, which has to be rounded.
      EXPECT_NEAR(read, inches, 0.005 / (system == msMetric ? 2.54 : 1)) << FormatMeasure(inches);
    }
  }
}

TEST_F(MeasureTest, CheckedFields) {
  SetMeasurementSystem(msInches);
  TTestMessageDialog dialogs;
  double inches = 0;
  EXPECT_TRUE(CheckMeasure("1.25", inches));
  EXPECT_DOUBLE_EQ(inches, 1.25);
  EXPECT_TRUE(dialogs.Shown.empty());
  for (const char* bad : {"1.5 c", "abc", ""}) {
    // The 7 is a marker: a failed check must leave the caller's value as it was.
    inches = 7;
    EXPECT_FALSE(CheckMeasure(bad, inches)) << bad;
    EXPECT_EQ(inches, 7) << bad;
  }
  EXPECT_FALSE(CheckMeasure("101", inches));
  // Three syntax errors and one value over the limit, one message each. The indexing below relies
  // on this count.
  ASSERT_EQ(dialogs.Shown.size(), 4u);
  for (size_t i = 0; i < 3; ++i) {
    EXPECT_EQ(dialogs.Shown[i].Msg, "Syntax Error in Measurement");
    EXPECT_EQ(dialogs.Shown[i].Type, mtError);
    EXPECT_EQ(dialogs.Shown[i].Buttons, unsigned{mbOK});
  }
  EXPECT_EQ(dialogs.Shown[3].Msg, "Measurement too large - at most 100.00\"");
}

TEST_F(MeasureTest, TheLocaleDecidesWithoutAnOverride) {
  const char* saved = std::getenv("LC_ALL");
  // Copied, because setenv may invalidate the pointer that getenv returned.
  const std::string previous = saved != nullptr ? saved : "";
  ::setenv("LC_ALL", "C", 1);
  EXPECT_EQ(MeasurementSystem(), msInches);
  ::setenv("LC_ALL", "xx_NOWHERE.UTF-8", 1);  // a locale that is not installed
  EXPECT_EQ(MeasurementSystem(), msInches);
  SetMeasurementSystem(msMetric);
  EXPECT_EQ(MeasurementSystem(), msMetric);
  // A variable that was unset must be removed again, not left as an empty string.
  if (saved != nullptr) {
    ::setenv("LC_ALL", previous.c_str(), 1);
  } else {
    ::unsetenv("LC_ALL");
  }
}

}  // namespace
