// Printing through the recording printer: page metrics, pagination with form feeds, titles and page
// numbers, the three ranges, wrapping for the printer and back, cancel and failures.
#include <gtest/gtest.h>

#include <map>
#include <stdexcept>
#include <string>
#include <vector>

#include "support/test_printer.h"
#include "view/text_viewer_fixture.h"

namespace {

std::string NumberedLines(int Count, int From = 0) {
  std::string text;
  for (int i = From; i < From + Count; ++i) text += "line " + std::to_string(i) + "\n";
  return text;
}

// One printed page as text: the title, the page number and the body lines by their row (an empty row
// is a line that printed nothing).
struct TPrintedPage {
  std::string Title;
  // Stays -1 on a page without a title. When a title is drawn in several pieces, this is the X of
  // the last piece, so the centring checks rely on a title drawn in one.
  int TitleX = -1;
  std::string Footer;
  int FooterX = -1;
  std::vector<std::string> Lines;
};

// Each test gets its own recording printer, window and viewer. A test shows a text, prints it, and
// compares what Pages reads back from the printer's records with the expected rows.
class PrintTest : public ::testing::Test {
 protected:
  // Installed passes its argument through, so own becomes the current printer while the members
  // are still being built, before w and its viewer exist. This needs own to be declared ahead of
  // printer, and printer ahead of w.
  PrintTest() : printer(Installed(own)) {
    // Top and bottom 0.5 inch leave 960 of the page's 1056 pixels: 60 lines of 16 pixels.
    viewer.SetPrintMargin(3, 0.5);
    viewer.SetPrintMargin(4, 0.5);
  }
  // The body runs before the members are destroyed, so the current printer is cleared while own
  // still exists.
  ~PrintTest() override { SetPrinter(nullptr); }

  static TTestPrinter& Installed(TTestPrinter& Printer) {
    SetPrinter(&Printer);
    return Printer;
  }

  // The wrap mode is set before the text arrives, and the layout is finished before returning, so
  // tests can read line and page counts straight away.
  void Show(const std::string& Text, TWrapModes Mode = opNone) {
    viewer.SetWrapMode(Mode);
    w.Show(Text);
    w.LayOut();
  }

  // The fourth argument asks for the printer's own wrapping, the fifth chooses the range: 0 the
  // whole text, 1 the selection, 2 the pages given by the last two arguments, which the tests
  // leave at 0 for the other ranges.
  void PrintAll(bool PageNumbers = true) { viewer.Print("Title", "Job", PageNumbers, false, 0, 0, 0); }

  // The pages of the last document, read back by the positions the viewer's metrics give.
  std::vector<TPrintedPage> Pages() const {
    // The positions are decoded with the viewer's present metrics, so margins and printer must not
    // change between Print and this call. Only own is read; tests that install a finer printer
    // look at that printer's records directly.
    const TRect rect = viewer.GetPrintRect();
    const int lineHeight = viewer.GetPrintLineHeight();
    // The footer's distance counts from the bottom edge to the bottom of its line: 1056 - 24 - 16
    // = 1016. Body rows start at 48 in steps of 16, so the 60th is at 992 and none falls on the
    // footer or on the title at 24.
    const int footerTop = printer.Height - viewer.GetPrintFooterY() - lineHeight;
    std::vector<TPrintedPage> pages;
    for (const std::vector<TTextOutRecord>& records : printer.Pages) {
      TPrintedPage page;
      std::map<int, std::string> rows;
      for (const TTextOutRecord& r : records) {
        if (r.Y == viewer.GetPrintHeaderY()) {
          page.Title += r.Text;
          page.TitleX = r.X;
        } else if (r.Y == footerTop) {
          page.Footer += r.Text;
          page.FooterX = r.X;
        } else {
          // A record between two rows would be rounded into the row above by the division and go
          // unnoticed, so the remainder is checked first.
          EXPECT_EQ((r.Y - rect.Top) % lineHeight, 0) << r.Text;
          // Pieces of one row are joined in the order they were drawn. A tab leaves no character
          // behind, so "a", a tab and "b" read back as "ab".
          rows[(r.Y - rect.Top) / lineHeight] += r.Text;
        }
      }
      // The highest row with a record sets the size. Skipped rows in between stay empty strings,
      // empty rows at the foot of the page are not counted, and a page with only title and number
      // has no lines at all.
      if (!rows.empty()) page.Lines.resize(static_cast<size_t>(rows.rbegin()->first + 1));
      for (const auto& [row, text] : rows) page.Lines[static_cast<size_t>(row)] = text;
      pages.push_back(page);
    }
    return pages;
  }

  TTestPrinter own{96};
  TTestPrinter& printer;
  TViewerWindow w;
  TTestTextViewer& viewer = w.viewer;
};

// ---------------------------------------------------------------------------------------------------
// Metrics

TEST_F(PrintTest, MetricsComeFromTheMarginsAndThePrinterFont) {
  // The four values are distances from the page's edges, not corner coordinates: half an inch at
  // 96 pixels per inch is 48 on each side.
  EXPECT_EQ(viewer.GetPrintRect(), (TRect{48, 48, 48, 48}));
  EXPECT_EQ(viewer.GetPrintHeaderY(), 24);
  EXPECT_EQ(viewer.GetPrintFooterY(), 24);
  EXPECT_EQ(viewer.GetPrintLineHeight(), 16);
  EXPECT_EQ(viewer.GetLinesPerPage(), 60);

  viewer.SetPrintMargin(3, 0.25);
  // One margin of 24 pixels and one of 48 leave 984 of 1056. That is 61.5 lines of 16 pixels, and
  // the half line is dropped.
  EXPECT_EQ(viewer.GetLinesPerPage(), 61);
  viewer.SetPrintMargin(3, 0.5);
  viewer.SetPrintMargin(7, 3.0);  // no such margin: nothing stored
  EXPECT_DOUBLE_EQ(viewer.GetPrintMargin(7), 0.0);

  // A higher resolution has the same page in more pixels; the font follows it.
  TTestPrinter fine(192);
  SetPrinter(&fine);
  viewer.PrinterChanged();
  // Margins and line height double with the resolution, so the count stays the same: 2112 - 2 * 96
  // = 1920 pixels, or 60 lines of 32.
  EXPECT_EQ(viewer.GetPrintRect(), (TRect{96, 96, 96, 96}));
  EXPECT_EQ(viewer.GetPrintLineHeight(), 32);
  EXPECT_EQ(viewer.GetLinesPerPage(), 60);

  // No line height on the printer, or no printer: the classic 66 lines.
  fine.TestCanvas().FontAvailable = false;
  viewer.UpdatePrinterMetrics();
  EXPECT_EQ(viewer.GetLinesPerPage(), 66);
  SetPrinter(nullptr);
  viewer.UpdatePrinterMetrics();
  EXPECT_EQ(viewer.GetLinesPerPage(), 66);
}

// ---------------------------------------------------------------------------------------------------
// The whole text

TEST_F(PrintTest, PagesHoldLinesPerPageLinesWithTheTitleOnTopAndTheNumberBelow) {
  // 118 lines fill one page of 60 and leave 58 for the second, so both a full and a partly filled
  // page are covered.
  Show(NumberedLines(118));
  std::vector<std::string> reports;
  viewer.OnPagePrint = [&](TLinesViewer&, Longint Page, Longint Total) {
    reports.push_back(std::to_string(Page) + "/" + std::to_string(Total));
    // The callback runs in the middle of the job, so both state bits must be set here and cleared
    // again once Print has returned.
    EXPECT_NE(viewer.GetState() & stPrinting, 0);
    EXPECT_NE(viewer.GetState() & stBusy, 0);
  };
  PrintAll();

  EXPECT_EQ(printer.Titles, std::vector<std::string>{"Job"});
  EXPECT_EQ(reports, (std::vector<std::string>{"1/2", "2/2"}));
  const std::vector<TPrintedPage> pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  ASSERT_EQ(pages[0].Lines.size(), 60u);
  ASSERT_EQ(pages[1].Lines.size(), 58u);
  EXPECT_EQ(pages[0].Lines[0], "line 0");
  EXPECT_EQ(pages[0].Lines[59], "line 59");
  EXPECT_EQ(pages[1].Lines[0], "line 60");
  EXPECT_EQ(pages[1].Lines[57], "line 117") << "the last line is printed";
  for (int i = 0; i < 2; ++i) {
    EXPECT_EQ(pages[i].Title, "Title");
    // Half the page width less half the text: 408 - 20 = 388 for the five letters of the title.
    // The footer's six characters start at 408 - 24 = 384.
    EXPECT_EQ(pages[i].TitleX, 816 / 2 - 5 * 8 / 2) << "centred";
    EXPECT_EQ(pages[i].Footer, "Page " + std::to_string(i + 1));
    EXPECT_EQ(pages[i].FooterX, 816 / 2 - 6 * 8 / 2);
  }
  for (const TTextOutRecord& r : printer.Pages[0]) {
    if (r.Text == "line 0") { EXPECT_EQ(r.X, 48) << "at the left margin"; }
  }
  EXPECT_EQ(viewer.GetState() & (stPrinting | stBusy), 0);

  // A new document replaces the recorded pages of the one before, so Pages shows only this second
  // job.
  PrintAll(false);
  EXPECT_EQ(Pages()[1].Footer, "") << "no page numbers";
}

TEST_F(PrintTest, AFormFeedLineEndsThePageAndTheNextHoldsAFullPageAfterIt) {
  // Line 10 is a form feed line; the next page holds lines 11 .. 70, where the screen's soft page break
  // comes one line earlier, before line 70.
  Show(NumberedLines(10) + "\f" + NumberedLines(64, 11));
  EXPECT_EQ(viewer.PageOfLine(69), 2);
  EXPECT_EQ(viewer.PageOfLine(70), 3);
  PrintAll();
  const std::vector<TPrintedPage> pages = Pages();
  ASSERT_EQ(pages.size(), 3u);
  ASSERT_EQ(pages[0].Lines.size(), 10u);
  EXPECT_EQ(pages[0].Lines[9], "line 9");
  ASSERT_EQ(pages[1].Lines.size(), 60u);
  EXPECT_EQ(pages[1].Lines[0], "line 11");
  EXPECT_EQ(pages[1].Lines[59], "line 70");
  ASSERT_EQ(pages[2].Lines.size(), 4u);
  EXPECT_EQ(pages[2].Lines[3], "line 74");
}

TEST_F(PrintTest, ThousandsOfConsecutiveFormFeedsGiveAPageEach) {
  // One feed has no blank page between the two texts, two have one, and 3000 show that a long run
  // is handled like a short one.
  for (const int feeds : {1, 2, 3, 3000}) {
    SCOPED_TRACE(feeds);
    Show("first\n" + std::string(static_cast<size_t>(feeds), '\f') + "last\n");
    ASSERT_EQ(viewer.GetPageCount(), feeds + 1);
    PrintAll();
    const std::vector<TPrintedPage> pages = Pages();
    ASSERT_EQ(pages.size(), static_cast<size_t>(feeds + 1));
    EXPECT_EQ(pages.front().Lines, std::vector<std::string>{"first"});
    // Pages between the first and last feed have no body but keep their number. With three feeds
    // the four pages are "first", blank, blank, "last". ASSERT stops at the first bad page instead
    // of reporting thousands.
    for (int i = 1; i < feeds; ++i) {
      ASSERT_TRUE(pages[i].Lines.empty()) << "page " << i + 1;
      ASSERT_EQ(pages[i].Footer, "Page " + std::to_string(i + 1));
    }
    EXPECT_EQ(pages.back().Lines, std::vector<std::string>{"last"});
    EXPECT_EQ(pages.back().Title, "Title");
  }
}

// ---------------------------------------------------------------------------------------------------
// Ranges

TEST_F(PrintTest, APageRangeIsNumberedFromOneAndEndsBeforeTheNextPage) {
  Show(NumberedLines(280));  // pages of 60 lines: 5 pages
  ASSERT_EQ(viewer.GetPageCount(), 5);
  std::vector<std::string> reports;
  viewer.OnPagePrint = [&](TLinesViewer&, Longint Page, Longint Total) {
    reports.push_back(std::to_string(Page) + "/" + std::to_string(Total));
  };
  viewer.Print("Title", "Job", true, false, 2, 3, 4);
  std::vector<TPrintedPage> pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(reports, (std::vector<std::string>{"1/2", "2/2"}));
  EXPECT_EQ(pages[0].Footer, "Page 1");
  EXPECT_EQ(pages[1].Footer, "Page 2");
  EXPECT_EQ(pages[0].Lines.front(), "line 120");
  EXPECT_EQ(pages[1].Lines.size(), 60u);
  EXPECT_EQ(pages[1].Lines.back(), "line 239");

  // Up to the last page: the text's last line. Pages beyond the text are limited to it.
  for (const auto& [from, to] : {std::pair<Longint, Longint>{5, 5}, {0, 99}}) {
    viewer.Print("Title", "Job", true, false, 2, from, to);
    pages = Pages();
    EXPECT_EQ(pages.back().Lines.back(), "line 279");
    EXPECT_EQ(pages.front().Lines.front(), from == 5 ? "line 240" : "line 0");
  }
  EXPECT_EQ(pages.size(), 5u);
}

TEST_F(PrintTest, TheSelectionPrintsFromItsStartColumnToItsEndColumn) {
  Show(NumberedLines(100));
  viewer.SetSel(TTextPos{2, 3}, TTextPos{4, 5}, slStream);
  viewer.Print("Title", "Job", true, false, 1, 0, 0);
  std::vector<TPrintedPage> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Lines, (std::vector<std::string>{"ne 3", "line 4", "line"}));

  // A selection that fits one printed page but touches two pages of the text: a second page with only
  // the title and the number.
  viewer.SetSel(TTextPos{0, 58}, TTextPos{6, 61}, slStream);
  viewer.Print("Title", "Job", true, false, 1, 0, 0);
  pages = Pages();
  ASSERT_EQ(pages.size(), 2u);
  EXPECT_EQ(pages[0].Lines, (std::vector<std::string>{"line 58", "line 59", "line 60", "line 6"}));
  EXPECT_TRUE(pages[1].Lines.empty());
  EXPECT_EQ(pages[1].Title, "Title");
  EXPECT_EQ(pages[1].Footer, "Page 2");

  // A column block prints as a stream between its corners; columns past a line's end stop at it.
  viewer.SetSel(TTextPos{5, 8}, TTextPos{20, 10}, slColumn);
  viewer.Print("Title", "Job", true, false, 1, 0, 0);
  EXPECT_EQ(Pages()[0].Lines, (std::vector<std::string>{"8", "line 9", "line 10"}));
  EXPECT_EQ(viewer.GetSelMode(), slColumn);
}

TEST_F(PrintTest, TheSelectionRangeWithoutASelectionDoesNothing) {
  Show(NumberedLines(10));
  const Word state = viewer.GetState();
  // The printer's wrap is requested too, so the checks on state and wrap mode show that the call
  // returns before any layout is switched.
  viewer.Print("Title", "Job", true, true, 1, 0, 0);
  EXPECT_TRUE(printer.Titles.empty()) << "no document was begun";
  EXPECT_EQ(viewer.GetState(), state);
  EXPECT_EQ(viewer.GetWrapMode(), opNone);
}

// ---------------------------------------------------------------------------------------------------
// Layout for the printer and back

TEST_F(PrintTest, WrappingToThePrinterIsForTheJobOnlyAndTheScreenKeepsItsLayout) {
  // The window wraps after 20 characters; the printer's line holds 90 (720 pixels of 8).
  w.host.SetClientSize(20 * 8 + 1, 400);
  const std::string paragraph = std::string(100, 'x') + " " + std::string(50, 'y') + "\n";
  Show(paragraph + NumberedLines(5), opWrapScreenWidth);
  viewer.SetCaretLine(4);
  viewer.SetCaretColumn(3);
  // The caret is remembered as an offset because line and column mean something else in the
  // printer's layout: the caret sits in the fifth screen line, but in the first printed line of 90
  // characters.
  const Longint caret = viewer.GetCaretOffset();
  const Longint storeWidth = viewer.TextStore()->MaxWidth;
  const Longint lastLine = viewer.GetLastLine();
  std::vector<TWrapModes> modes;
  viewer.OnWrapModeChange = [&](TTextViewer& Sender) { modes.push_back(Sender.GetWrapMode()); };

  viewer.Print("Title", "Job", true, true, 0, 0, 0);
  // The run of 100 letters is longer than a printed line and is split at 90. The remaining 10, the
  // space and the 50 y make 61 characters and share the next line.
  EXPECT_EQ(Pages()[0].Lines, (std::vector<std::string>{std::string(90, 'x'), std::string(10, 'x') + " " +
                                                                                  std::string(50, 'y'),
                                                        "line 0", "line 1", "line 2", "line 3", "line 4"}));
  EXPECT_EQ(viewer.GetWrapMode(), opWrapScreenWidth);
  EXPECT_EQ(modes.front(), opPrinter);
  EXPECT_EQ(modes.back(), opWrapScreenWidth);
  EXPECT_EQ(viewer.TextStore()->MaxWidth, storeWidth);
  EXPECT_EQ(viewer.TextStore()->GetOutputDevice(), odDisplay);
  EXPECT_EQ(viewer.GetCaretOffset(), caret);
  // The line count is compared only after the layout for the restored screen wrap has run to its
  // end.
  w.LayOut();
  EXPECT_EQ(viewer.GetLastLine(), lastLine);

  // Without the printer's wrap the printed lines hold as many characters as the screen's.
  viewer.Print("Title", "Job", true, false, 0, 0, 0);
  const std::vector<TPrintedPage> pages = Pages();
  EXPECT_EQ(pages[0].Lines[0], std::string(20, 'x'));
  // The last line's index equals the number of lines before it, and that last line is the empty
  // one after the final break, so it matches the rows printed.
  EXPECT_EQ(pages[0].Lines.size(), static_cast<size_t>(lastLine));
  EXPECT_EQ(viewer.GetCaretOffset(), caret);
}

TEST_F(PrintTest, AScreenWrapKeepsItsCharactersPerLineOnAFinerPrinter) {
  TTestPrinter fine(192);  // 16-pixel characters on the printer, 8 on the screen
  SetPrinter(&fine);
  viewer.PrinterChanged();
  w.host.SetClientSize(30 * 8 + 1, 400);
  Show(std::string(45, 'a') + "\n", opWrapScreenWidth);
  // The 30 characters per line come from the screen, although the finer printer has room for 90:
  // its 1440 printable pixels hold 90 characters of 16. So 45 letters print as 30 and 15.
  viewer.Print("Title", "Job", false, false, 0, 0, 0);
  ASSERT_EQ(fine.Pages.size(), 1u);
  std::vector<std::string> texts;
  for (const TTextOutRecord& r : fine.Pages[0]) texts.push_back(r.Text);
  EXPECT_EQ(texts, (std::vector<std::string>{"Title", std::string(30, 'a'), std::string(15, 'a')}));
}

TEST_F(PrintTest, TabsGoToThePrintersTabStops) {
  TTestPrinter fine(192);
  SetPrinter(&fine);
  viewer.PrinterChanged();
  Show("a\tb\n");
  viewer.SetTabCount(1);
  viewer.SetTabStop(0, 1.0);
  w.LayOut();
  viewer.Print("", "Job", false, false, 0, 0, 0);
  ASSERT_EQ(fine.Pages.size(), 1u);
  ASSERT_EQ(fine.Pages[0].size(), 2u) << "an empty title prints nothing";
  EXPECT_EQ(fine.Pages[0][1].Text, "b");
  // The tab stop is stored in inches and converted with the printer's resolution: a left margin of
  // 96 plus one inch of 192 pixels puts "b" at 288.
  EXPECT_EQ(fine.Pages[0][1].X, 96 + 192) << "one inch from the left margin at 192 pixels per inch";
}

TEST_F(PrintTest, AZoomedViewPrintsAtTheFontsOwnSizeAndZoomsBack) {
  Show(std::string(100, 'z') + "\na\tb\n");
  viewer.SetZoom(1);
  viewer.Print("Title", "Job", false, true, 0, 0, 0);
  EXPECT_EQ(printer.TestCanvas().Font().GetSize(), 12);
  // The printer's 720 pixels hold 90 characters of the 12-point font; a tab is 8 of its characters.
  EXPECT_EQ(Pages()[0].Lines, (std::vector<std::string>{std::string(90, 'z'), std::string(10, 'z'), "ab"}));
  EXPECT_EQ(printer.Pages[0].back().Text, "b");
  // The tab ends eight characters in, at 48 + 64 = 112. With page numbers off, "b" is the last
  // record on the page.
  EXPECT_EQ(printer.Pages[0].back().X, 48 + 8 * 8);
  EXPECT_EQ(viewer.Zoom(), 1);
  EXPECT_EQ(viewer.GetWrapMode(), opNone);
}

// ---------------------------------------------------------------------------------------------------
// Cancel and failures

TEST_F(PrintTest, ACancelEndsTheJobBeforeTheNextPageKeepingThePagesPrinted) {
  Show(NumberedLines(300));
  Longint cancelAt = 3;
  viewer.OnProgressEvent = [&](TLinesViewer&, Longint Done, Longint, bool& Cancel) {
    if ((viewer.GetState() & stPrinting) != 0 && Done == cancelAt) Cancel = true;
  };
  PrintAll();
  std::vector<TPrintedPage> pages = Pages();
  ASSERT_EQ(pages.size(), 2u) << "no blank page after the last one printed";
  EXPECT_EQ(pages[1].Lines.back(), "line 119");
  // A job that already has pages is closed normally when cancelled. Only one without any page is
  // aborted, as the second half shows.
  EXPECT_FALSE(printer.Aborted());
  EXPECT_EQ(viewer.GetState() & (stPrinting | stBusy), 0);

  // Cancelled before the first page: the job is dropped, nothing comes out.
  cancelAt = 1;
  PrintAll();
  EXPECT_TRUE(printer.Aborted());
  EXPECT_TRUE(printer.Pages.empty());
  EXPECT_FALSE(printer.Printing());
}

TEST_F(PrintTest, AFailureEndsTheDocumentAndRestoresTheView) {
  w.host.SetClientSize(20 * 8 + 1, 400);
  Show(NumberedLines(200), opWrapScreenWidth);
  viewer.SetZoom(1);
  viewer.OnPagePrint = [](TLinesViewer&, Longint Page, Longint) {
    // Thrown from inside the page loop, with page 1 already complete and the printer's wrap and
    // the unzoomed font in force, so everything checked below had to be put back during unwinding.
    if (Page == 2) throw std::runtime_error("paper jam");
  };
  EXPECT_THROW(viewer.Print("Title", "Job", true, true, 0, 0, 0), std::runtime_error);
  EXPECT_FALSE(printer.Printing());
  // At least one page, since the checks leave open whether the failing second page was already
  // begun.
  ASSERT_GE(printer.Pages.size(), 1u);
  EXPECT_EQ(Pages()[0].Lines.size(), 60u) << "the pages printed are kept";
  EXPECT_EQ(viewer.GetState() & (stPrinting | stBusy), 0);
  EXPECT_EQ(viewer.GetWrapMode(), opWrapScreenWidth);
  EXPECT_EQ(viewer.Zoom(), 1);
  EXPECT_EQ(viewer.TextStore()->GetOutputDevice(), odDisplay);

  // A printer that cannot start a document.
  viewer.OnPagePrint = nullptr;
  printer.FailBeginDoc = true;
  EXPECT_THROW(viewer.Print("Title", "Job", true, true, 0, 0, 0), Exception);
  EXPECT_EQ(viewer.GetState() & (stPrinting | stBusy), 0);
  EXPECT_EQ(viewer.GetWrapMode(), opWrapScreenWidth);
  EXPECT_EQ(viewer.Zoom(), 1);

  // No printer at all.
  SetPrinter(nullptr);
  // A try block instead of EXPECT_THROW, because the message is compared too. An exception of
  // another type leaves the test body and fails it.
  try {
    viewer.Print("Title", "Job", true, true, 0, 0, 0);
    ADD_FAILURE() << "printed without a printer";
  } catch (const EUserError& e) {
    EXPECT_STREQ(e.what(), "Unable to access Printer - Please check your printer setup");
  }
  EXPECT_EQ(viewer.GetState() & stPrinting, 0);
}

}  // namespace

namespace {

TEST_F(PrintTest, AUtf8TextAndAUtf8TitlePrintTheirCharacters) {
  viewer.SetWrapMode(opNone);
  // The literal is split before the "e" because a hex escape takes in as many hex digits as
  // follow, and "e" is one.
  auto store = TextStoreOf("Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC\n");
  store->SetEncoding(teUtf8);
  viewer.SetTextStore(std::move(store));
  w.LayOut();
  viewer.Print("R\xC3\xA9sum\xC3\xA9.txt", "Job", false, false, 0, 0, 0);
  const std::vector<TPrintedPage> pages = Pages();
  ASSERT_EQ(pages.size(), 1u);
  EXPECT_EQ(pages[0].Title, "R\xC3\xA9sum\xC3\xA9.txt");
  // The title has twelve bytes but ten characters: 408 - 40 = 368. Counting bytes would place it
  // at 360.
  EXPECT_EQ(pages[0].TitleX, 816 / 2 - 10 * 8 / 2) << "centred by its ten characters";
  ASSERT_FALSE(pages[0].Lines.empty());
  EXPECT_EQ(pages[0].Lines[0], "Gr\xC3\xBC\xC3\x9F" "e \xE6\x97\xA5\xE6\x9C\xAC");
  // A Windows-1252 title keeps its bytes.
  viewer.Print("R\xE9sum\xE9", "Job", false, false, 0, 0, 0);
  EXPECT_EQ(Pages()[0].Title, "R\xE9sum\xE9");
}

}  // namespace
