/*
 * Checks the questions asked around saving: whether to save a changed file, how to write soft line
 * breaks, and whether to abandon an operation. DecideSaveMode settles the mode or says that the
 * user must be asked, and SaveModeFromAnswer turns the button pressed into a mode. AskSaveMode is
 * tested for the outcome of both together. The test dialog hands out its prepared answers in order
 * and records what it was shown, so a question that is skipped uses up no answer.
 */
#include "appcore/save_questions.h"

#include <gtest/gtest.h>

#include "support/test_message_dialog.h"

namespace {

TEST(SaveQuestionsTest, SaveModifiedAsksUnlessAutoSave) {
  TTestMessageDialog dialogs;
  dialogs.Answers = {mrNo, mrCancel};
  // Auto-save answers Yes without a dialog, so mrNo is still there for the next call.
  EXPECT_EQ(AskSaveModified(true, "/home/u/a.txt"), mrYes);
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_EQ(AskSaveModified(false, "/home/u/a.txt"), mrNo);
  EXPECT_EQ(AskSaveModified(false, ""), mrCancel);
  ASSERT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "a.txt has changed. Save File?");
  EXPECT_EQ(dialogs.Shown[0].Type, mtConfirmation);
  EXPECT_EQ(dialogs.Shown[0].Buttons, mbYesNoCancel);
  EXPECT_EQ(dialogs.Shown[1].Msg, "<untitled file> has changed. Save File?");
}

// Force comes first and gives hard breaks whatever the other two say. Without wrapping the result
// is smParagraph. Otherwise a fixed mode is kept, and only smPrompt leads to the question.
TEST(SaveQuestionsTest, SaveModeDecisions) {
  const struct {
    bool force;
    TWrapModes wrap;
    TSaveMode mode;
    bool ask;
    TSaveMode result;
  } cases[] = {
      {true, opWrapScreenWidth, smPrompt, false, smLineBreaks},
      {true, opNone, smParagraph, false, smLineBreaks},
      {false, opNone, smPrompt, false, smParagraph},
      {false, opNone, smLineBreaks, false, smParagraph},
      {false, opWrapScreenWidth, smPrompt, true, smPrompt},
      {false, opPrinter, smParagraph, false, smParagraph},
      {false, opAbsoluteWrap, smLineBreaks, false, smLineBreaks},
  };
  for (const auto& c : cases) {
    const TSaveModeDecision d = DecideSaveMode(c.force, c.wrap, c.mode);
    EXPECT_EQ(d.Ask, c.ask) << c.force << c.wrap << c.mode;
    EXPECT_EQ(d.Mode, c.result) << c.force << c.wrap << c.mode;
  }
  EXPECT_EQ(SaveModeFromAnswer(mrYes), smLineBreaks);
  EXPECT_EQ(SaveModeFromAnswer(mrNo), smParagraph);
  // Cancel leaves the mode undecided.
  EXPECT_EQ(SaveModeFromAnswer(mrCancel), smPrompt);
}

TEST(SaveQuestionsTest, TheSaveModeQuestionIsAskedOnlyWhenItDecides) {
  TTestMessageDialog dialogs;
  dialogs.Answers = {mrYes, mrNo};
  EXPECT_EQ(AskSaveMode(false, opNone, smPrompt), smParagraph);
  EXPECT_EQ(AskSaveMode(true, opWrapScreenWidth, smPrompt), smLineBreaks);
  EXPECT_TRUE(dialogs.Shown.empty());
  EXPECT_EQ(AskSaveMode(false, opWrapScreenWidth, smPrompt), smLineBreaks);
  EXPECT_EQ(AskSaveMode(false, opWrapScreenWidth, smPrompt), smParagraph);
  ASSERT_EQ(dialogs.Shown.size(), 2u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Convert soft Line Breaks to hard Line Breaks?");
  EXPECT_EQ(dialogs.Shown[0].Buttons, unsigned{mbYes | mbNo});
}

// The flag is read to set the check box and written back from it. The first call starts unchecked
// and returns it checked, so the second dialog opens checked.
TEST(SaveQuestionsTest, ADraftsQuestionOffersFlowedLinesAndRemembersTheChoice) {
  TTestMessageDialog dialogs;
  bool flowed = false;
  dialogs.Answers = {mrYes, mrYes, mrNo};
  dialogs.OptionAnswers = {true, false, true};
  EXPECT_EQ(AskSaveMode(false, opAbsoluteWrap, smPrompt, &flowed), smFlowed);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Option, "Save soft line breaks as flowed lines");
  EXPECT_FALSE(dialogs.Shown[0].Checked);
  EXPECT_TRUE(flowed);
  EXPECT_EQ(AskSaveMode(false, opAbsoluteWrap, smPrompt, &flowed), smLineBreaks);
  EXPECT_TRUE(dialogs.Shown[1].Checked);
  EXPECT_FALSE(flowed);
  // No keeps the soft breaks as they are, whatever the box says.
  EXPECT_EQ(AskSaveMode(false, opAbsoluteWrap, smPrompt, &flowed), smParagraph);
  // The box is remembered even when the answer is No and the box has no effect on this save.
  EXPECT_TRUE(flowed);
  // -L makes them flowed lines while the choice stands; without wrapping there are none.
  EXPECT_EQ(AskSaveMode(true, opAbsoluteWrap, smPrompt, &flowed), smFlowed);
  EXPECT_EQ(AskSaveMode(false, opNone, smPrompt, &flowed), smParagraph);
  // The last two calls were settled without a dialog, so the count is still that of the three
  // questions before them.
  EXPECT_EQ(dialogs.Shown.size(), 3u);
}

TEST(SaveQuestionsTest, Abandon) {
  TTestMessageDialog dialogs;
  dialogs.Answers = {mrNo};
  EXPECT_EQ(AskAbandon(), mrNo);
  ASSERT_EQ(dialogs.Shown.size(), 1u);
  EXPECT_EQ(dialogs.Shown[0].Msg, "Abandon Operation?");
  EXPECT_EQ(dialogs.Shown[0].Type, mtConfirmation);
}

}  // namespace
