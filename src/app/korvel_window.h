#pragma once
// The main window of the korvel program: a Qt window whose client area is the text viewer. For now it
// shows one file read-only; the viewer lays the text out in idle time. The caption is "Korvel", or
// "Korvel - " and the file's name.
#include <QMainWindow>
#include <memory>
#include <string>

#include "view/text_viewer.h"

class TQtControlHost;

class TKorvelWindow : public QMainWindow {
 public:
  explicit TKorvelWindow(QWidget* Parent = nullptr);
  ~TKorvelWindow() override;

  // Opens FileName read-only (shared with other programs, no lock) and shows it. When the file cannot
  // be opened an error box names the file and the reason, the window keeps what it showed, and the
  // result is false.
  bool OpenFile(const std::string& FileName);
  const std::string& FileName() const { return FFileName; }

  TTextViewer& Viewer() { return *FViewer; }
  // The widget that holds the viewer.
  TQtControlHost& ViewerHost() { return *FHost; }

  // The caption for FileName (empty: none).
  static QString CaptionFor(const std::string& FileName);
  // Blank pixels left and right of the text (the settings' defaults).
  static constexpr int ScreenMargin = 10;

 protected:
  void showEvent(QShowEvent* Event) override;

 private:
  std::unique_ptr<TTextViewer> FViewer;
  TQtControlHost* FHost;  // owned by this window as its central widget
  std::string FFileName;
  bool FMarginsSet = false;
};
