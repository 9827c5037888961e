/*
 * Serves the current time and formats dates through one global backend pointer, falling back to
 * the system clock and ISO patterns while it is null. FormatDateTime scans its pattern left to
 * right, turning quoted text, AM/PM markers and runs of a repeated character into output. The
 * pointer is not owned, so a backend must stay alive while installed.
 */
#include "platform/date_time.h"

#include <chrono>
#include <cstdio>
#include <ctime>

namespace {

TDateTimeBackend* gBackend = nullptr;

TDateTime SystemNow() {
  const auto now = std::chrono::system_clock::now();
  const std::time_t seconds = std::chrono::system_clock::to_time_t(now);
  std::tm local{};
  localtime_r(&seconds, &local);
  // Taken from the same clock reading as the seconds, so the two cannot disagree across a second
  // boundary.
  const auto millis =
      std::chrono::duration_cast<std::chrono::milliseconds>(now.time_since_epoch()).count() % 1000;
  return TDateTime{local.tm_year + 1900, local.tm_mon + 1, local.tm_mday, local.tm_hour,
                   local.tm_min,         local.tm_sec,     static_cast<int>(millis)};
}

std::string Number(int Value, int Digits) {
  char text[16];
  std::snprintf(text, sizeof text, "%0*d", Digits, Value);
  return text;
}

// The length of the run of Ch at Pattern[I].
std::size_t RunLength(const std::string& Pattern, std::size_t I) {
  std::size_t n = 0;
  while (I + n < Pattern.size() && Pattern[I + n] == Pattern[I]) ++n;
  return n;
}

}  // namespace

void SetDateTimeBackend(TDateTimeBackend* Backend) { gBackend = Backend; }
TDateTimeBackend* DateTimeBackend() { return gBackend; }

TDateTime Now() { return gBackend != nullptr ? gBackend->Now() : SystemNow(); }

std::string FormatShortDate(const TDateTime& When) {
  return gBackend != nullptr ? gBackend->ShortDate(When) : FormatDateTime(When, "yyyy-MM-dd");
}

std::string FormatLongTime(const TDateTime& When) {
  return gBackend != nullptr ? gBackend->LongTime(When) : FormatDateTime(When, "HH:mm:ss");
}

std::string FormatDateTime(const TDateTime& When, const std::string& Pattern) {
  std::string out;
  std::size_t i = 0;
  while (i < Pattern.size()) {
    const char ch = Pattern[i];
    if (ch == '\'') {
      // Without a closing quote the rest of the pattern is copied and i ends past its size, which
      // stops the loop.
      const std::size_t close = Pattern.find('\'', i + 1);
      const std::size_t end = close == std::string::npos ? Pattern.size() : close;
      out.append(Pattern, i + 1, end - i - 1);
      i = end + 1;
      continue;
    }
    if ((ch == 'A' || ch == 'a') && i + 1 < Pattern.size() && (Pattern[i + 1] == 'P' || Pattern[i + 1] == 'p')) {
      const bool pm = When.Hour >= 12;
      out += ch == 'A' ? (pm ? "PM" : "AM") : (pm ? "pm" : "am");
      i += 2;
      continue;
    }
    const std::size_t run = RunLength(Pattern, i);
    // The digit count is a minimum width: "M" in December gives "12", and "MMM" in March still
    // gives "03".
    const int digits = run >= 2 ? 2 : 1;
    switch (ch) {
      case 'y':
        out += run >= 4 ? Number(When.Year, 4) : Number(When.Year % 100, 2);
        break;
      case 'M': out += Number(When.Month, digits); break;
      case 'd': out += Number(When.Day, digits); break;
      case 'H': out += Number(When.Hour, digits); break;
      // Hours 0 and 12 both show as 12, and 13 shows as 1.
      case 'h': out += Number(When.Hour % 12 == 0 ? 12 : When.Hour % 12, digits); break;
      case 'm': out += Number(When.Minute, digits); break;
      case 's': out += Number(When.Second, digits); break;
      default: out.append(run, ch); break;
    }
    i += run;
  }
  return out;
}

TFixedDateTime::TFixedDateTime() : FPrevious(DateTimeBackend()) { SetDateTimeBackend(this); }

// Nested instances must be destroyed in reverse order, or this could reinstall a backend that is
// already gone.
TFixedDateTime::~TFixedDateTime() { SetDateTimeBackend(FPrevious); }
