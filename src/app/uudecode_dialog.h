#pragma once
// The question when the decoder finds a uuencoded file ("UUDecode File"): "uuencoding of NAME
// detected", answered with Save (decode it) or Ignore (skip the section); Help shows its help page.
#include <QDialog>
#include <functional>

class QLabel;

class TUUDecodeDlg : public QDialog {
 public:
  static constexpr int HelpContext = 17;
  explicit TUUDecodeDlg(QWidget* Parent);

  // The message, with the file name as the text names it (Windows-1252 bytes).
  void SetFileName(const std::string& FileName);
  QString Text() const;
  std::function<void()> OnHelp;

 private:
  QLabel* FText;
};
