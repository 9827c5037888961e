#pragma once
// TKVIniFile: the settings file's profile file, with the encodings of fonts and lengths on top of
// TIniFile's strings, integers and booleans.
//
// Float: written in fixed notation with two decimals and always a '.' as the decimal point (whatever the
// locale, so that a file written under one locale reads back under another); read with '.' as the
// decimal point. Font: one string "Name,Height,Size,Colour,Style" (height and size as signed 16-bit
// decimals, the colour as a signed 32-bit decimal, the style as the sum of fsBold 1, fsItalic 2,
// fsUnderline 4, fsStrikeOut 8), so the designed editor font is "Courier New,-13,10,0,0".
#include <string>

#include "platform/exceptions.h"
#include "platform/graphics.h"
#include "platform/ini_file.h"

// A field of a settings value could not be read; never reaches the user (ReadFont catches it).
KORVEL_DECLARE_EXCEPTION(TIniFileException, Exception);

class TKVIniFile : public TIniFile {
 public:
  using TIniFile::TIniFile;

  // The point sizes ReadFont accepts; a size outside them counts as damage.
  static constexpr int MinFontSize = 1;
  static constexpr int MaxFontSize = 1024;

  // The font of the key; Default (a copy of it) when the key is missing or empty, or when any field is
  // missing or damaged (a name alone, a height that is no number, a size outside MinFontSize ..
  // MaxFontSize). The height is set before the size, so the size decides; the result has Default's
  // pixels per inch and no OnChange handler.
  TFont ReadFont(const std::string& Section, const std::string& Key, const TFont& Default) const;
  // As "name,height,size,color,style" (decimal numbers), the form ReadFont reads back.
  void WriteFont(const std::string& Section, const std::string& Key, const TFont& Font);
  // The value as a plain decimal ("0.75", "-2", "1.5e1"); Default when missing, damaged or not finite.
  double ReadFloat(const std::string& Section, const std::string& Key, double Default) const;
  // "%.2f" with '.'; a value that is not finite is written as 0.00.
  void WriteFloat(const std::string& Section, const std::string& Key, double Value);

  // Cuts Text up to its first comma (the comma goes too) or all of it, and returns the cut part; raises
  // TIniFileException "Initialisation file corrupt" when Text is empty.
  static std::string NextToken(std::string& Text);
  // NextToken as a signed 16-bit decimal; raises TIniFileException "Error in initialisation file
  // integer" when it is none.
  static int NextInteger(std::string& Text);
  // NextToken as a signed 32-bit decimal, with the same error.
  static std::int32_t NextLongint(std::string& Text);
  // A plain decimal number with '.' as the point and an optional exponent; false when Text is none or
  // its value is not finite.
  static bool ParseFloat(const std::string& Text, double& Value);
  // Value in "%.2f" form with '.' as the point, whatever the locale.
  static std::string FormatFixed2(double Value);
};
