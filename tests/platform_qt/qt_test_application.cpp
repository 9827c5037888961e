#include "qt_test_application.h"

#include <QtGlobal>

#include "platform/qt/qt_application.h"

QApplication& TestApplication() {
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
