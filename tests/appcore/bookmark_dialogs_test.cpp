/*
 * Drives the logic behind the Add Bookmark and Go To dialogs without any dialog window, against an
 * editor holding a five-line, two-page text. The tests feed in what the controls would report (a
 * typed text, a clicked list index, an option) and check the field text, the button states and the
 * caret. Show starts a new opening, and Activate then refreshes the proposed name, the list or the
 * number from the current text. The Go To logic reads its bookmarks from the Add Bookmark logic
 * handed to Activate, so both must work on the same editor.
 */
#include "appcore/bookmark_dialogs.h"

#include <gtest/gtest.h>

#include "editor/file_editor_fixture.h"
#include "view/view_errors.h"

namespace {

struct BookmarkDialogsTest : ::testing::Test {
  TFileEditorWindow window;
  TAddBookmarkLogic add;
  TGotoLogic go;
  void SetUp() override { window.Open("a.txt", "line 1\nline 2\nline 3\fline 4\nline 5\n"); }
  // Add Bookmark opened, the proposed name taken with Add, closed.
  void AddAt(Longint Offset) {
    window.CaretTo(Offset);
    // Show and Activate must come before Add, because Activate puts the proposed name in the field
    // that Add takes.
    add.Show();
    add.Activate();
    add.Add(window.editor);
  }
  Longint Caret() { return window.editor.GetCaretOffset(); }
};

// A deleted bookmark's number is not used again: with Bookmark2 gone, the next proposal is
// Bookmark3.
TEST_F(BookmarkDialogsTest, NamesAreNumberedOnAfterADeletion) {
  add.Show();
  add.Activate();
  EXPECT_EQ(add.Text(), "Bookmark1");
  EXPECT_TRUE(add.CloseIsCancel());
  add.Add(window.editor);
  EXPECT_FALSE(add.CloseIsCancel());
  add.Activate();
  EXPECT_EQ(add.Text(), "Bookmark2");
  add.Add(window.editor);
  // The arguments stand for the state of the list box: the field text and the index of the
  // selected item, with -1 for none.
  add.ListChanged("Bookmark2", 1);
  add.Delete(window.editor);
  EXPECT_EQ(add.Text(), "");
  add.Activate();
  EXPECT_EQ(add.Text(), "Bookmark3");
  EXPECT_EQ(add.Items(), (std::vector<TBookmarkItem>{{"Bookmark1", 0}}));
}

TEST_F(BookmarkDialogsTest, OKRightAfterOpeningAddsTheProposedBookmark) {
  window.CaretTo(7);
  add.Show();
  add.Activate();
  add.OK(window.editor);
  ASSERT_EQ(add.Items().size(), 1u);
  EXPECT_EQ(add.Items()[0].Name, "Bookmark1");
  EXPECT_EQ(add.LastBookmark(), add.Items()[0].Number);
  add.OK(window.editor);  // after an Add, OK only closes
  EXPECT_EQ(add.Items().size(), 1u);
  // The caret is moved away first, so that reaching 7 can only come from the jump.
  window.CaretTo(0);
  window.editor.GotoBookmark(add.LastBookmark());
  EXPECT_EQ(Caret(), 7);
}

TEST_F(BookmarkDialogsTest, OKWithTheNameEmptiedAddsNothing) {
  add.Show();
  add.Activate();
  add.ListChanged("", -1);
  add.OK(window.editor);
  EXPECT_TRUE(add.Items().empty());
  EXPECT_EQ(add.LastBookmark(), -1);
}

TEST_F(BookmarkDialogsTest, Buttons) {
  add.Show();
  add.Activate();
  EXPECT_TRUE(add.AddEnabled());
  EXPECT_FALSE(add.DeleteEnabled());
  add.ListChanged("", -1);
  EXPECT_FALSE(add.AddEnabled());
  add.ListChanged("Zeta", -1);
  add.Add(window.editor);
  add.ListChanged("alpha", -1);
  add.Add(window.editor);
  // Sorted by name without regard to case.
  EXPECT_EQ(add.Items()[0].Name, "alpha");
  // The selection follows the bookmark just added to its sorted place: alpha goes in front of
  // Zeta, at index 0.
  EXPECT_EQ(add.Selected(), 0);
  add.ListChanged("alpha", 0);
  EXPECT_FALSE(add.AddEnabled());  // the selected item's own name
  EXPECT_TRUE(add.DeleteEnabled());
  // The index still says 0, but the text now differs from that item's name, so it counts as a new
  // name.
  add.ListChanged("alpha2", 0);
  EXPECT_TRUE(add.AddEnabled());
}

TEST_F(BookmarkDialogsTest, DeletingTheLastAddedForgetsIt) {
  AddAt(0);
  AddAt(7);
  const int last = add.LastBookmark();
  add.ListChanged("Bookmark1", 0);
  add.Delete(window.editor);
  EXPECT_EQ(add.LastBookmark(), last);
  // Again index 0: with Bookmark1 deleted, Bookmark2 has moved up from index 1.
  add.ListChanged("Bookmark2", 0);
  add.Delete(window.editor);
  EXPECT_EQ(add.LastBookmark(), -1);
  // Clearing restarts the numbering, unlike deleting single bookmarks, so the proposal is
  // Bookmark1 and not Bookmark3.
  add.ClearBookmarks();
  add.Activate();
  EXPECT_EQ(add.Text(), "Bookmark1");
}

TEST_F(BookmarkDialogsTest, GotoListsTheBookmarksWithTheLastSelected) {
  AddAt(0);
  AddAt(7);
  AddAt(14);
  go.Show();
  go.Activate(add, window.editor);
  EXPECT_EQ(go.Option(), TGotoLogic::goBookmark);
  ASSERT_EQ(go.Items().size(), 3u);
  EXPECT_EQ(go.Selected(), 2);
  EXPECT_EQ(go.Items()[2].Name, "Bookmark3");
  go.ListClicked(1);
  go.Goto(window.editor);
  EXPECT_EQ(Caret(), 7);
  EXPECT_TRUE(go.OKIsClose());
}

TEST_F(BookmarkDialogsTest, GotoTakesTheBookmarkNamedInTheField) {
  AddAt(0);
  AddAt(7);
  go.Show();
  go.Activate(add, window.editor);
  ASSERT_EQ(go.Selected(), 1);
  go.TextChanged("bookmark1");  // the name without regard to case
  EXPECT_EQ(go.Selected(), 0);
  go.Goto(window.editor);
  EXPECT_EQ(Caret(), 0);
  // The text is only the beginning of the stored names, and a partial match does not select. Goto
  // then leaves the caret where it is and does not throw.
  go.TextChanged("Bookmark");  // no such name: no jump
  EXPECT_EQ(go.Selected(), -1);
  window.CaretTo(14);
  go.Goto(window.editor);
  EXPECT_EQ(Caret(), 14);
}

TEST_F(BookmarkDialogsTest, WithBookmarksTheUsersChoiceOfOptionStays) {
  AddAt(0);
  AddAt(7);
  go.Show();
  go.Activate(add, window.editor);  // opened on a text with bookmarks
  EXPECT_EQ(go.Option(), TGotoLogic::goBookmark);
  go.SetOption(TGotoLogic::goLine);
  window.CaretTo(14);
  go.Activate(add, window.editor);  // the click on Line Number
  EXPECT_EQ(go.Option(), TGotoLogic::goLine);
  EXPECT_EQ(go.Text(), "3");
  EXPECT_EQ(go.Selected(), -1);
  go.TextChanged("2");
  go.Goto(window.editor);
  EXPECT_EQ(Caret(), 7);
  go.Activate(add, window.editor);  // back from the text: still Line
  EXPECT_EQ(go.Option(), TGotoLogic::goLine);
  go.SetOption(TGotoLogic::goPage);
  go.Activate(add, window.editor);
  EXPECT_EQ(go.Option(), TGotoLogic::goPage);
  EXPECT_EQ(go.Text(), "1");
  go.ListClicked(0);  // picking a bookmark chooses Bookmark
  EXPECT_EQ(go.Option(), TGotoLogic::goBookmark);
  EXPECT_EQ(go.Text(), "Bookmark1");
  go.SetOption(TGotoLogic::goLine);
  // Show forgets the user's choice, so the next Activate picks Bookmark again and selects the last
  // one added.
  go.Show();  // opened again
  go.Activate(add, window.editor);
  EXPECT_EQ(go.Option(), TGotoLogic::goBookmark);
  EXPECT_EQ(go.Selected(), 1);
}

TEST_F(BookmarkDialogsTest, GotoOptionSwitching) {
  go.Show();
  go.Activate(add, window.editor);  // no bookmarks: the page
  EXPECT_EQ(go.Option(), TGotoLogic::goPage);
  EXPECT_EQ(go.Text(), "1");
  go.SetOption(TGotoLogic::goLine);
  window.CaretTo(14);
  go.Activate(add, window.editor);
  EXPECT_EQ(go.Text(), "3");
  // The option follows the first character typed. From Line a digit changes nothing, any other
  // text or an empty field means Bookmark, and a digit typed under Bookmark means Page.
  go.TextChanged("12");
  EXPECT_EQ(go.Option(), TGotoLogic::goLine);  // a digit keeps Line
  go.TextChanged("x");
  EXPECT_EQ(go.Option(), TGotoLogic::goBookmark);
  go.TextChanged("12");
  EXPECT_EQ(go.Option(), TGotoLogic::goPage);
  go.TextChanged("");
  EXPECT_EQ(go.Option(), TGotoLogic::goBookmark);
  go.ListClicked(-1);  // an empty list: nothing
  EXPECT_EQ(go.Option(), TGotoLogic::goBookmark);
  go.Activate(add, window.editor);  // Bookmark without bookmarks becomes Page
  EXPECT_EQ(go.Option(), TGotoLogic::goPage);
}

TEST_F(BookmarkDialogsTest, GotoLinesAndPages) {
  go.Show();
  go.SetOption(TGotoLogic::goLine);
  go.TextChanged("1");
  window.CaretTo(20);
  go.Goto(window.editor);  // line 1 is the first line
  EXPECT_EQ(Caret(), 0);
  go.TextChanged(" 2 ");  // a blank first chooses Bookmark
  EXPECT_EQ(go.Option(), TGotoLogic::goBookmark);
  go.SetOption(TGotoLogic::goLine);
  go.Goto(window.editor);
  EXPECT_EQ(Caret(), 7);
  go.SetOption(TGotoLogic::goPage);
  go.TextChanged("2");
  go.SetOption(TGotoLogic::goPage);
  go.Goto(window.editor);
  EXPECT_EQ(window.editor.GetPageOfCaret(), 2);

  go.Show();
  go.TextChanged("12");
  // The text has two pages, so page 12 fails as a user error, and the failed jump does not turn OK
  // into Close.
  EXPECT_THROW(go.Goto(window.editor), EUserError);  // no such page
  EXPECT_FALSE(go.OKIsClose());
  go.SetOption(TGotoLogic::goLine);
  // These are trailing letters, a fraction and a number too large for 64 bits.
  for (const char* text : {"1x", "1.5", "99999999999999999999"}) {
    go.TextChanged(text);
    go.SetOption(TGotoLogic::goLine);
    try {
      go.Goto(window.editor);
      ADD_FAILURE() << text;
    } catch (const EUserError&) {
      ADD_FAILURE() << text;
    } catch (const Exception& e) {
      EXPECT_EQ(e.Message(), "The destination must be a number") << text;
    }
  }
}

TEST_F(BookmarkDialogsTest, OKJumpsOnlyWhenNoJumpWasMade) {
  go.Show();
  go.SetOption(TGotoLogic::goLine);
  go.TextChanged("2");
  go.SetOption(TGotoLogic::goLine);
  go.OK(window.editor);
  EXPECT_EQ(Caret(), 7);
  window.CaretTo(0);
  go.OK(window.editor);  // OK is a Close button now
  EXPECT_EQ(Caret(), 0);
  // Show makes OK jump again. The text "2" and the Line option survive it, as no Activate comes in
  // between.
  go.Show();
  go.OK(window.editor);
  EXPECT_EQ(Caret(), 7);
}

}  // namespace
