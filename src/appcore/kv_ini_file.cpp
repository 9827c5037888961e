/*
 * Stores fonts and floating-point numbers as single text values and reads them back, on top of
 * TIniFile's strings. A font is consumed from the front: each token call cuts one field off the
 * same string, so the calls must follow the order in which WriteFont joins the fields. A bad field
 * raises TIniFileException, which ReadFont catches to fall back on the default. Floating-point
 * text is checked for its shape first and converted afterwards.
 */
#include "appcore/kv_ini_file.h"

#include <charconv>
#include <cmath>
#include <cstdint>

namespace {

constexpr const char* kCorrupt = "Initialisation file corrupt";
constexpr const char* kBadInteger = "Error in initialisation file integer";

bool IsDigit(char c) { return c >= '0' && c <= '9'; }

// A signed decimal in Min .. Max, without blanks or a base prefix.
bool ParseDecimal(const std::string& Text, long long Min, long long Max, long long& Value) {
  const char* first = Text.data();
  const char* last = first + Text.size();
  // from_chars takes a minus sign but no plus sign, so the plus is stepped over here.
  if (first != last && *first == '+') ++first;
  if (first == last) return false;
  const auto [end, error] = std::from_chars(first, last, Value);
  // Comparing end with last rejects trailing characters: for "12x" the conversion itself succeeds
  // with 12 but stops at the x.
  return error == std::errc() && end == last && Value >= Min && Value <= Max;
}

}  // namespace

std::string TKVIniFile::NextToken(std::string& Text) {
  if (Text.empty()) throw TIniFileException(kCorrupt);
  const size_t comma = Text.find(',');
  std::string token = Text.substr(0, comma);
  // For "a,b" this leaves "b"; for "a," it leaves nothing, so a further call raises the exception.
  // Two commas in a row give an empty token, which passes here but is refused by ParseDecimal.
  Text.erase(0, comma == std::string::npos ? Text.size() : comma + 1);
  return token;
}

int TKVIniFile::NextInteger(std::string& Text) {
  long long value = 0;
  if (!ParseDecimal(NextToken(Text), INT16_MIN, INT16_MAX, value)) throw TIniFileException(kBadInteger);
  return static_cast<int>(value);
}

std::int32_t TKVIniFile::NextLongint(std::string& Text) {
  long long value = 0;
  if (!ParseDecimal(NextToken(Text), INT32_MIN, INT32_MAX, value)) throw TIniFileException(kBadInteger);
  return static_cast<std::int32_t>(value);
}

TFont TKVIniFile::ReadFont(const std::string& Section, const std::string& Key, const TFont& Default) const {
  TFont result;
  result.SetPixelsPerInch(Default.GetPixelsPerInch());
  result.Assign(Default);
  std::string text = ReadString(Section, Key, "");
  if (text.empty()) return result;
  try {
    // The fields go into a separate font, so an exception halfway through leaves result as the
    // complete copy of the default.
    TFont font;
    font.SetPixelsPerInch(Default.GetPixelsPerInch());
    font.SetName(NextToken(text));
    font.SetHeight(NextInteger(text));
    const int size = NextInteger(text);
    if (size < MinFontSize || size > MaxFontSize) throw TIniFileException(kBadInteger);
    font.SetSize(size);
    font.SetColor(static_cast<TColor>(NextLongint(text)));
    // The mask drops bits that stand for no style: 31 becomes 15.
    font.SetStyle(static_cast<unsigned>(NextInteger(text)) & (fsBold | fsItalic | fsUnderline | fsStrikeOut));
    result.Assign(font);
  } catch (const TIniFileException&) {
    // A damaged entry leaves the font as it was.
  }
  return result;
}

void TKVIniFile::WriteFont(const std::string& Section, const std::string& Key, const TFont& Font) {
  WriteString(Section, Key,
              Font.GetName() + "," + std::to_string(Font.GetHeight()) + "," + std::to_string(Font.GetSize()) +
                  "," + std::to_string(static_cast<std::int32_t>(Font.GetColor())) + "," +
                  std::to_string(Font.GetStyle()));
}

bool TKVIniFile::ParseFloat(const std::string& Text, double& Value) {
  // Only the plain form: from_chars alone would also take "inf", "nan" and hexadecimal digits.
  size_t i = 0;
  if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) ++i;
  // Counts the digits on both sides of the point, so ".5" and "5." pass while "." and "-" fail.
  size_t digits = 0;
  while (i < Text.size() && IsDigit(Text[i])) ++i, ++digits;
  if (i < Text.size() && Text[i] == '.') {
    ++i;
    while (i < Text.size() && IsDigit(Text[i])) ++i, ++digits;
  }
  if (digits == 0) return false;
  if (i < Text.size() && (Text[i] == 'e' || Text[i] == 'E')) {
    ++i;
    if (i < Text.size() && (Text[i] == '-' || Text[i] == '+')) ++i;
    size_t exponent = 0;
    while (i < Text.size() && IsDigit(Text[i])) ++i, ++exponent;
    if (exponent == 0) return false;
  }
  if (i != Text.size()) return false;
  // Text[0] exists because at least one digit was found above; from_chars would refuse the plus.
  const char* first = Text.data() + (Text[0] == '+' ? 1 : 0);
  double value = 0;
  const auto [end, error] = std::from_chars(first, Text.data() + Text.size(), value);
  if (error != std::errc() || end != Text.data() + Text.size() || !std::isfinite(value)) return false;
  Value = value;
  return true;
}

std::string TKVIniFile::FormatFixed2(double Value) {
  if (!std::isfinite(Value)) Value = 0;
  // The largest double has 309 digits before the point; with sign, point and two decimals that
  // makes 313 characters.
  char buffer[400];
  const auto [end, error] = std::to_chars(buffer, buffer + sizeof buffer, Value, std::chars_format::fixed, 2);
  if (error != std::errc()) return "0.00";
  std::string text(buffer, end);
  // A small negative value such as -0.001 rounds to "-0.00", so the sign is dropped.
  if (text == "-0.00") text = "0.00";
  return text;
}

double TKVIniFile::ReadFloat(const std::string& Section, const std::string& Key, double Default) const {
  double value = Default;
  return ParseFloat(ReadString(Section, Key, FormatFixed2(Default)), value) ? value : Default;
}

void TKVIniFile::WriteFloat(const std::string& Section, const std::string& Key, double Value) {
  WriteString(Section, Key, FormatFixed2(Value));
}
