// Leftover temporary files (a killed save's, a killed uudecode's) beside the file.
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <utime.h>

#include <ctime>

#include "editor/file_editor_fixture.h"

namespace {

// Fills a temporary directory with files under the names that saving and uudecoding use, then
// checks what the editor does about them. The first test takes every name a save can use, so Save
// must throw and leave both the file and the modified flag as they were. The second sets some
// leftovers' times back through Age and opens the file beside them, once answering No and once
// Yes. The dialog double supplies that answer and records the question, whose text the checks then
// read.
TEST(LeftoverTemporaries, WhenAllTemporaryNamesAreTakenTheMessageSaysLeftoversBlockTheSave) {
  TFileEditorWindow w;
  const std::string path = w.Open("report.txt", "first draft\r\n");
  for (int index = 0; index < TemporaryNameCount; ++index)
    TTempDir::Put(TemporaryName(path, index), "leftover");
  w.TypeAt(0, "x");
  try {
    w.editor.Save();
    FAIL() << "saved";
  } catch (const EFCreateError& e) {
    EXPECT_EQ(e.Message(),
              "Cannot save file \"" + path +
                  "\": leftover temporary files block the save (all of report.$$$, report.$$1 ... "
                  "report.$99 are taken); remove those that no program is writing any more");
  }
  EXPECT_EQ(TTempDir::Content(path), "first draft\r\n");
  EXPECT_TRUE(w.editor.GetModified());
}

// A file Age seconds old.
void Age(const std::string& Path, int Age) {
  const std::time_t when = std::time(nullptr) - Age;
  // Access and modification time are both set back, so a file written just now passes for one left
  // behind earlier.
  const utimbuf times{when, when};
  ::utime(Path.c_str(), &times);
}

TEST(LeftoverTemporaries, OpeningOffersToDeleteWhatKilledSavesAndDecodesLeftButNothingRecent) {
  for (const TModalResult answer : {mrNo, mrYes}) {
    SCOPED_TRACE(answer == mrYes ? "Yes" : "No");
    TFileEditorWindow w;
    w.editor.OfferLeftoverTemporaries = true;
    const std::string path = w.File("report.txt", "final text\r\n");
    const std::string save = TemporaryName(path, 0), backup = TemporaryName(w.temp.Path("report.BAK"), 3);
    const std::string decode = w.temp.Path(".korvel-uu-a1B2c3"), running = TemporaryName(path, 1);
    for (const std::string& leftover : {save, backup, decode, running})
      TTempDir::Put(leftover, "half a save");
    // The file named by running keeps its fresh time, so it must survive even the answer Yes.
    for (const std::string& leftover : {save, backup, decode}) Age(leftover, 3600);
    const std::string other = w.File("other.$$$", "another file's temporary");
    Age(other, 3600);
    w.dialogs.Answers = {answer};
    w.editor.SetFileName(path);
    ASSERT_EQ(w.dialogs.Shown.size(), 1u);
    const std::string& question = w.dialogs.Shown[0].Msg;
    EXPECT_EQ(
        question.rfind("Leftover temporary files of an interrupted save or uudecode lie beside " + path, 0),
        0u);
    // The size comes from the content put above: "half a save" is 11 bytes long.
    for (const char* name : {"report.$$$ (11 bytes)", "report.$$3", ".korvel-uu-a1B2c3"}) {
      EXPECT_NE(question.find(name), std::string::npos) << name;
    }
    // A temporary written a moment ago may belong to a save still running elsewhere.
    EXPECT_EQ(question.find("report.$$1"), std::string::npos);
    EXPECT_EQ(question.find("other.$$$"), std::string::npos);
    for (const std::string& leftover : {save, backup, decode})
      EXPECT_EQ(TTempDir::Exists(leftover), answer == mrNo);
    EXPECT_TRUE(TTempDir::Exists(running));
    EXPECT_TRUE(TTempDir::Exists(other));
  }
}

}  // namespace
