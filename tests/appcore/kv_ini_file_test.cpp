/*
 * Checks the typed readers and writers that TKVIniFile adds for fonts and floats, and the comma
 * splitter for its fields. Values written must read back the same, within two decimals for floats.
 * Damaged text must give the caller's default as a whole and not a partly filled value. NextToken
 * and NextInteger instead report bad input by raising TIniFileException.
 */
#include "appcore/kv_ini_file.h"

#include <gtest/gtest.h>

#include <clocale>
#include <cmath>

#include "support/temp_dir.h"

namespace {

struct KVIniFileTest : ::testing::Test {
  TTempDir temp;
  std::string path = temp.Path("korvel.ini");
  // Puts Value as it stands under Editor/Key, so the tests can feed text that the writers would
  // not produce.
  TKVIniFile With(const std::string& Value) {
    TTempDir::Put(path, "[Editor]\nKey=" + Value + "\n");
    return TKVIniFile(path);
  }
};

TFont Font(const std::string& Name, int Size, TColor Color, unsigned Style) {
  TFont font;
  font.SetName(Name);
  font.SetSize(Size);
  font.SetColor(Color);
  font.SetStyle(Style);
  return font;
}

TEST_F(KVIniFileTest, FontsAreWrittenAsFiveFieldsAndReadBack) {
  TKVIniFile ini(path);
  ini.WriteFont("Editor", "Font", Font("Courier New", 10, clBlack, 0));
  EXPECT_EQ(ini.ReadString("Editor", "Font", ""), "Courier New,-13,10,0,0");
  // Colours with a green or blue part (above 32767) and a top bit (negative) survive.
  for (const TColor color : {RGB(0, 200, 0), RGB(1, 2, 255), TColor{0x80000005}}) {
    ini.WriteFont("Editor", "Font", Font("DejaVu Sans Mono", 14, color, fsBold | fsUnderline));
    const TFont read = ini.ReadFont("Editor", "Font", TFont());
    EXPECT_EQ(read.GetName(), "DejaVu Sans Mono");
    EXPECT_EQ(read.GetSize(), 14);
    EXPECT_EQ(read.GetColor(), color);
    EXPECT_EQ(read.GetStyle(), unsigned{fsBold | fsUnderline});
  }
  ini.WriteFont("Editor", "Font", Font("X", 10, TColor{0x80000005}, 0));
  // The colour is written as a signed 32-bit number: 0x80000005 is 2147483653, and less 4294967296
  // that gives -2147483643.
  EXPECT_EQ(ini.ReadString("Editor", "Font", ""), "X,-13,10,-2147483643,0");
}

TEST_F(KVIniFileTest, TheSizeDecidesOverTheHeight) {
  // Height -40 and size 9 contradict each other on purpose, to show which field counts.
  const TFont read = With("Mono,-40,9,0,0").ReadFont("Editor", "Key", TFont());
  EXPECT_EQ(read.GetSize(), 9);
}

TEST_F(KVIniFileTest, ADamagedFontLeavesTheDefault) {
  const TFont fallback = Font("Fallback", 11, RGB(1, 2, 3), fsItalic);
  // One bad field spoils the whole font: missing or empty fields, hexadecimal, a blank before a
  // number, and values out of range such as size 0 or 5000 or a colour of 2 to the power 32.
  for (const char* value : {"", "Courier New", "Courier New,abc,10,0,0", "Courier New,-13", "Courier New,-13,10,0",
                            "Mono,-13,10,0,0x1", "Mono,99999,10,0,0", "Mono,-13,0,0,0", "Mono,-13,5000,0,0",
                            "Mono,-13,10,4294967296,0", "Mono,-13,10,1,", "Mono,-13, 10,0,0", "\x01\xff,\x80,,,"}) {
    const TFont read = With(value).ReadFont("Editor", "Key", fallback);
    EXPECT_EQ(read.GetName(), "Fallback") << value;
    EXPECT_EQ(read.GetSize(), 11) << value;
    EXPECT_EQ(read.GetColor(), RGB(1, 2, 3)) << value;
    EXPECT_EQ(read.GetStyle(), unsigned{fsItalic}) << value;
  }
}

TEST_F(KVIniFileTest, TokensAndIntegers) {
  std::string text = "a,,b";
  EXPECT_EQ(TKVIniFile::NextToken(text), "a");
  // Each call removes the token and its comma from text. Two commas in a row give an empty token,
  // whereas a text already used up raises.
  EXPECT_EQ(TKVIniFile::NextToken(text), "");
  EXPECT_EQ(TKVIniFile::NextToken(text), "b");
  EXPECT_EQ(text, "");
  // Caught by hand because the message is checked as well as the type; ADD_FAILURE covers the case
  // that nothing is raised.
  try {
    TKVIniFile::NextToken(text);
    ADD_FAILURE();
  } catch (const TIniFileException& e) {
    EXPECT_EQ(e.Message(), "Initialisation file corrupt");
  }
  // The lowest 16-bit value is accepted, and 32768 is one above the highest.
  text = "-32768,32768";
  EXPECT_EQ(TKVIniFile::NextInteger(text), -32768);
  try {
    TKVIniFile::NextInteger(text);
    ADD_FAILURE();
  } catch (const TIniFileException& e) {
    EXPECT_EQ(e.Message(), "Error in initialisation file integer");
  }
}

TEST_F(KVIniFileTest, FloatsUseAPointWhateverTheLocale) {
  // A locale whose decimal separator is a comma must not change the file.
  const bool comma = std::setlocale(LC_NUMERIC, "de_DE.UTF-8") != nullptr;
  TKVIniFile ini(path);
  ini.WriteFloat("Printer", "Top", 0.75);
  ini.WriteFloat("Printer", "Neg", -0.001);
  ini.WriteFloat("Printer", "Big", 1234.567);
  EXPECT_EQ(ini.ReadString("Printer", "Top", ""), "0.75");
  // Rounded to two decimals this would be minus zero; the sign must not reach the file.
  EXPECT_EQ(ini.ReadString("Printer", "Neg", ""), "0.00");
  EXPECT_EQ(ini.ReadString("Printer", "Big", ""), "1234.57");
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Printer", "Top", 9), 0.75);
  EXPECT_DOUBLE_EQ(ini.ReadFloat("Printer", "Missing", 0.25), 0.25);
  // The locale belongs to the whole process, so it is set back for the tests that follow. Where
  // the German locale is not installed, nothing was changed.
  if (comma) std::setlocale(LC_NUMERIC, "C");
}

TEST_F(KVIniFileTest, DamagedFloatsGiveTheDefault) {
  // The default of 9 is no case's proper value, so an expected 9 means refused. Only plain decimal
  // notation counts: nan, inf and 0x10 are refused although strtod would take them, and so is
  // 1e999, which overflows. A trailing blank does no harm.
  const struct {
    const char* text;
    double expected;
  } cases[] = {{"1", 1},      {".5", 0.5},  {"5.", 5},    {"-2.25", -2.25}, {"1.5e1", 15}, {"+3", 3},
               {"0,75", 9},   {"abc", 9},   {"", 9},      {".", 9},         {"1.2.3", 9},  {"nan", 9},
               {"inf", 9},    {"1e999", 9}, {"0x10", 9},  {"1e", 9},        {"1 ", 1}};
  for (const auto& c : cases) {
    EXPECT_DOUBLE_EQ(With(c.text).ReadFloat("Editor", "Key", 9), c.expected) << c.text;
  }
}

}  // namespace
