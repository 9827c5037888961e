#pragma once
// Lengths on paper (print margins, tab stops) as the user reads and types them, in inches or
// centimetres. They are held in inches.
#include <string>

extern const char* const MeasureSyntaxMessage;  // "Syntax Error in Measurement"

// By MeasurementSystem(): inches as "%4.2f" and the inch mark (0.75 -> 0.75"), metric as the
// centimetres "%4.2f" and "cm" (0.75 -> 1.91cm). The point is always '.', which ParseMeasure reads.
std::string FormatMeasure(double Inches);

// Text as inches: one or more digits and points forming a decimal number ("1.2.3" or "." alone are
// none), any blanks, at most one unit (the inch mark, or C and M in either case for centimetres), and
// then only blanks. No unit means inches, whatever the measurement system. False for anything else,
// and for a number too large to hold.
bool ParseMeasure(const std::string& Text, double& Inches);

// Checks a length typed into a field: when ParseMeasure fails, shows MeasureSyntaxMessage (error, OK);
// when the length is beyond MaxMeasureInches, shows "Measurement too large - at most L" (error, OK).
// True with Inches set when neither; the form puts the focus back on the field otherwise.
bool CheckMeasure(const std::string& Text, double& Inches);
