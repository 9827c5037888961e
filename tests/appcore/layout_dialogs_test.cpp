// Page Setup, Define Tab Stops and Line Wrap Options.
#include <gtest/gtest.h>

#include "appcore/line_wrap_dialog.h"
#include "appcore/page_setup_dialog.h"
#include "appcore/tab_stops_dialog.h"
#include "editor/file_editor_fixture.h"
#include "platform/measurement_system.h"
#include "support/test_message_dialog.h"

namespace {

// Each test gets a new window and message recorder, so messages.Shown starts empty and its size
// counts what that test caused. The measurement system is set outside the fixture, so it has to be
// put back after each test.
struct LayoutDialogsTest : ::testing::Test {
  TFileEditorWindow window;
  TTestMessageDialog messages;
  // The expected texts carry the inch mark, so inches are fixed here whatever the system's own
  // setting is. The metric test overrides this in its body, and TearDown drops either choice.
  void SetUp() override { SetMeasurementSystem(msInches); }
  void TearDown() override { ResetMeasurementSystem(); }
};

TEST_F(LayoutDialogsTest, PageSetupShowsTheMarginsAndTheTitle) {
  // The editor numbers its margins from 1 as left, right, top, bottom, while the dialog's array
  // runs top, bottom, left, right. Margin 3 (0.25 * 3) therefore comes first as 0.75", and margin
  // 1 comes third as 0.25". The last two keep their places.
  for (int i = 1; i <= 6; ++i) window.editor.SetPrintMargin(i, 0.25 * i);  // left, right, top, bottom, ...
  const TPageSetupFields fields = TPageSetupLogic::Fill(window.editor, TPrintSettings{"", false}, "/home/u/a.txt");
  EXPECT_EQ(fields.Margins, (std::array<std::string, 6>{"0.75\"", "1.00\"", "0.25\"", "0.50\"", "1.25\"", "1.50\""}));
  EXPECT_EQ(fields.Title, "/home/u/a.txt");
  EXPECT_FALSE(fields.PageNumbers);
  EXPECT_EQ(TPageSetupLogic::Fill(window.editor, TPrintSettings{"Letter", true}, "/a").Title, "Letter");
}

TEST_F(LayoutDialogsTest, PageSetupStopsAtTheFirstBadMargin) {
  TPageSetupFields fields;
  // Two fields are bad, at indexes 2 and 3. Left has to be reported, since the check goes in array
  // order and returns at the first failure.
  fields.Margins = {"1", "1", "x", "1..", "1", "1"};
  EXPECT_EQ(TPageSetupLogic::Check(fields), TPageSetupLogic::pfLeft);
  ASSERT_EQ(messages.Shown.size(), 1u);  // one message, for the first failing field only
  EXPECT_EQ(messages.Shown[0].Msg, "Syntax Error in Measurement");
  // A well-formed number can fail too: 500 is refused for its size. The same field then passes
  // with a unit, and -1 means that no field failed.
  fields.Margins = {"1", "1", "1", "1", "1", "500"};
  EXPECT_EQ(TPageSetupLogic::Check(fields), TPageSetupLogic::pfFooter);
  fields.Margins[5] = "2.54cm";
  EXPECT_EQ(TPageSetupLogic::Check(fields), -1);
}

TEST_F(LayoutDialogsTest, PageSetupApplies) {
  TPrintSettings print{"", true};
  TPageSetupFields fields;
  // The accepted forms are mixed on purpose: bare number, inch mark, centimetres and a leading
  // dot. 2.54cm is stored as 1.0, because the editor keeps inches.
  fields.Margins = {"1", "2\"", "0.5", "2.54cm", "0.25", ".3"};
  fields.Title = "/home/u/a.txt";  // equal to the file name: not stored, the title follows the file
  fields.PageNumbers = false;
  TPageSetupLogic::Apply(fields, window.editor, print, "/home/u/a.txt");
  EXPECT_DOUBLE_EQ(window.editor.GetPrintMargin(3), 1.0);  // top
  EXPECT_DOUBLE_EQ(window.editor.GetPrintMargin(4), 2.0);  // bottom
  EXPECT_DOUBLE_EQ(window.editor.GetPrintMargin(1), 0.5);  // left
  EXPECT_DOUBLE_EQ(window.editor.GetPrintMargin(2), 1.0);  // right
  EXPECT_DOUBLE_EQ(window.editor.GetPrintMargin(5), 0.25);
  EXPECT_DOUBLE_EQ(window.editor.GetPrintMargin(6), 0.3);
  EXPECT_EQ(print.Title, "");
  EXPECT_FALSE(print.PageNumbers);
  // A later Save As to another name prints the new name.
  EXPECT_EQ(PrintHeaderTitle(print, "/home/u/b.txt"), "/home/u/b.txt");
  EXPECT_EQ(PrintHeaderTitle(print, ""), "<untitled file>");
  // A title that differs from the file name is stored, and from then on it wins over whatever name
  // the file has.
  fields.Title = "Minutes";
  TPageSetupLogic::Apply(fields, window.editor, print, "/home/u/a.txt");
  EXPECT_EQ(print.Title, "Minutes");
  EXPECT_EQ(PrintHeaderTitle(print, "/home/u/b.txt"), "Minutes");
}

TEST_F(LayoutDialogsTest, TabStopsAreListedByPositionAndReachTheEditorAscending) {
  window.editor.SetTabCount(2);
  // The stops go in descending, so the ascending list below shows that Fill sorts them.
  window.editor.SetTabStop(0, 2.0);
  window.editor.SetTabStop(1, 0.5);
  TTabStopsLogic tabs;
  tabs.Fill(window.editor);
  EXPECT_EQ(tabs.Items(), (std::vector<std::string>{"0.50\"", "2.00\""}));
  EXPECT_STREQ(tabs.OKCaption(), "OK");
  // Order goes by position, not by text: "10.00" would sort before "2.00" as a string but has to
  // end up last. This first change also turns the OK caption into "Close".
  EXPECT_TRUE(tabs.Set("10"));
  EXPECT_STREQ(tabs.OKCaption(), "Close");
  EXPECT_TRUE(tabs.Set("1.00"));
  EXPECT_TRUE(tabs.Set("1.00"));  // Set lists a duplicate
  // An unknown unit is refused with a message, the only one this test expects at its end.
  EXPECT_FALSE(tabs.Set("1.5 c"));
  EXPECT_EQ(tabs.Items(), (std::vector<std::string>{"0.50\"", "1.00\"", "1.00\"", "2.00\"", "10.00\""}));
  tabs.OK("1");  // the text for one inch is listed: nothing added
  tabs.OK("");
  EXPECT_EQ(tabs.Items().size(), 5u);
  // Apply hands over duplicates as well: 0.5, 1, 1, 2, 10 makes five stops, which puts 2.0 at
  // index 3.
  tabs.Apply(window.editor);
  ASSERT_EQ(window.editor.GetTabCount(), 5);
  EXPECT_DOUBLE_EQ(window.editor.GetTabStop(3), 2.0);
  EXPECT_DOUBLE_EQ(window.editor.GetTabStop(4), 10.0);
  EXPECT_EQ(messages.Shown.size(), 1u);
}

TEST_F(LayoutDialogsTest, TabStopsClearAndOKWithABadText) {
  TTabStopsLogic tabs;
  tabs.Fill(window.editor);
  tabs.OK("x");  // shows the syntax message, adds nothing, the dialog closes
  EXPECT_EQ(messages.Shown.size(), 1u);
  EXPECT_TRUE(tabs.Items().empty());
  // 1.25 / 2.54 is 0.492, listed with two decimals in the current unit.
  tabs.OK("1.25cm");
  EXPECT_EQ(tabs.Items(), std::vector<std::string>{"0.49\""});
  // An index past the end is answered with false and leaves the list alone, so index 0 can still
  // be cleared after it.
  EXPECT_FALSE(tabs.Clear(5));
  EXPECT_TRUE(tabs.Clear(0));
  // The list is empty again here, so the stops 0.25 to 4.00 fill it exactly to the limit.
  for (int i = 1; i <= 16; ++i) EXPECT_TRUE(tabs.Set(std::to_string(i * 0.25))) << i;
  // The editor holds 16: a 17th is refused with a word, never dropped silently.
  messages.Shown.clear();
  EXPECT_FALSE(tabs.Set("0.1"));
  tabs.OK("4.5");
  ASSERT_EQ(messages.Shown.size(), 2u);
  EXPECT_EQ(messages.Shown[0].Msg, "At most 16 tab stops");
  EXPECT_EQ(messages.Shown[1].Msg, "At most 16 tab stops");
  EXPECT_EQ(tabs.Items().size(), 16u);
  EXPECT_EQ(tabs.Items().front(), "0.25\"");
  tabs.OK("");  // nothing typed: nothing to say
  // This is the sixteenth stop, 16 * 0.25. A full list gives no message for it, so being listed
  // already has to count before the limit does.
  tabs.OK("4\"");  // listed already: nothing added, nothing to say
  EXPECT_EQ(messages.Shown.size(), 2u);
  tabs.Apply(window.editor);
  EXPECT_EQ(window.editor.GetTabCount(), 16);
  // ClearAll empties the dialog's list; the editor's stops go with the Apply that follows.
  tabs.ClearAll();
  tabs.Apply(window.editor);
  EXPECT_EQ(window.editor.GetTabCount(), 0);
}

TEST_F(LayoutDialogsTest, TabStopsInCentimetres) {
  SetMeasurementSystem(msMetric);
  TTabStopsLogic tabs;
  tabs.Fill(window.editor);
  // The metric setting changes how stops are shown, not how a bare number is read: 2.54 inches *
  // 2.54 is 6.4516, listed as 6.45cm.
  EXPECT_TRUE(tabs.Set("2.54"));  // no unit: inches
  EXPECT_EQ(tabs.Items(), std::vector<std::string>{"6.45cm"});
  tabs.Apply(window.editor);
  // The tolerance leaves room for a stop read back from its two-decimal text: 6.45 / 2.54 is
  // 2.5394, and rounding by at most 0.005cm shifts a stop by less than 0.002 inch.
  EXPECT_NEAR(window.editor.GetTabStop(0), 2.54, 0.002);
  EXPECT_TRUE(tabs.Set("4"));
  EXPECT_TRUE(tabs.Set("2.54cm"));
  EXPECT_EQ(tabs.Items(), (std::vector<std::string>{"2.54cm", "6.45cm", "10.16cm"}));
}

TEST_F(LayoutDialogsTest, LineWrap) {
  window.editor.SetMaxLineLength(72);
  window.editor.SetWrapMode(opPrinter);
  window.editor.SaveMode = smParagraph;
  TLineWrapFields fields = TLineWrapLogic::Fill(window.editor);
  EXPECT_EQ(fields.MaxLineLength, "72");
  EXPECT_EQ(fields.WrapMode, opPrinter);
  EXPECT_EQ(fields.SaveMode, smParagraph);
  // The length field matters for wrapping at a fixed column; wrapping at the screen width has no
  // use for it.
  EXPECT_TRUE(TLineWrapLogic::LengthEnabled(opAbsoluteWrap));
  EXPECT_FALSE(TLineWrapLogic::LengthEnabled(opWrapScreenWidth));
  fields = {opAbsoluteWrap, "60", smLineBreaks};
  TLineWrapLogic::Apply(fields, window.editor);
  EXPECT_EQ(window.editor.GetWrapMode(), opAbsoluteWrap);
  EXPECT_EQ(window.editor.GetMaxLineLength(), 60);
  EXPECT_EQ(window.editor.SaveMode, smLineBreaks);
  // A length that is no number is refused for "Wrap on n character" and, applied, keeps the length.
  fields.MaxLineLength = "sixty";
  // The fields still hold opAbsoluteWrap from above, the mode in which the length has to be a
  // number.
  EXPECT_FALSE(TLineWrapLogic::Check(fields));
  TLineWrapLogic::Apply(fields, window.editor);
  EXPECT_EQ(window.editor.GetMaxLineLength(), 60);
}

}  // namespace
