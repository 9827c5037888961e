// Leftover temporary files (a killed save's, a killed uudecode's) beside the file.
#include <gtest/gtest.h>

#include "editor/file_editor_fixture.h"

namespace {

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

}  // namespace
