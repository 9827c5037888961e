#pragma once
// The Preferences dialog ("Preferences"): the mail quote prefix, the undo levels, the display, file
// and mouse options, the soft page breaks, the line numbering and the start-up option.
// TPreferencesLogic fills, checks and applies it; OK with undo levels that are no number shows "Error
// in entered number" and keeps the dialog open with that field focused.
#include <QDialog>
#include <functional>

#include "appcore/preferences_dialog.h"

class QCheckBox;
class QLineEdit;
class TRadioGroup;

class TPreferencesDlg : public QDialog {
 public:
  static constexpr int HelpContext = 15;
  explicit TPreferencesDlg(QWidget* Parent);

  void SetFields(const TPreferencesFields& Fields);
  TPreferencesFields Fields() const;
  std::function<void()> OnHelp;

  QLineEdit& MailQuotes() { return *FMailQuotes; }
  QLineEdit& MaxUndoLevels() { return *FMaxUndoLevels; }
  // The check box or radio group of the form named Name ("ShowLineBreaks", "SoftPageBreaks" ...).
  QCheckBox& CheckBox(const char* Name);
  TRadioGroup& RadioGroup(const char* Name);

 protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;

 private:
  QCheckBox* AddCheck(const char* Name, const char* Caption);

  QLineEdit* FMailQuotes;
  QLineEdit* FMaxUndoLevels;
  QCheckBox* FShowLineBreaks;
  QCheckBox* FHorzTracking;
  QCheckBox* FVertTracking;
  QCheckBox* FFileLocking;
  QCheckBox* FBackupFiles;
  QCheckBox* FAutoScroll;
  QCheckBox* FSelectAfterPaste;
  QCheckBox* FUseSaveDir;
  QCheckBox* FDoubleClickMode;
  QCheckBox* FTripleClick;
  QCheckBox* FLeaveOutSignature;
  QCheckBox* FCommonKeys;
  TRadioGroup* FSoftPageBreaks;
  TRadioGroup* FLineNumbers;
  TRadioGroup* FStartupOptions;
};
