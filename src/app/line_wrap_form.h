#pragma once
// The Line Wrap Options dialog ("Line Wrap Options"): the wrap mode, the line length of "Wrap on n
// character" and the save mode. Its rules are TLineWrapLogic (appcore/line_wrap_dialog.h).
#include <QDialog>
#include <functional>

#include "app/dialog_buttons.h"
#include "appcore/line_wrap_dialog.h"

class QButtonGroup;
class QLabel;
class QLineEdit;

class TWrapOptionsDialog : public QDialog {
 public:
  static constexpr int HelpContext = 6;

  explicit TWrapOptionsDialog(QWidget* Parent);

  // The Line Wrap command: fills the dialog from Editor, shows it and applies it when confirmed.
  bool Execute(TTextViewer& Editor);
  TLineWrapFields Fields() const;
  void SetFields(const TLineWrapFields& Fields);

  std::function<void(int)> OnHelp;

  QButtonGroup* WrapOptions = nullptr;
  QLineEdit* LimitBox = nullptr;
  QLabel* LimitLabel = nullptr;
  QLabel* CharactersLabel = nullptr;
  QButtonGroup* SaveOptions = nullptr;
  TDialogButtons Buttons;

  void WrapOptionsClick();

 protected:
  void showEvent(QShowEvent* Event) override;
};
