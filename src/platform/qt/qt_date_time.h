#pragma once
// The date and time on Qt: the system clock, and the system locale's short date and long time formats
// (QLocale), as Windows-1252 text. Installs itself as the date-time backend while it lives.
#include "platform/date_time.h"

class TQtDateTimeBackend : public TDateTimeBackend {
 public:
  TQtDateTimeBackend();
  ~TQtDateTimeBackend() override;
  TQtDateTimeBackend(const TQtDateTimeBackend&) = delete;
  TQtDateTimeBackend& operator=(const TQtDateTimeBackend&) = delete;

  TDateTime Now() override;
  std::string ShortDate(const TDateTime& When) override;
  std::string LongTime(const TDateTime& When) override;

 private:
  TDateTimeBackend* FPrevious;
};
