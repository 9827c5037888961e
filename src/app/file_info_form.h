#pragma once
// The File Information dialog ("File Information"): the file's name, time stamp and sizes, and the
// DOS attributes the editor applies when it saves. Its rules are TFileInfoLogic
// (appcore/file_info_dialog.h).
#include <QDialog>

#include "appcore/file_info_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;
class QPushButton;

class TFileInfo : public QDialog {
 public:
  explicit TFileInfo(QWidget* Parent);

  // The File Information command: fills the dialog from Editor (raising "Cannot access NAME" before it
  // is shown when the named file has vanished), shows it and applies the attributes when confirmed.
  bool Execute(TFileEditor& Editor);
  TFileInfoFields Fields() const;
  void SetFields(const TFileInfoFields& Fields);

  QLineEdit* FileName = nullptr;
  QLabel* LastModified = nullptr;
  QLabel* LastSavedSize = nullptr;
  QLabel* CurrentSize = nullptr;
  QCheckBox* ReadOnly = nullptr;
  QCheckBox* Hidden = nullptr;
  QCheckBox* SystemFile = nullptr;
  QCheckBox* Archived = nullptr;
  QPushButton* OKBtn = nullptr;
  QPushButton* CancelBtn = nullptr;

 private:
  TFileInfoFields FShown;
};
