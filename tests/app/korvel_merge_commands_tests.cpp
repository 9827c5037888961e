// The Merge and Tools dialogs opened from their commands in the main window, a choice made and
// confirmed, and its effect on the text or the settings. KORVEL_SCREENSHOT_DIR=DIR saves each dialog
// as it is shown.
#include <QListWidget>
#include <QPushButton>
#include <filesystem>

#include "app/compress_dialog.h"
#include "app/merge_dialog.h"
#include "main_window_fixture.h"

namespace {

class KorvelMergeCommandTest : public KorvelMainWindowTest {
 protected:
  // Runs Command; Step gets the modal dialog it opens (of type TDialog), then the dialog is left to
  // close as Step made it (Step presses OK or Cancel).
  template <typename TDialog>
  bool RunModal(const char* Command, const std::function<void(TDialog&)>& Step, const char* Shot) {
    bool seen = false;
    QTimer::singleShot(0, [&] {
      auto* dialog = dynamic_cast<TDialog*>(QApplication::activeModalWidget());
      if (dialog == nullptr) {
        if (QWidget* other = QApplication::activeModalWidget()) other->close();
        return;
      }
      seen = true;
      Screenshot(*dialog, Shot);
      Step(*dialog);
    });
    window.Command(Command)->trigger();
    return seen;
  }
};

TEST_F(KorvelMergeCommandTest, MergeInsertsTheSelectedFilesInListOrder) {
  Open("[]\n");
  window.Editor().MoveCaretToOffset(1, false);
  TTempDir files;
  TTempDir::Put(files.Path("a.txt"), "AA");
  TTempDir::Put(files.Path("b.txt"), "BB");
  TTempDir::Put(files.Path("c.txt"), "CC");
  ASSERT_TRUE(RunModal<TMergeDialog>("Merge1", [&](TMergeDialog& Dialog) {
    EXPECT_EQ(Dialog.windowTitle(), "Merge File");
    Dialog.SetDirectory(files.Dir());
    // Leaving the name edit for the list takes its mask over, as a click into the list does.
    Dialog.FileNameExit();
    Dialog.FileListBox1->item(2)->setSelected(true);
    Dialog.FileListBox1->item(0)->setSelected(true);
    Dialog.Buttons.OK->click();
  }, "merge_command.png"));
  EXPECT_EQ(Text(), "[AACC]\n");
  EXPECT_EQ(window.Settings().MergeDir, std::filesystem::canonical(files.Dir()).string());
}

TEST_F(KorvelMergeCommandTest, ToolsDeletesAUtilityOnOKAndKeepsItOnCancel) {
  const auto names = [this] {
    std::vector<std::string> list;
    for (const auto& entry : window.Settings().CompressUtilities) list.push_back(entry.Name);
    return list;
  };
  const std::vector<std::string> before = names();
  ASSERT_NE(std::find(before.begin(), before.end(), "lha"), before.end());
  const auto deleteLha = [](TCompressDlg& Dialog) {
    Dialog.List->setCurrentItem(Dialog.List->findItems("lha", Qt::MatchExactly).value(0));
    Dialog.DeleteBtn->click();
  };
  ASSERT_TRUE(RunModal<TCompressDlg>("Compression1", [&](TCompressDlg& Dialog) {
    deleteLha(Dialog);
    Dialog.Buttons.Cancel->click();
  }, "tools_command.png"));
  EXPECT_EQ(names(), before);
  ASSERT_TRUE(RunModal<TCompressDlg>("Compression1", [&](TCompressDlg& Dialog) {
    deleteLha(Dialog);
    Dialog.Buttons.OK->click();
  }, "tools_command_ok.png"));
  const std::vector<std::string> after = names();
  EXPECT_EQ(after.size(), before.size() - 1);
  EXPECT_EQ(std::find(after.begin(), after.end(), "lha"), after.end());
}

}  // namespace
