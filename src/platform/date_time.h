#pragma once
// The date and time as the user's settings show them: a calendar date with a time of day, the clock,
// and the user's short date and long time formats. The platform's backend supplies the clock and the
// formats (the system's locale in the program); without one the system clock serves with ISO formats.
// Tests install a TFixedDateTime to fix both.
#include <string>

// A calendar date (Month 1 .. 12, Day 1 .. 31) and a time of day (Hour 0 .. 23, Minute and Second
// 0 .. 59, Millisecond 0 .. 999).
struct TDateTime {
  int Year = 1899;
  int Month = 12;
  int Day = 30;
  int Hour = 0;
  int Minute = 0;
  int Second = 0;
  int Millisecond = 0;
  // Exactly midnight: the time of day is zero.
  bool IsMidnight() const { return Hour == 0 && Minute == 0 && Second == 0 && Millisecond == 0; }
  bool operator==(const TDateTime&) const = default;
};

class TDateTimeBackend {
 public:
  virtual ~TDateTimeBackend() = default;
  // The current local date and time.
  virtual TDateTime Now() = 0;
  // When in the user's short date format and long time format, as text in the program's text
  // encoding (Windows-1252).
  virtual std::string ShortDate(const TDateTime& When) = 0;
  virtual std::string LongTime(const TDateTime& When) = 0;
};

// The backend is not owned; nullptr (the start) is the built-in one.
void SetDateTimeBackend(TDateTimeBackend* Backend);
TDateTimeBackend* DateTimeBackend();

// The current backend's Now, ShortDate and LongTime.
TDateTime Now();
std::string FormatShortDate(const TDateTime& When);
std::string FormatLongTime(const TDateTime& When);

// When formatted by Pattern: "yyyy" (four-digit year), "yy", "MM" / "M" (month with or without a
// leading zero), "dd" / "d", "HH" / "H" (24-hour clock), "hh" / "h" (12-hour clock), "mm" / "m",
// "ss" / "s", "AP" / "ap" (AM or PM, am or pm); text in single quotes stands as it is, as does every
// other character.
std::string FormatDateTime(const TDateTime& When, const std::string& Pattern);

// A fixed clock and fixed formats, installed as the backend while it lives (tests; a program without
// a locale of its own).
class TFixedDateTime : public TDateTimeBackend {
 public:
  TFixedDateTime();
  ~TFixedDateTime() override;
  TFixedDateTime(const TFixedDateTime&) = delete;
  TFixedDateTime& operator=(const TFixedDateTime&) = delete;

  TDateTime Clock;
  std::string ShortDatePattern = "dd/MM/yyyy";
  std::string LongTimePattern = "HH:mm:ss";

  TDateTime Now() override { return Clock; }
  std::string ShortDate(const TDateTime& When) override { return FormatDateTime(When, ShortDatePattern); }
  std::string LongTime(const TDateTime& When) override { return FormatDateTime(When, LongTimePattern); }

 private:
  TDateTimeBackend* FPrevious;
};
