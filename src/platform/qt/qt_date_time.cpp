/*
 * Reads the system clock into plain date and time fields, and formats such fields by the system
 * locale as Windows-1252 text.
 */
#include "platform/qt/qt_date_time.h"

#include <QDate>
#include <QDateTime>
#include <QLocale>
#include <QTime>

#include "platform/qt/qt_ansi_text.h"

TQtDateTimeBackend::TQtDateTimeBackend() : FPrevious(DateTimeBackend()) { SetDateTimeBackend(this); }

// Puts back the backend found at construction, whatever is installed by now, so overlapping
// instances must be destroyed in reverse order.
TQtDateTimeBackend::~TQtDateTimeBackend() { SetDateTimeBackend(FPrevious); }

TDateTime TQtDateTimeBackend::Now() {
  const QDateTime now = QDateTime::currentDateTime();
  const QDate date = now.date();
  const QTime time = now.time();
  return TDateTime{date.year(), date.month(), date.day(), time.hour(), time.minute(), time.second(), time.msec()};
}

std::string TQtDateTimeBackend::ShortDate(const TDateTime& When) {
  return QStringToAnsi(QLocale::system().toString(QDate(When.Year, When.Month, When.Day), QLocale::ShortFormat));
}

std::string TQtDateTimeBackend::LongTime(const TDateTime& When) {
  const QTime time(When.Hour, When.Minute, When.Second, When.Millisecond);
  return QStringToAnsi(QLocale::system().toString(time, QLocale::LongFormat));
}
