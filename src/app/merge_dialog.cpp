// The Merge File dialog's form.
#include "app/merge_dialog.h"

#include <unistd.h>

#include <QComboBox>
#include <QApplication>
#include <QEvent>
#include <QFocusEvent>
#include <QKeyEvent>
#include <QFileIconProvider>
#include <QGridLayout>
#include <QGroupBox>
#include <QHBoxLayout>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QRadioButton>
#include <QVBoxLayout>
#include <filesystem>

#include "appcore/compress_utility.h"
#include "appcore/merge_dialog_rules.h"
#include "platform/message_dialog.h"
#include "platform/qt/qt_file_name.h"

namespace {

// Reads the bytes as UTF-8; toStdString, used for the way back, writes UTF-8 again.
QString Q(const std::string& Text) { return QString::fromStdString(Text); }

// A directory list item: the path it opens; a file list item: its name. Both as the file system's
// bytes, which need not be valid UTF-8: only the item's text goes through the file system's encoding.
constexpr int PathRole = Qt::UserRole;
constexpr int NameRole = Qt::UserRole + 1;

QByteArray Bytes(const std::string& Name) { return QByteArray(Name.data(), static_cast<qsizetype>(Name.size())); }

std::string BytesOf(const QListWidgetItem& Item, int Role) {
  const QByteArray bytes = Item.data(Role).toByteArray();
  return std::string(bytes.constData(), static_cast<std::size_t>(bytes.size()));
}

}  // namespace

// Only the controls are made here. The mask, the drives, the directory and the compressors come
// from Prepare, which has to run before the dialog is shown.
TMergeDialog::TMergeDialog(QWidget* Parent) : QDialog(Parent) {
  setWindowTitle(tr("Merge File"));
  // Modal to the window it belongs to only: the help window it opens stays usable.
  setWindowModality(Qt::WindowModal);
  BuildForm();
}

void TMergeDialog::BuildForm() {
  FileName = new QLineEdit(QStringLiteral("*.*"), this);
  // The filter follows the focus of this edit, so that a typed name is taken over when the user
  // leaves it.
  FileName->installEventFilter(this);
  auto* nameLabel = new QLabel(tr("File &name"), this);
  nameLabel->setBuddy(FileName);
  FileListBox1 = new QListWidget(this);
  FileListBox1->setSelectionMode(QAbstractItemView::ExtendedSelection);
  FileListBox1->setMinimumWidth(200);
  FilterComboBox1 = new QComboBox(this);
  // The mask travels as the item's data beside the visible caption; Prepare and FilterChosen read
  // it from there.
  for (const TFileFilter& filter : ParseFileFilter(MergeFilterText)) {
    FilterComboBox1->addItem(Q(filter.Caption), Q(filter.Mask));
  }
  auto* filterLabel = new QLabel(tr("List of files of &type"), this);
  filterLabel->setBuddy(FilterComboBox1);

  DirectoryListBox1 = new QListWidget(this);
  DirectoryListBox1->setIconSize(QSize(16, 16));
  DirectoryListBox1->installEventFilter(this);
  DirectoryListBox1->setMinimumWidth(200);
  auto* foldersLabel = new QLabel(tr("&Folders"), this);
  foldersLabel->setBuddy(DirectoryListBox1);
  FilePath = new QLabel(this);
  FilePath->setMinimumWidth(180);
  FilePath->setTextFormat(Qt::PlainText);
  DriveComboBox1 = new QComboBox(this);
  auto* drivesLabel = new QLabel(tr("Dri&ves"), this);
  drivesLabel->setBuddy(DriveComboBox1);

  EncodeMethod = new TRadioGroup(tr("Transform"),
                                 {tr("N&one"), tr("Oem to &ANSI"), tr("&UUencode"), tr("Mail &Quotes"), tr("&Compress")},
                                 this);
  // OnClick is not connected yet, so this does not reach EncodeMethodClick; showEvent calls it to
  // bring the compressor list into line.
  EncodeMethod->SetItemIndex(mtNone);
  CompressList = new QComboBox(this);
  auto* compressLabel = new QLabel(tr("Compres&s Utility"), this);
  compressLabel->setBuddy(CompressList);

  auto* buttonColumn = new QVBoxLayout;
  Buttons = AddDialogButtons(*this, *buttonColumn, [this] {
    if (OnHelp) OnHelp(HelpContext);
  });
  buttonColumn->addStretch(1);
  // accept() calls done(), which first deals with a name still waiting in the edit and may keep
  // the dialog open.
  connect(Buttons.OK, &QPushButton::clicked, this, &QDialog::accept);

  auto* grid = new QGridLayout;
  grid->addWidget(nameLabel, 0, 0);
  grid->addWidget(FileName, 1, 0);
  grid->addWidget(FileListBox1, 2, 0, 3, 1);
  grid->addWidget(filterLabel, 5, 0);
  grid->addWidget(FilterComboBox1, 6, 0);
  grid->addWidget(foldersLabel, 0, 1);
  grid->addWidget(FilePath, 1, 1);
  grid->addWidget(DirectoryListBox1, 2, 1, 3, 1);
  grid->addWidget(drivesLabel, 5, 1);
  grid->addWidget(DriveComboBox1, 6, 1);
  grid->addLayout(buttonColumn, 0, 2, 5, 1);
  auto* compressColumn = new QVBoxLayout;
  compressColumn->addWidget(compressLabel);
  compressColumn->addWidget(CompressList);
  compressColumn->addStretch(1);
  auto* bottom = new QHBoxLayout;
  bottom->addWidget(EncodeMethod);
  bottom->addLayout(compressColumn);
  grid->addLayout(bottom, 7, 0, 1, 2);
  grid->setColumnStretch(0, 1);
  grid->setColumnStretch(1, 1);
  setLayout(grid);

  SetTabOrder({FileName, FileListBox1, FilterComboBox1, DirectoryListBox1, DriveComboBox1, EncodeMethod, CompressList,
               Buttons.OK, Buttons.Cancel, Buttons.Help});

  connect(DirectoryListBox1, &QListWidget::itemActivated, this, &TMergeDialog::DirectoryActivated);
  // activated is sent only for a choice by the user, so the setCurrentIndex in SetDirectory does
  // not come back through DriveChosen.
  connect(DriveComboBox1, &QComboBox::activated, this, &TMergeDialog::DriveChosen);
  connect(FilterComboBox1, &QComboBox::activated, this, &TMergeDialog::FilterChosen);
  EncodeMethod->OnClick = [this](int) { EncodeMethodClick(); };
  // A click on a file shows its name in the edit, as the linked controls do.
  connect(FileListBox1, &QListWidget::itemClicked, this, [this](QListWidgetItem* Item) {
    // With several files selected, as after a Ctrl+click, no single name fits and the edit keeps
    // its text.
    if (FileListBox1->selectedItems().size() == 1) FileName->setText(Item->text());
  });
  connect(FileListBox1, &QListWidget::itemDoubleClicked, this, [this] { accept(); });
}

// Fills the form for a new merge. The mask and the drives must be set before SetDirectory, which
// lists the files by FMask and looks up the drive in FDrives.
void TMergeDialog::Prepare(const std::string& StartDir, const TCompressUtilityList& Utilities, int Default) {
  FMask = FilterComboBox1->currentData().toString().toStdString();
  FileName->setText(Q(FMask));
  FDrives = MountedDrives();
  DriveComboBox1->clear();
  for (const std::string& drive : FDrives) DriveComboBox1->addItem(Q(drive));
  // A start directory that is gone or cannot be read gives way to the default one.
  if (!SetDirectory(StartDir)) SetDirectory(DefaultMergeDirectory());
  CompressList->clear();
  for (int i = 0; i < Utilities.Count(); ++i) CompressList->addItem(Q(Utilities.GetName(i)));
  CompressList->setCurrentIndex(InitialCompressorIndex(Default, Utilities.Count()));
}

bool TMergeDialog::SetDirectory(const std::string& Dir) {
  std::error_code error;
  const std::filesystem::path path = std::filesystem::canonical(Dir, error);
  if (error || !std::filesystem::is_directory(path, error) || ::access(path.c_str(), R_OK | X_OK) != 0) return false;
  FDirectory = path.string();
  // The names in the list are relative to the directory shown, as a current directory.
  if (::chdir(FDirectory.c_str()) != 0) {
    // Still listed and merged by full path; only relative names typed later would miss it.
  }
  FilePath->setText(FileNameToQString(FDirectory));
  const std::string drive = DriveOfDirectory(FDirectory, FDrives);
  const int driveIndex = DriveComboBox1->findText(Q(drive));
  if (driveIndex >= 0) DriveComboBox1->setCurrentIndex(driveIndex);
  RefreshDirectories();
  RefreshFiles();
  return true;
}

void TMergeDialog::RefreshDirectories() {
  DirectoryListBox1->clear();
  QFileIconProvider icons;
  const QIcon open = icons.icon(QFileIconProvider::Folder);
  // The path from the root down to the directory shown, each level indented, then its subdirectories.
  std::filesystem::path walked = "/";
  int depth = 0;
  auto add = [&](const QString& Text, const std::string& Path, int Depth) {
    auto* item = new QListWidgetItem(open, QString(Depth * 2, QLatin1Char(' ')) + Text, DirectoryListBox1);
    item->setData(PathRole, Bytes(Path));
    return item;
  };
  QListWidgetItem* current = add(QStringLiteral("/"), "/", depth);
  for (const auto& part : std::filesystem::path(FDirectory).relative_path()) {
    walked /= part;
    current = add(FileNameToQString(part.string()), walked.string(), ++depth);
  }
  for (const std::string& sub : ListSubdirectories(FDirectory)) {
    add(FileNameToQString(sub), JoinPath(FDirectory, sub), depth + 1);
  }
  DirectoryListBox1->setCurrentItem(current);
}

void TMergeDialog::RefreshFiles() {
  FileListBox1->clear();
  for (const std::string& name : ListMergeFiles(FDirectory, FMask)) {
    auto* item = new QListWidgetItem(FileNameToQString(name), FileListBox1);
    item->setData(NameRole, Bytes(name));
  }
}

void TMergeDialog::DirectoryActivated(QListWidgetItem* Item) {
  if (Item != nullptr) SetDirectory(BytesOf(*Item, PathRole));
}

// The box was filled from FDrives in order, so one index serves both.
void TMergeDialog::DriveChosen(int Index) {
  if (Index >= 0 && Index < static_cast<int>(FDrives.size())) SetDirectory(FDrives[static_cast<std::size_t>(Index)]);
}

void TMergeDialog::FilterChosen(int Index) {
  FMask = FilterComboBox1->itemData(Index).toString().toStdString();
  FileName->setText(Q(FMask));
  RefreshFiles();
}

void TMergeDialog::EncodeMethodClick() { CompressList->setEnabled(CompressListEnabled(Transform())); }

std::vector<std::string> TMergeDialog::SelectedFiles() const {
  std::vector<std::string> items;
  std::vector<bool> selected;
  for (int i = 0; i < FileListBox1->count(); ++i) {
    items.push_back(BytesOf(*FileListBox1->item(i), NameRole));
    selected.push_back(FileListBox1->item(i)->isSelected());
  }
  return SelectedInListOrder(items, selected);
}

// No choice, index -1, counts as the first item.
int TMergeDialog::Transform() const { return std::max(0, EncodeMethod->ItemIndex()); }

// -1 when no compressor is chosen, as with an empty list.
int TMergeDialog::CompressorIndex() const { return CompressList->currentIndex(); }

bool TMergeDialog::FileNameExit() {
  FFileNameEntered = false;
  const TTypedName typed = SplitTypedName(QStringToFileName(FileName->text()), FDirectory);
  if (!typed.Directory.empty()) SetDirectory(typed.Directory);
  FileName->setText(FileNameToQString(typed.Name));
  // A folder's name opens the folder, as in any file dialog; the mask comes back into the edit.
  if (!typed.Name.empty() && !IsFileMask(typed.Name) && SetDirectory(JoinPath(FDirectory, typed.Name))) {
    FileName->setText(Q(FMask));
    return true;
  }
  if (IsFileMask(typed.Name)) {
    // A new mask lists the files it matches; the one already listed keeps the user's selection.
    if (typed.Name != FMask) {
      FMask = typed.Name;
      RefreshFiles();
    }
    // As in any file dialog, Enter on a mask lists the files instead of closing with none chosen.
    return SelectedFiles().empty();
  }
  // Typed text meets the items as shown: a name taken over by a click is its item's text, also when the
  // name's bytes are no valid UTF-8.
  std::vector<std::string> items;
  for (int i = 0; i < FileListBox1->count(); ++i) items.push_back(QStringToFileName(FileListBox1->item(i)->text()));
  const TTypedNameMatch match = MatchTypedName(typed.Name, items, FDirectory);
  for (int i = 0; i < match.Deselect; ++i) FileListBox1->item(i)->setSelected(false);
  if (match.Selected >= 0) {
    FileListBox1->item(match.Selected)->setSelected(true);
    FileListBox1->scrollToItem(FileListBox1->item(match.Selected));
  }
  if (!match.Message.empty()) MessageDlg(match.Message, mtError, mbOK);
  return false;
}

// Each showing starts with no file selected and the name marked, so typing replaces it. Giving the
// edit the focus also lets the event filter mark it as entered.
void TMergeDialog::showEvent(QShowEvent* Event) {
  QDialog::showEvent(Event);
  EncodeMethodClick();
  FileListBox1->clearSelection();
  FileName->setFocus();
  FileName->selectAll();
}

void TMergeDialog::done(int Result) {
  // The order of the tests matters: FileNameExit changes the lists and may show a message, so it
  // runs only when the dialog is being accepted and the edit still has a name to take over. It
  // clears FFileNameEntered, which is set again when the dialog stays open, because the focus may
  // not have left the edit and no new FocusIn would come.
  if (Result != QDialog::Rejected && FFileNameEntered && FileNameExit()) {
    // A folder was opened or a mask listed: the user goes on choosing there.
    FFileNameEntered = true;
    return;
  }
  QDialog::done(Result);
}

bool TMergeDialog::eventFilter(QObject* Watched, QEvent* Event) {
  // Enter on a folder opens it; it must not also reach the dialog and press OK.
  if (Watched == DirectoryListBox1 && Event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(Event)->key();
    if (key == Qt::Key_Return || key == Qt::Key_Enter) {
      DirectoryActivated(DirectoryListBox1->currentItem());
      // Taking the key here also keeps the list from sending itemActivated for it, so the folder
      // is opened once.
      return true;
    }
  }
  if (Watched == FileName) {
    // From here on a name is pending until FileNameExit has dealt with it.
    if (Event->type() == QEvent::FocusIn) FFileNameEntered = true;
    // Leaving the edit for the lists takes the name over; closing the dialog does it in done().
    if (Event->type() == QEvent::FocusOut && FFileNameEntered && isVisible() &&
        static_cast<QFocusEvent*>(Event)->reason() != Qt::ActiveWindowFocusReason &&
        static_cast<QFocusEvent*>(Event)->reason() != Qt::PopupFocusReason) {
      // The focus has already moved when FocusOut arrives, so this is the widget gaining it. For
      // OK the name is left to done(); for Cancel it is never looked at, so no error appears for a
      // name being abandoned.
      const QWidget* next = QApplication::focusWidget();
      if (next != Buttons.Cancel && next != Buttons.OK) FileNameExit();
    }
  }
  return QDialog::eventFilter(Watched, Event);
}
