// The Merge File, Compression Utilities and Define Compression Utility forms on the offscreen
// platform: what they list and take over, the Define dialog's refusal, and OK and Cancel on the
// utility list. KORVEL_DIALOG_SHOTS=DIR saves each form as DIR/NAME.png to look at.
#include <unistd.h>

#include <QButtonGroup>
#include <QComboBox>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QPushButton>
#include <QTimer>
#include <QtTest/QTest>
#include <cstdlib>
#include <filesystem>
#include <gtest/gtest.h>

#include "app/compress_dialog.h"
#include "app/define_utility_dialog.h"
#include "app/merge_dialog.h"
#include "appcore/merge_dialog_rules.h"
#include "qt_test_application.h"
#include "support/temp_dir.h"
#include "support/test_message_dialog.h"

namespace {

void SaveShot(QWidget& Widget, const char* Name) {
  const char* dir = std::getenv("KORVEL_DIALOG_SHOTS");
  if (dir != nullptr && *dir != '\0') GrabLogical(Widget).save(QString::fromStdString(std::string(dir) + "/" + Name + ".png"));
}

// Runs Step on the next turn of the event loop, while a modal dialog runs.
void Soon(const std::function<void()>& Step) { QTimer::singleShot(0, Step); }

std::vector<std::string> Items(const QListWidget& List) {
  std::vector<std::string> items;
  for (int i = 0; i < List.count(); ++i) items.push_back(List.item(i)->text().toStdString());
  return items;
}

class MergeDialogTest : public ::testing::Test {
 protected:
  MergeDialogTest() : FHere(std::filesystem::current_path()) {
    TestApplication();
    for (const char* name : {"b.txt", "a.txt", "c.dat"}) TTempDir::Put(dir.Path(name), "x");
    dir.MakeDir("sub");
    TTempDir::Put(dir.Path("sub/inner.txt"), "x");
    utilities.AddUtility("pkzip", "zip", "pkzip &Z &F");
    utilities.AddUtility("lha", "lzh", "lha a /m &Z &F");
  }
  // The dialog makes the directory it shows the current one; the test's own comes back.
  ~MergeDialogTest() override { std::filesystem::current_path(FHere); }

  TTempDir dir;
  TTestMessageDialog messages;
  TCompressUtilityList utilities;

 private:
  std::filesystem::path FHere;
};

TEST_F(MergeDialogTest, ShowsTheDirectoryItsFilesAndTheDrives) {
  TMergeDialog dialog(nullptr);
  dialog.Prepare(dir.Dir(), utilities, 1);
  dialog.show();
  EXPECT_EQ(dialog.windowTitle(), "Merge File");
  EXPECT_EQ(dialog.FilePath->text().toStdString(), std::filesystem::canonical(dir.Dir()).string());
  EXPECT_EQ(dialog.FileName->text(), "*.*");
  EXPECT_EQ(Items(*dialog.FileListBox1), (std::vector<std::string>{"a.txt", "b.txt", "c.dat"}));
  EXPECT_EQ(dialog.DirectoryListBox1->item(dialog.DirectoryListBox1->count() - 1)->text().trimmed(), "sub");
  EXPECT_EQ(dialog.DriveComboBox1->itemText(0), "/");
  EXPECT_EQ(dialog.CompressList->currentText(), "pkzip");
  EXPECT_FALSE(dialog.CompressList->isEnabled());
  dialog.EncodeMethod->Buttons()[mtCompress]->click();
  EXPECT_TRUE(dialog.CompressList->isEnabled());
  EXPECT_EQ(dialog.Transform(), 4);
  EXPECT_TRUE(dialog.Buttons.OK->isDefault());
  SaveShot(dialog, "merge");

  dialog.FilterComboBox1->setCurrentIndex(1);
  emit dialog.FilterComboBox1->activated(1);
  EXPECT_EQ(dialog.FileName->text(), "*.txt");
  EXPECT_EQ(Items(*dialog.FileListBox1), (std::vector<std::string>{"a.txt", "b.txt"}));

  // Enter on a folder opens it and lists its files; the dialog stays open.
  dialog.DirectoryListBox1->setCurrentRow(dialog.DirectoryListBox1->count() - 1);
  QTest::keyClick(dialog.DirectoryListBox1, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Items(*dialog.FileListBox1), (std::vector<std::string>{"inner.txt"}));
  EXPECT_EQ(std::filesystem::current_path(), std::filesystem::canonical(dir.Path("sub")));
}

TEST_F(MergeDialogTest, ATypedNameIsTakenOverIntoTheLists) {
  TMergeDialog dialog(nullptr);
  dialog.Prepare(dir.Dir(), utilities, -1);
  dialog.show();
  EXPECT_EQ(dialog.CompressList->currentIndex(), -1);
  dialog.FileListBox1->item(0)->setSelected(true);
  dialog.FileName->setText("b.txt");
  dialog.FileNameExit();
  EXPECT_EQ(dialog.SelectedFiles(), (std::vector<std::string>{"b.txt"}));

  dialog.FileName->setText("sub/inner.txt");
  dialog.FileNameExit();
  EXPECT_EQ(dialog.FileName->text(), "inner.txt");
  EXPECT_EQ(dialog.SelectedFiles(), (std::vector<std::string>{"inner.txt"}));
  EXPECT_TRUE(messages.Shown.empty());

  dialog.FileName->setText("../missing.txt");
  dialog.FileNameExit();
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_EQ(messages.Shown[0].Msg, "missing.txt does not exist");
  EXPECT_EQ(messages.Shown[0].Type, mtError);
  EXPECT_TRUE(dialog.SelectedFiles().empty());

  // A folder's name opens the folder; Enter then keeps the dialog open.
  dialog.FileName->setFocus();
  QApplication::processEvents();
  dialog.FileName->setText("sub");
  QTest::keyClick(dialog.FileName, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(dialog.Directory(), std::filesystem::canonical(dir.Path("sub")).string());
  EXPECT_EQ(dialog.FileName->text(), "*.*");

  // OK with a name typed and not yet taken over takes it over first.
  dialog.FileName->setFocus();
  QApplication::processEvents();
  dialog.FileName->setText("../a.txt");
  QTest::keyClick(dialog.FileName, Qt::Key_Return);
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.SelectedFiles(), (std::vector<std::string>{"a.txt"}));
}

TEST_F(MergeDialogTest, NamesThatAreNotUtf8AreListedShownAndHandedBackAsTheirBytes) {
  // Latin-1 names from an old archive, in a folder of the same kind: shown readably, merged as they are.
  const std::string folder = "alt-\xE4rger";
  const std::string latin1 = "caf\xE9 r\xE9sum\xE9.txt";
  dir.MakeDir(folder);
  TTempDir::Put(dir.Path(folder + "/" + latin1), "x");
  TTempDir::Put(dir.Path(folder + "/plain.txt"), "x");
  TMergeDialog dialog(nullptr);
  dialog.Prepare(dir.Path(folder), utilities, -1);
  EXPECT_EQ(dialog.Directory(), std::filesystem::canonical(dir.Path(folder)).string());
  ASSERT_EQ(dialog.FileListBox1->count(), 2);
  EXPECT_FALSE(dialog.FileListBox1->item(0)->text().isEmpty());
  dialog.FileListBox1->item(0)->setSelected(true);
  dialog.FileListBox1->item(1)->setSelected(true);
  EXPECT_EQ(dialog.SelectedFiles(), (std::vector<std::string>{latin1, "plain.txt"}));
  // The name taken over into the edit by a click still chooses that file.
  dialog.FileListBox1->clearSelection();
  dialog.FileName->setText(dialog.FileListBox1->item(0)->text());
  dialog.FileNameExit();
  EXPECT_EQ(dialog.SelectedFiles(), (std::vector<std::string>{latin1}));
  EXPECT_TRUE(messages.Shown.empty());
  // The folder's own item in the directory list opens it again.
  dialog.SetDirectory(dir.Dir());
  for (int i = 0; i < dialog.DirectoryListBox1->count(); ++i) {
    QListWidgetItem* item = dialog.DirectoryListBox1->item(i);
    if (item->text().trimmed() != QString::fromLatin1("alt-\xE4rger") && !item->text().contains(QChar(0xFFFD))) continue;
    emit dialog.DirectoryListBox1->itemActivated(item);
    break;
  }
  EXPECT_EQ(dialog.Directory(), std::filesystem::canonical(dir.Path(folder)).string());
}

// Enter on a typed mask lists its files and keeps the dialog open; with files chosen under the mask
// already listed, OK closes and keeps the choice.
TEST_F(MergeDialogTest, EnterOnAMaskListsItsFilesAndOKThenMergesTheChoice) {
  TMergeDialog dialog(nullptr);
  dialog.Prepare(dir.Dir(), utilities, -1);
  dialog.show();
  dialog.FileName->setFocus();
  QApplication::processEvents();
  QTest::keyClick(dialog.FileName, Qt::Key_Return);  // the proposed *.* with nothing chosen
  EXPECT_TRUE(dialog.isVisible());
  dialog.FileName->setText("*.dat");
  QTest::keyClick(dialog.FileName, Qt::Key_Return);
  EXPECT_TRUE(dialog.isVisible());
  EXPECT_EQ(Items(*dialog.FileListBox1), (std::vector<std::string>{"c.dat"}));
  EXPECT_EQ(dialog.FileName->text(), "*.dat");

  dialog.FileListBox1->item(0)->setSelected(true);
  dialog.FileName->setFocus();
  QApplication::processEvents();
  QTest::keyClick(dialog.FileName, Qt::Key_Return);
  EXPECT_FALSE(dialog.isVisible());
  EXPECT_EQ(dialog.result(), QDialog::Accepted);
  EXPECT_EQ(dialog.SelectedFiles(), (std::vector<std::string>{"c.dat"}));
  EXPECT_TRUE(messages.Shown.empty());
}

TEST(CompressDialogsTest, TheDefineDialogRefusesABadExtensionAndStaysOpen) {
  TestApplication();
  TTestMessageDialog messages;
  TDefUtilityDlg define(nullptr);
  EXPECT_EQ(define.windowTitle(), "Define Compression  Utility");
  define.SetDefinition({"arj", "a?j", "arj a &Z &F"});
  define.show();
  SaveShot(define, "define_utility");
  define.Buttons.OK->click();
  ASSERT_EQ(messages.Shown.size(), 1u);
  EXPECT_EQ(messages.Shown[0].Msg, UtilityExtensionMessage);
  EXPECT_TRUE(define.isVisible());
  define.Extension->setText("arj");
  define.Buttons.OK->click();
  EXPECT_FALSE(define.isVisible());
  EXPECT_EQ(define.result(), QDialog::Accepted);
  EXPECT_EQ(define.Definition().Extension, "arj");
}

TEST(CompressDialogsTest, OKHandsTheEditedListBackAndCancelKeepsTheMainList) {
  TestApplication();
  TCompressUtilityList main;
  main.AddUtility("pkzip", "zip", "pkzip &Z &F");
  main.AddUtility("lha", "lzh", "lha a /m &Z &F");
  TCompressDlg dialog(nullptr);
  int helped = 0;
  dialog.OnHelp = [&](int Context) { helped = Context; };

  // Delete "lha", then Cancel: the main list keeps it.
  Soon([&] {
    EXPECT_EQ(dialog.windowTitle(), "Compression Utilities");
    EXPECT_EQ(Items(*dialog.List), (std::vector<std::string>{"lha", "pkzip"}));
    EXPECT_FALSE(dialog.EditBtn->isEnabled());
    dialog.List->setCurrentRow(0);
    EXPECT_TRUE(dialog.DeleteBtn->isEnabled());
    dialog.DeleteBtn->click();
    EXPECT_EQ(Items(*dialog.List), (std::vector<std::string>{"pkzip"}));
    dialog.Buttons.Help->click();
    SaveShot(dialog, "compression_utilities");
    QTest::keyClick(&dialog, Qt::Key_Escape);
  });
  EXPECT_FALSE(dialog.Edit(main));
  EXPECT_EQ(helped, TCompressDlg::HelpContext);
  ASSERT_EQ(main.Count(), 2);
  EXPECT_EQ(main.GetCommandLine(0), "lha a /m &Z &F");

  // Add "zip" through the Define dialog, then OK.
  Soon([&] {
    Soon([&] {
      TDefUtilityDlg& define = dialog.DefineDialog();
      define.Name->setText("zip");
      define.CommandLine->setText("zip -j -q &Z &F");
      define.Extension->setText("zip");
      define.Buttons.OK->click();
    });
    dialog.AddBtn->click();
    EXPECT_EQ(Items(*dialog.List), (std::vector<std::string>{"lha", "pkzip", "zip"}));
    EXPECT_EQ(dialog.List->currentRow(), 2);
    QTest::keyClick(dialog.List, Qt::Key_Return);
  });
  EXPECT_TRUE(dialog.Edit(main));
  ASSERT_EQ(main.Count(), 3);
  EXPECT_EQ(main.GetName(2), "zip");
  EXPECT_EQ(main.GetCommandLine(2), "zip -j -q &Z &F");
}

}  // namespace
