// The mouse and the keys in the main window: the middle-click paste at the click, the column block's
// Alt+Right, the Insert/Overwrite panel from the start, and Goto Page bringing the page to the top.
#include "main_window_fixture.h"

namespace {

TEST_F(KorvelMainWindowTest, AMiddleClickPastesThePrimarySelectionAtTheClickedColumn) {
  if (!PrimarySelectionSupported()) GTEST_SKIP() << "the platform has no primary selection (run under X)";
  Open("Subject: Re: caf\xE9\n> see https://example.org/a-b\nthanks\n");
  const int charWidth = window.Editor().GetCharWidth();
  const int lineHeight = window.Editor().GetLineHeight();
  const int left = window.Editor().GetLeftMargin();
  const struct {
    int Row;
    int Column;
    const char* Expected;
  } cases[] = {
      // The caret at the start of the text, the click further right on another line.
      {1, 6, "Subject: Re: caf\xE9\n> see [x]https://example.org/a-b\nthanks\n"},
      // The caret after that paste, the click left of it on the line above.
      {0, 9, "Subject: [x]Re: caf\xE9\n> see [x]https://example.org/a-b\nthanks\n"},
      // At the end of the last line.
      {2, 6, "Subject: [x]Re: caf\xE9\n> see [x]https://example.org/a-b\nthanks[x]\n"},
  };
  // Word-processor mode brings vertical moves back to the column chosen last; a click chooses anew.
  for (const bool wpMode : {true, false}) {
    window.Editor().WPMode = wpMode;
    Key(Qt::Key_Home, Qt::ControlModifier);
    for (const auto& c : cases) {
      QApplication::clipboard()->setText(QStringLiteral("[x]"), QClipboard::Selection);
      const QPoint at(left + c.Column * charWidth + 1, c.Row * lineHeight + lineHeight / 2);
      QTest::mouseClick(&Host(), Qt::MiddleButton, Qt::NoModifier, at);
      EXPECT_EQ(Text(), c.Expected) << "row " << c.Row << " column " << c.Column << " WPMode " << wpMode;
    }
    for (size_t i = 0; i < std::size(cases); ++i) window.Editor().Undo();
    ASSERT_EQ(Text(), "Subject: Re: caf\xE9\n> see https://example.org/a-b\nthanks\n");
  }
}

TEST_F(KorvelMainWindowTest, TheInsertPanelShowsTheEditorsModeFromTheStart) {
  TKorvel fresh;
  EXPECT_EQ(fresh.InsertText().toStdString(), "Insert") << "before the window shows";
  // The start-up Open dialog and a start-up error take the focus from the text.
  std::string duringOpenDialog;
  fresh.AskOpenFileName = [&](bool&) {
    duringOpenDialog = fresh.InsertText().toStdString();
    return std::string();
  };
  fresh.show();
  fresh.OpenItemClick();
  EXPECT_EQ(duringOpenDialog, "Insert");
  dialogs.Answers = {mrOk};
  EXPECT_FALSE(fresh.OpenFile(temp.Path("no such mail.txt")));
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(fresh.InsertText().toStdString(), "Insert");
}

}  // namespace
