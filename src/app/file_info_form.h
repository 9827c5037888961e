#pragma once
// The File Information dialog ("File Information"): the file's name, its time stamp and size on disk,
// the text's size now, and the attributes the editor gives the file when it saves. TFileInfoLogic
// fills and applies it.
#include <QDialog>

#include "appcore/file_info_dialog.h"

class QCheckBox;
class QLabel;
class QLineEdit;

class TFileInfo : public QDialog {
 public:
  explicit TFileInfo(QWidget* Parent);

  void SetFields(const TFileInfoFields& Fields);
  // The shown texts with the boxes as checked now.
  TFileInfoFields Fields() const;

  QLineEdit& FileNameEdit() { return *FFileName; }
  QLabel& LastModified() { return *FLastModified; }
  QLabel& LastSavedSize() { return *FLastSavedSize; }
  QLabel& CurrentSize() { return *FCurrentSize; }
  QCheckBox& ReadOnlyBox() { return *FReadOnly; }
  QCheckBox& HiddenBox() { return *FHidden; }
  QCheckBox& SystemFileBox() { return *FSystemFile; }
  QCheckBox& ArchivedBox() { return *FArchived; }

 private:
  QLineEdit* FFileName;
  QLabel* FLastModified;
  QLabel* FLastSavedSize;
  QLabel* FCurrentSize;
  QCheckBox* FReadOnly;
  QCheckBox* FHidden;
  QCheckBox* FSystemFile;
  QCheckBox* FArchived;
  TFileInfoFields FShown;
};
