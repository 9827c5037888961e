#pragma once
// The Merge File dialog: a directory list with its path, the drives (mounted file systems), the files
// of the directory under a filter with several selectable, the file name edit whose typed name is taken
// over into the lists, the transform and the compression utility. Its rules are merge_dialog_rules.h;
// this form only shows them and collects the choices.
#include <QDialog>
#include <functional>
#include <string>
#include <vector>

#include "app/dialog_parts.h"

class QComboBox;
class QLabel;
class QLineEdit;
class QListWidget;
class QListWidgetItem;
class TCompressUtilityList;

class TMergeDialog : public QDialog {
 public:
  static constexpr int HelpContext = 5;

  explicit TMergeDialog(QWidget* Parent);

  // The Merge command's start: the file name edit takes the filter's mask, the lists show StartDir,
  // the utility list the names of Utilities with Default selected (none when out of range).
  void Prepare(const std::string& StartDir, const TCompressUtilityList& Utilities, int Default);
  // The directory the lists show (absolute).
  const std::string& Directory() const { return FDirectory; }
  // Shows Dir in the lists and makes it the process's current directory; false (nothing changes) when
  // it cannot be read.
  bool SetDirectory(const std::string& Dir);
  // The selected files' names, in list order.
  std::vector<std::string> SelectedFiles() const;
  // The transform chosen (TMergeTransform) and the utility's index in the list (-1: none).
  int Transform() const;
  int CompressorIndex() const;

  // Called with the help context number by the Help button.
  std::function<void(int)> OnHelp;

  // The controls, by their form names.
  QLineEdit* FileName = nullptr;
  QListWidget* FileListBox1 = nullptr;
  QListWidget* DirectoryListBox1 = nullptr;
  QLabel* FilePath = nullptr;
  QComboBox* FilterComboBox1 = nullptr;
  QComboBox* DriveComboBox1 = nullptr;
  TRadioGroup* EncodeMethod = nullptr;
  QComboBox* CompressList = nullptr;
  TDialogButtons Buttons;

  // The typed-name takeover (on leaving the edit, and before the dialog closes with OK). True when the
  // user goes on choosing: the name was a folder's, which is then shown, or a mask while no file is
  // selected (OK then keeps the dialog open).
  bool FileNameExit();

 protected:
  void showEvent(QShowEvent* Event) override;
  void done(int Result) override;
  bool eventFilter(QObject* Watched, QEvent* Event) override;

 private:
  void BuildForm();
  void RefreshFiles();
  void RefreshDirectories();
  void DirectoryActivated(QListWidgetItem* Item);
  void DriveChosen(int Index);
  void FilterChosen(int Index);
  void EncodeMethodClick();

  std::string FDirectory;
  std::string FMask = "*.*";
  std::vector<std::string> FDrives;
  bool FFileNameEntered = false;
};
