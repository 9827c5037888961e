#pragma once
// The Preferences dialog ("Preferences"): the mail quote prefix, the undo levels and the editor's and
// window's switches. Its rules are TPreferencesLogic (appcore/preferences_dialog.h).
#include <QDialog>
#include <functional>

#include "app/dialog_buttons.h"
#include "appcore/preferences_dialog.h"

class QButtonGroup;
class QCheckBox;
class QLineEdit;

class TPreferencesDlg : public QDialog {
 public:
  static constexpr int HelpContext = 15;

  explicit TPreferencesDlg(QWidget* Parent);

  // The Preferences command: fills the dialog from Editor and Window, shows it and applies it when
  // confirmed. Answers whether it was.
  bool Execute(TFileEditor& Editor, TKorvelSettings& Window);
  TPreferencesFields Fields() const;
  void SetFields(const TPreferencesFields& Fields);

  std::function<void(int)> OnHelp;

  QLineEdit* MailQuotes = nullptr;
  QLineEdit* MaxUndoLevels = nullptr;
  QCheckBox* ShowLineBreaks = nullptr;
  QCheckBox* HorzTracking = nullptr;
  QCheckBox* VertTracking = nullptr;
  QCheckBox* FileLocking = nullptr;
  QCheckBox* BackupFiles = nullptr;
  QCheckBox* AutoScroll = nullptr;
  QCheckBox* SelectAfterPaste = nullptr;
  QCheckBox* UseSaveDir = nullptr;
  QCheckBox* DoubleClickMode = nullptr;
  QCheckBox* TripleClickForParagraph = nullptr;
  QButtonGroup* SoftPageBreaks = nullptr;
  QButtonGroup* LineNumbers = nullptr;
  QButtonGroup* StartupOptions = nullptr;
  TDialogButtons Buttons;

 protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;
};
