// The korvel window in a real (offscreen) Qt window: its caption, what it shows of a small file with a
// tab, a form feed and a selection, grabbed as an image, and the error box for a file it cannot open.
#include "app/korvel_window.h"

#include <QApplication>
#include <QImage>
#include <QMessageBox>
#include <QTimer>
#include <QtTest/QTest>
#include <gtest/gtest.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <fstream>
#include <string>

#include "platform/qt/qt_application.h"
#include "platform/qt/qt_control_host.h"
#include "qt_test_application.h"

namespace {

// A file in the temporary directory, removed afterwards.
struct TTempFile {
  explicit TTempFile(const std::string& Bytes) {
    const char* tmp = std::getenv("TMPDIR");
    Path = std::string(tmp != nullptr && *tmp != '\0' ? tmp : "/tmp") + "/korvel-window-test-" +
           std::to_string(::getpid()) + ".txt";
    std::ofstream(Path, std::ios::binary) << Bytes;
  }
  ~TTempFile() { std::remove(Path.c_str()); }
  std::string Path;
};

int Brightness(QRgb C) { return (qRed(C) + qGreen(C) + qBlue(C)) / 3; }

// Counts of dark and light pixels in a band of the image.
struct TBand {
  int Dark = 0;
  int Light = 0;
  TBand(const QImage& Image, int Left, int Top, int Right, int Bottom) {
    for (int y = std::max(0, Top); y < std::min(Bottom, Image.height()); ++y) {
      for (int x = std::max(0, Left); x < std::min(Right, Image.width()); ++x) {
        (Brightness(Image.pixel(x, y)) < 128 ? Dark : Light)++;
      }
    }
  }
};

class KorvelWindowTest : public ::testing::Test {
 protected:
  KorvelWindowTest() {
    // The test files live in a temporary folder; here they are ordinary files, not mail drafts.
    window.DraftFolders.clear();
    window.resize(640, 300);
  }
  QImage Grab() {
    QImage image = window.ViewerHost().grab().toImage().convertToFormat(QImage::Format_RGB32);
    const QSize size = window.ViewerHost().size();
    if (image.size() != size) image = image.scaled(size, Qt::IgnoreAspectRatio, Qt::FastTransformation);
    return image;
  }
  QApplication& application = TestApplication();
  TKorvel window;
};

TEST_F(KorvelWindowTest, ShowsAFileWithATabAFormFeedAndASelection) {
  TTempFile file("Tab:\tafter\nsecond line\n\fthird\n");
  ASSERT_TRUE(window.OpenFile(file.Path));
  EXPECT_EQ(window.windowTitle().toStdString(), "Korvel - " + file.Path.substr(file.Path.rfind('/') + 1));
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  window.ViewerHost().setFocus();
  // Shift+Right three times selects "Tab".
  for (int i = 0; i < 3; ++i) QTest::keyClick(&window.ViewerHost(), Qt::Key_Right, Qt::ShiftModifier);
  QCoreApplication::processEvents();
  TTextViewer& viewer = window.Viewer();
  ASSERT_EQ(viewer.GetSelEnd().Col, 3);
  // Idle time lays the text out.
  for (int i = 0; i < 100 && !viewer.LayoutDone(); ++i) QTest::qWait(10);
  EXPECT_TRUE(viewer.LayoutDone());
  EXPECT_EQ(viewer.GetLastLine(), 4);

  const QImage image = Grab();
  if (const char* dir = std::getenv("KORVEL_SCREENSHOT_DIR")) {
    image.save(QString::fromLocal8Bit(dir) + "/korvel_window.png");
  }
  const int h = viewer.GetLineHeight();
  const int cw = viewer.GetCharWidth();
  const int width = image.width();
  const int m = viewer.GetLeftMargin();
  EXPECT_EQ(m, TKorvel::ScreenMargin);
  ASSERT_GT(h, 4);
  // Nothing in the margin bands but the page-break bar, which runs across the window.
  for (const int top : {0, 3 * h}) {
    EXPECT_EQ(TBand(image, 0, top, m, top + 2 * h).Dark, 0);
    EXPECT_EQ(TBand(image, width - viewer.GetRightMargin(), top, width, top + 2 * h).Dark, 0);
  }
  ASSERT_GT(cw, 2);
  // Row 0: "Tab" inverted (mostly dark), ":" on white, blank up to the tab stop, then "after".
  const TBand selected(image, m, 0, m + 3 * cw, h);
  EXPECT_GT(selected.Dark, selected.Light);
  const TBand gap(image, m + 5 * cw, 0, m + 8 * cw - 1, h);
  EXPECT_EQ(gap.Dark, 0);
  const TBand after(image, m + 8 * cw, 0, m + 13 * cw, h);
  EXPECT_GT(after.Dark, 0);
  EXPECT_LT(after.Dark, after.Light);
  // Row 1 is text, row 2 the bar: a line across the window with the label in its middle.
  EXPECT_GT(TBand(image, m, h, m + 11 * cw, 2 * h).Dark, 0);
  int lineRow = -1;
  for (int y = 2 * h; y < 3 * h && lineRow < 0; ++y) {
    if (TBand(image, 0, y, width / 4, y + 1).Dark > width / 4 - 2) lineRow = y;
  }
  ASSERT_GE(lineRow, 0) << "no page-break line";
  EXPECT_GT(TBand(image, width * 3 / 4, lineRow, width, lineRow + 1).Dark, width / 4 - 2);
  const TBand label(image, width / 2 - 4 * cw, 2 * h, width / 2 + 4 * cw, 3 * h);
  EXPECT_GT(label.Dark, 0);
  EXPECT_LT(TBand(image, width / 2 - 2 * cw, lineRow, width / 2 + 2 * cw, lineRow + 1).Dark, 4 * cw)
      << "the label covers the line";
  // Row 3 is "third", row 5 and below are empty.
  EXPECT_GT(TBand(image, m, 3 * h, m + 5 * cw, 4 * h).Dark, 0);
  EXPECT_EQ(TBand(image, 0, 5 * h, width, 6 * h).Dark, 0);
}

TEST_F(KorvelWindowTest, AFileThatCannotBeOpenedShowsAnErrorNamingItAndTheReason) {
  QString shown;
  QTimer::singleShot(0, [&] {
    if (auto* box = qobject_cast<QMessageBox*>(QApplication::activeModalWidget())) {
      shown = box->text();
      box->accept();
    }
  });
  EXPECT_FALSE(window.OpenFile("/nonexistent/korvel-missing.txt"));
  EXPECT_TRUE(shown.contains("/nonexistent/korvel-missing.txt")) << shown.toStdString();
  // The system's reason, in the user's language.
  EXPECT_TRUE(shown.contains(QString::fromLocal8Bit(std::strerror(ENOENT)))) << shown.toStdString();
  EXPECT_EQ(window.windowTitle().toStdString(), "Korvel");
  EXPECT_EQ(window.Viewer().GetTextSize(), 0);
}

}  // namespace
