/*
 * Builds the process's one QApplication on first call and turns widget grabs into images measured
 * in logical pixels.
 */
#include "qt_test_application.h"

#include <QPixmap>
#include <QWidget>
#include <QtGlobal>

#include "platform/qt/qt_application.h"

QApplication& TestApplication() {
  // QApplication keeps a reference to argc and uses argv for its whole life, so both are static.
  static int argc = 1;
  static char name[] = "korvel_platform_qt_tests";
  static char* argv[] = {name, nullptr};
  static QApplication* application = [] {
    if (qEnvironmentVariableIsEmpty("QT_QPA_PLATFORM")) qputenv("QT_QPA_PLATFORM", "offscreen");
    auto* app = new QApplication(argc, argv);
    static TQtApplicationBackend backend;
    return app;
  }();
  return *application;
}

QImage GrabLogical(QWidget& Widget) {
  QImage image = Widget.grab().toImage().convertToFormat(QImage::Format_RGB32);
  // At ratio 2 a 100x50 widget grabs as 200x100 and is scaled back.
  if (image.size() != Widget.size()) image = image.scaled(Widget.size(), Qt::IgnoreAspectRatio, Qt::FastTransformation);
  image.setDevicePixelRatio(1.0);
  return image;
}
