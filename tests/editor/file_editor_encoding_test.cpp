// The encoding a file is shown in, decided when it is opened, and saving that never changes a byte
// that was not edited: invalid UTF-8, a byte-order mark and Windows-1252 bytes come back as they were.
#include <gtest/gtest.h>

#include <string>
#include <vector>

#include "editor/file_editor_fixture.h"
#include "platform/text_encoding.h"
#include "support/temp_dir.h"

namespace {

TEST(FileEditorEncoding, TheFirstBytesDecideAndAUtf16FileOpensWithAWarning) {
  struct TCase {
    const char* Name;
    std::string Bytes;
    TTextEncoding Expected;
  };
  const std::vector<TCase> cases = {
      {"plain ASCII mail", "Subject: re: lunch\nSee you at 12.\n", teUtf8},
      {"German in UTF-8", "Gr\xC3\xBC\xC3\x9F" "e aus K\xC3\xB6ln\n", teUtf8},
      {"BOM", "\xEF\xBB\xBFok\n", teUtf8},
      {"German in Windows-1252", "Gr\xFC\xDF" "e aus K\xF6ln\n", teWindows1252},
      {"Windows-1252 bytes that look like a BOM only at first", "\xEF\xBB\xBF" "caf\xE9\n", teUtf8},
      {"empty", "", teUtf8},
  };
  for (const TCase& c : cases) {
    TFileEditorWindow w;
    w.Open("mail.txt", c.Bytes);
    EXPECT_EQ(w.editor.GetTextEncoding(), c.Expected) << c.Name;
    EXPECT_TRUE(w.dialogs.Shown.empty()) << c.Name;
  }
  TFileEditorWindow w;
  w.Open("utf16.txt", std::string("\xFF\xFEh\0i\0", 6));
  EXPECT_EQ(w.editor.GetTextEncoding(), teWindows1252);
  ASSERT_EQ(w.dialogs.Shown.size(), 1u);
  EXPECT_NE(w.dialogs.Shown[0].Msg.find("UTF-16LE"), std::string::npos) << w.dialogs.Shown[0].Msg;
  EXPECT_EQ(w.Text(), std::string("\xFF\xFEh\0i\0", 6));
}

TEST(FileEditorEncoding, SavingKeepsEveryByteThatWasNotEdited) {
  // Mostly UTF-8 (so shown as UTF-8) with a stray continuation byte, an overlong form, a surrogate, a
  // truncated sequence, bytes that never occur in UTF-8, a NUL and a sequence cut by the file's end.
  std::string text = "\xEF\xBB\xBF" "From: J\xC3\xBCrgen <j@example.org>\n";
  for (int k = 0; k < 40; ++k) text += "> Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC \xF0\x9F\x91\x8D\n";
  text += std::string("bad: \x80 \xC0\xAF \xED\xA0\x80 \xE6\x97 \xFE\xFF \0 end \xF0\x9F\x91", 29);
  TFileEditorWindow w;
  const std::string path = w.Open("mail.txt", text);
  ASSERT_EQ(w.editor.GetTextEncoding(), teUtf8);
  w.TypeAt(static_cast<Longint>(text.size()), "!");
  w.editor.SetWrapMode(opNone);
  w.editor.Save();
  EXPECT_EQ(TTempDir::Content(path), text + "!");
}

TEST(FileEditorEncoding, ShowingTheOtherEncodingChangesNoByte) {
  TFileEditorWindow w;
  w.Open("mail.txt", "Gr\xC3\xBC\xC3\x9F" "e\n");
  w.editor.ChangeEncoding(teWindows1252);
  EXPECT_EQ(w.editor.GetTextEncoding(), teWindows1252);
  EXPECT_FALSE(w.editor.GetModified());
  // Now every byte is a character: Right steps once per byte.
  w.CaretTo(2);
  w.host.PressKey(VK_RIGHT);
  EXPECT_EQ(w.editor.GetCaretOffset(), 3);
  // Opening the same file again (a revert, a reload) keeps the encoding the user chose.
  const std::string name = w.editor.GetFileName();
  w.editor.SetFileName(name);
  EXPECT_EQ(w.editor.GetTextEncoding(), teWindows1252);
  w.editor.ChangeEncoding(teUtf8);
  EXPECT_EQ(w.Text(), "Gr\xC3\xBC\xC3\x9F" "e\n");
}

}  // namespace
