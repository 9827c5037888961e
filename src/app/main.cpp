// korvel [-P] [-L] [-O] [-W NONE|SCREEN|PRINTER|n] [FILE]: edits FILE in the main window, or an empty
// window without one (then the start-up option applies). The program stays in the foreground and
// returns when its window closes (exit status 0 after a normal close, 1 when the start showed no text
// because of an error: a command line it could not follow, a file it could not open, a failed -P
// print), so a mail program can wait on it as its editor.
//
// With KORVEL_STARTUP_PROBE set (bench/startup.sh), the program reports on standard error the wall
// clock time of the first paint of the text ("korvel-first-paint-ns=N") and, once the text is laid out
// to its end, its resident memory and the wall clock time then ("korvel-layout-done rss_kib=N ns=T"), and
// then ends.
#include <QApplication>
#include <QEvent>
#include <QTimer>
#include <chrono>
#include <cstdio>
#include <cstdlib>
#include <fstream>
#include <string>
#include <vector>

#include "app/korvel_window.h"
#include "editor/recovery_journal.h"
#include "appcore/command_line.h"
#include "appcore/korvel_settings.h"
#include "platform/printer.h"
#include "platform/qt/qt_application.h"
#include "platform/qt/qt_clipboard.h"
#include "platform/qt/qt_control_host.h"
#include "platform/qt/qt_date_time.h"
#include "platform/qt/qt_printer.h"

namespace {

long ResidentKiB() {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line)) {
    if (line.rfind("VmRSS:", 0) == 0) return std::strtol(line.c_str() + 6, nullptr, 10);
  }
  return -1;
}

class TStartupProbe : public QObject {
 public:
  explicit TStartupProbe(TKorvel& Window) : FWindow(Window) {
    Window.ViewerHost().installEventFilter(this);
    connect(&FPoll, &QTimer::timeout, this, [this] { PollLayout(); });
  }

 protected:
  bool eventFilter(QObject* Watched, QEvent* Event) override {
    if (!FPainted && Event->type() == QEvent::Paint && FWindow.Viewer().GetTextSize() > 0) {
      FPainted = true;
      // Reported once this paint has been done.
      QTimer::singleShot(0, this, [] {
        const auto now = std::chrono::system_clock::now().time_since_epoch();
        std::fprintf(stderr, "korvel-first-paint-ns=%lld\n",
                     static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
      });
      FPoll.start(5);
    }
    return QObject::eventFilter(Watched, Event);
  }

 private:
  void PollLayout() {
    if (!FWindow.Viewer().LayoutDone()) return;
    FPoll.stop();
    const auto now = std::chrono::system_clock::now().time_since_epoch();
    std::fprintf(stderr, "korvel-layout-done rss_kib=%ld ns=%lld\n", ResidentKiB(),
                 static_cast<long long>(std::chrono::duration_cast<std::chrono::nanoseconds>(now).count()));
    // Nothing was changed; the window closes without a question.
    FWindow.close();
  }

  TKorvel& FWindow;
  QTimer FPoll;
  bool FPainted = false;
};

}  // namespace

int main(int argc, char* argv[]) {
  QApplication application(argc, argv);
  QApplication::setApplicationName(QStringLiteral("Korvel"));
  QApplication::setDesktopFileName(QStringLiteral("korvel"));
  TQtApplicationBackend backend;
  TQtClipboard clipboard;
  TQtDateTimeBackend dateTime;  // Insert Date/Time in the locale's formats
  TQtPrinter printer;
  SetPrinter(&printer);
  int result = 0;
  {
    TKorvel window;
    window.Viewer().PrinterChanged();
    window.SettingsFile = SettingsFilePath();
    window.LoadSettingsFile();
    // Unsaved edits survive a crash; the tests' windows journal nothing.
    window.Editor().SetJournalDirectory(DefaultJournalDirectory());
    window.Editor().UseReadLease = true;
    window.Editor().OfferLeftoverTemporaries = true;
    const TCommandLine options = ParseCommandLine(std::vector<std::string>(argv + 1, argv + argc));
    std::unique_ptr<TStartupProbe> probe;
    if (std::getenv("KORVEL_STARTUP_PROBE") != nullptr) probe = std::make_unique<TStartupProbe>(window);
    window.show();
    result = window.ApplyCommandLine(options) ? QApplication::exec() : window.ExitStatus();
  }
  SetPrinter(nullptr);
  return result;
}
