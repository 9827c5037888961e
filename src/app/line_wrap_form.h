#pragma once
// The Line Wrap Options dialog ("Line Wrap Options"): the wrap mode, the line length of "Wrap on n
// character" (its box and labels enabled only for that mode) and the save mode. TLineWrapLogic fills
// and applies it.
#include <QDialog>
#include <functional>

#include "appcore/line_wrap_dialog.h"

class QLabel;
class QLineEdit;
class TRadioGroup;

class TWrapOptionsDialog : public QDialog {
 public:
  static constexpr int HelpContext = 6;
  explicit TWrapOptionsDialog(QWidget* Parent);

  void SetFields(const TLineWrapFields& Fields);
  TLineWrapFields Fields() const;
  std::function<void()> OnHelp;

  TRadioGroup& WrapOptions() { return *FWrap; }
  TRadioGroup& SaveOptions() { return *FSave; }
  QLineEdit& LimitBox() { return *FLimit; }

 protected:
  void showEvent(QShowEvent* Event) override;
  // OK keeps the dialog open, the length box focused, while the length is refused.
  void done(int Result) override;

 private:
  void UpdateLimit();

  TRadioGroup* FWrap;
  TRadioGroup* FSave;
  QLineEdit* FLimit;
  QLabel* FLimitLabel;
  QLabel* FCharacters;
};
