// korvel [FILE]: opens FILE (read-only for now) in the main window, or an empty window without one.
#include <QApplication>
#include <string>

#include "app/korvel_window.h"
#include "platform/printer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_printer.h"

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvel"));
  TQtApplicationBackend backend;
  TQtClipboard clipboard;
  TQtPrinter printer;
  SetPrinter(&printer);
  int result = 0;
  {
    TKorvel window;
    window.Viewer().PrinterChanged();
    window.show();
    if (argc > 1 && argv[1][0] != '\0') window.OpenFile(argv[1]);
    result = QApplication::exec();
  }
  SetPrinter(nullptr);
  return result;
}
