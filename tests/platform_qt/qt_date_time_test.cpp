// The date and time on Qt: the system locale's formats reach the editor through the platform layer.
#include "platform/qt/qt_date_time.h"

#include <QDate>
#include <QLocale>
#include <QTime>
#include <gtest/gtest.h>

#include "platform/qt/qt_ansi_text.h"
#include "qt_test_application.h"

namespace {

TEST(QtDateTimeTest, TheSystemLocalesShortDateAndLongTimeServeWhileInstalled) {
  TestApplication();
  const TDateTime when{2026, 12, 25, 21, 5, 9, 0};
  {
    TQtDateTimeBackend backend;
    EXPECT_EQ(DateTimeBackend(), &backend);
    EXPECT_EQ(FormatShortDate(when),
              QStringToAnsi(QLocale::system().toString(QDate(2026, 12, 25), QLocale::ShortFormat)));
    EXPECT_EQ(FormatLongTime(when), QStringToAnsi(QLocale::system().toString(QTime(21, 5, 9), QLocale::LongFormat)));
    const TDateTime now = Now();
    EXPECT_GE(now.Year, 2024);
    EXPECT_TRUE(now.Month >= 1 && now.Month <= 12);
  }
  EXPECT_EQ(DateTimeBackend(), nullptr);
}

}  // namespace
