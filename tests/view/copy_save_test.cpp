// Text out of the viewer: selection length and text, stream and column blocks, the clipboard copy, short
// strings for dialogs, and saving the text (both save modes) or the selection to a file.
#include <gtest/gtest.h>
#include <sys/resource.h>
#include <unistd.h>

#include <csignal>

#include <filesystem>
#include <fstream>
#include <memory>
#include <sstream>

#include "platform/memory_stream.h"
#include "support/test_clipboard.h"
#include "support/test_host.h"
#include "textstore/text_stream.h"
#include "view/text_viewer.h"

namespace fs = std::filesystem;

namespace {

// Opens the cached offsets that saving moves.
class TProbeViewer : public TTextViewer {
 public:
  Longint SelStartOffset() const { return FSelStartOffset; }
  Longint SelEndOffset() const { return FSelEndOffset; }
  Longint CaretLineStart() const { return FCaretLineStart; }
};

class CopySaveTest : public ::testing::Test {
 protected:
  CopySaveTest() {
    std::string pattern = (fs::temp_directory_path() / "korvel-copy-XXXXXX").string();
    dir = ::mkdtemp(pattern.data());
    viewer.Font().SetSize(12);  // 8-pixel characters on 16-pixel lines
  }
  ~CopySaveTest() override { fs::remove_all(dir); }

  void MakeWindow(int WidthPixels) { host = std::make_unique<TTestHost>(viewer, WidthPixels, 400); }
  // Shows Text in the window (made WidthPixels wide unless it exists) and lays it out completely.
  void Open(const std::string& Text, TWrapModes Mode = opNone, int WidthPixels = 640) {
    if (!host) MakeWindow(WidthPixels);
    auto memory = std::make_unique<TMemoryStream>();
    memory->WriteBuffer(Text.data(), static_cast<Longint>(Text.size()));
    auto store = std::make_unique<TTextStream>();
    store->AttachStream(std::move(memory));
    viewer.SetWrapMode(Mode);
    viewer.SetTextStore(std::move(store));
    LayOut();
  }
  // A window whose screen-width wrap puts Chars characters on a line.
  void OpenWrapped(const std::string& Text, int Chars) {
    // The wrap width is the client width less one pixel (and the margins).
    Open(Text, opWrapScreenWidth, Chars * 8 + 1 + viewer.GetRightMargin());
  }
  void LayOut() {
    for (int i = 0; i < 100000 && !(viewer.LayoutDone() && !viewer.RenumberPending()); ++i) viewer.LayoutStep();
  }
  void Select(TTextPos From, TTextPos To, TSelModes Mode) { viewer.SetSelection(From, To, Mode); }

  std::string Path(const std::string& Name) const { return (fs::path(dir) / Name).string(); }
  static std::string Content(const std::string& File) {
    std::ifstream in(File, std::ios::binary);
    std::stringstream s;
    s << in.rdbuf();
    return s.str();
  }
  std::string SavedAs(TSaveMode Mode) {
    viewer.SaveMode = Mode;
    const std::string file = Path("saved.txt");
    viewer.SaveToFile(file);
    return Content(file);
  }
  static std::string BlockText(TGlobalBlock& Block, Longint Count) {
    TGlobalBlockLock lock(Block);
    return std::string(lock.Data(), static_cast<size_t>(Count));
  }

  TScopedTestClipboard clipboard;
  TProbeViewer viewer;
  std::unique_ptr<TTestHost> host;
  std::string dir;
  const TClipboardFormat columnFormat = RegisterClipboardFormat("KORVEL_COLUMN_TEXT");
};

// ---------------------------------------------------------------------------------------------------
// Saving the whole text

struct TSaveCase {
  const char* Name;
  std::string Text;
  int WrapChars;  // 0: no wrapping
  TSaveMode Mode;
  std::string Expected;
};

class SaveModeTest : public CopySaveTest, public ::testing::WithParamInterface<TSaveCase> {};

TEST_P(SaveModeTest, WritesTheTextAsTheModeSays) {
  const TSaveCase& c = GetParam();
  if (c.WrapChars > 0) {
    OpenWrapped(c.Text, c.WrapChars);
  } else {
    Open(c.Text);
  }
  EXPECT_EQ(SavedAs(c.Mode), c.Expected);
}

INSTANTIATE_TEST_SUITE_P(
    Cases, SaveModeTest,
    ::testing::Values(
        TSaveCase{"CrLfKept", "abc\r\ndef", 0, smLineBreaks, "abc\r\ndef"},
        TSaveCase{"LfTextKeepsLf", "abc\ndef\n", 0, smLineBreaks, "abc\ndef\n"},
        TSaveCase{"EveryBreakBecomesTheFirstOnesKind", "abc\r\ndef\nghi\n", 0, smLineBreaks, "abc\r\ndef\r\nghi\r\n"},
        TSaveCase{"WrappedLfTextGetsLf", "hello world!\nx", 10, smLineBreaks, "hello \nworld!\nx"},
        TSaveCase{"WrappedLineEndsAfterItsBlank", "hello world!", 10, smLineBreaks, "hello \nworld!"},
        TSaveCase{"WrappedCrLfTextGetsCrLf", "hello world!\r\n", 10, smLineBreaks, "hello \r\nworld!\r\n"},
        TSaveCase{"ParagraphModeKeepsTheWrappedLine", "hello world!\n", 10, smParagraph, "hello world!\n"},
        TSaveCase{"FormFeedOnItsOwn", "abc\fdef", 0, smLineBreaks, "abc\n\fdef"},
        TSaveCase{"FormFeedsInARow", "\f\f\fx", 0, smLineBreaks, "\f\f\fx"},
        TSaveCase{"EmptyText", "", 0, smLineBreaks, ""},
        TSaveCase{"LoneCrIsNoLineEnd", "a\rb", 0, smLineBreaks, "a\rb"}),
    [](const ::testing::TestParamInfo<TSaveCase>& Info) { return Info.param.Name; });

TEST_F(CopySaveTest, SelectionPointsOnALineBoundaryKeepTheLineNumbersRight) {
  // The end of a soft-wrapped line is the offset where the next line starts; a column point beyond a
  // line that a form feed ends is the offset of the form feed line. As anchors of the line cursor
  // such points must still number every line as before.
  struct TCase {
    const char* Name;
    std::string Text;
    int WrapChars;  // 0: no wrapping
    TTextPos Start;
    TTextPos End;
    TSelModes Mode;
  };
  const TCase cases[] = {
      {"to the end of a wrapped line", "aaaa bbbb cccc dddd eeee ffff gggg hhhh", 10, {0, 0}, {10, 1}, slStream},
      {"beyond a line a form feed ends", "ab\r\nx\fq\r\ncd\r\nef", 0, {2, 1}, {5, 2}, slColumn},
  };
  for (const TCase& c : cases) {
    SCOPED_TRACE(c.Name);
    if (c.WrapChars > 0) {
      host.reset();
      OpenWrapped(c.Text, c.WrapChars);
    } else {
      Open(c.Text);
    }
    std::vector<Longint> starts;
    for (Longint line = 0; line <= viewer.GetLastLine(); ++line) starts.push_back(viewer.PosToOffset(TTextPos{0, line}));
    Select(c.Start, c.End, c.Mode);
    for (Longint line = viewer.GetLastLine(); line >= 0; --line) {
      EXPECT_EQ(viewer.PosToOffset(TTextPos{0, line}), starts[static_cast<size_t>(line)]) << "line " << line;
    }
  }
}

TEST_F(CopySaveTest, ANewSelectionFindsBothOffsetsFromConsistentAnchors) {
  // While the new start is worked out the old end is still an anchor, and the other way round: an
  // anchor must never pair a new offset with an old line.
  std::string text;
  for (int i = 0; i < 40; ++i) text += "line " + std::to_string(10 + i) + "\r\n";  // 9 bytes a line
  Open(text);
  Select(TTextPos{4, 30}, TTextPos{7, 30}, slColumn);
  Select(TTextPos{3, 10}, TTextPos{0, 23}, slStream);
  EXPECT_EQ(viewer.SelStartOffset(), 10 * 9 + 3);
  EXPECT_EQ(viewer.SelEndOffset(), 23 * 9);
}

TEST_F(CopySaveTest, APromptWithoutHandlerSavesLineBreaksAndAHandlerChoosesTheMode) {
  OpenWrapped("hello world!", 10);
  EXPECT_EQ(SavedAs(smPrompt), "hello \nworld!");
  TSaveMode offered = smParagraph;
  viewer.OnSaveModePrompt = [&](TTextViewer&, TSaveMode& Mode) {
    offered = Mode;
    Mode = smParagraph;
  };
  EXPECT_EQ(SavedAs(smPrompt), "hello world!");
  EXPECT_EQ(offered, smPrompt);
  EXPECT_EQ(viewer.GetState() & stBusy, 0);
}

TEST_F(CopySaveTest, SavingWhileFSavingMovesTheCachedOffsetsIntoTheWrittenFile) {
  // The first break is CR LF, so the lone LFs become CR LF: every later line moves one byte per lone
  // LF before it. Bookmarks move with their text like the other offsets.
  Open("ab\r\ncd\nef\ngh");
  Select(TTextPos{1, 1}, TTextPos{1, 2}, slStream);  // "d\ne": offsets 5 .. 8
  viewer.SetCaretLine(2);
  auto& store = *viewer.TextStore();
  const int onD = store.AddBookmark(5);
  const int onH = store.AddBookmark(11);
  const int onLF = store.AddBookmark(3);      // inside the first line's CR LF
  const int atCDEnd = store.AddBookmark(6);   // on the lone LF after "cd"
  const int atEnd = store.AddBookmark(12);
  const int gone = store.AddBookmark(0);
  store.DeleteBookmark(gone);
  store.AddBookmark(7);  // takes the freed handle back: "e"
  viewer.FSaving = true;
  const std::string saved = SavedAs(smLineBreaks);
  EXPECT_EQ(saved, "ab\r\ncd\r\nef\r\ngh");
  EXPECT_EQ(viewer.SelStartOffset(), 5);
  EXPECT_EQ(viewer.SelEndOffset(), 9);
  EXPECT_EQ(viewer.CaretLineStart(), 8);
  EXPECT_EQ(store.GetBookmark(onD), 5);
  EXPECT_EQ(store.GetBookmark(onH), 13);
  EXPECT_EQ(store.GetBookmark(onLF), 3);
  EXPECT_EQ(store.GetBookmark(atCDEnd), 6);
  EXPECT_EQ(store.GetBookmark(atEnd), 14);
  EXPECT_EQ(store.GetBookmark(gone), 8);
  EXPECT_EQ(saved.substr(static_cast<size_t>(store.GetBookmark(onH)), 1), "h");
}

TEST_F(CopySaveTest, ABookmarkInsideAWrappedParagraphMovesWithItsText) {
  // "aaaa bbbb ffff gggg" wrapped at ten characters: the bookmark on "ffff" still points at it.
  OpenWrapped("aaaa bbbb ffff gggg\r\nx", 10);
  auto& store = *viewer.TextStore();
  const int mark = store.AddBookmark(11);  // the second "f"
  viewer.FSaving = true;
  const std::string saved = SavedAs(smLineBreaks);
  EXPECT_EQ(saved, "aaaa bbbb \r\nffff gggg\r\nx");
  EXPECT_EQ(saved.substr(static_cast<size_t>(store.GetBookmark(mark)), 4), "fff ");
}

TEST_F(CopySaveTest, WithoutFSavingTheOffsetsStay) {
  Open("ab\ncd\nef");
  Select(TTextPos{1, 1}, TTextPos{1, 2}, slStream);
  SavedAs(smLineBreaks);
  EXPECT_EQ(viewer.SelStartOffset(), 4);
  EXPECT_EQ(viewer.SelEndOffset(), 7);
}

TEST_F(CopySaveTest, ACancelledLineBreakSaveRaisesAndLeavesTheFileAsItWas) {
  std::string text;
  for (int i = 0; i < 1000; ++i) text += "line " + std::to_string(i) + "\n";
  Open(text);
  const std::string file = Path("kept.txt");
  std::ofstream(file) << "previous";
  int reports = 0;
  viewer.OnProgressEvent = [&](TLinesViewer&, Longint Done, Longint, bool& Cancel) {
    if (Done > 0 && ++reports == 3) Cancel = true;
  };
  viewer.SaveMode = smLineBreaks;
  try {
    viewer.SaveToFile(file);
    FAIL() << "a cancelled save returned normally";
  } catch (const ESaveCancelled& e) {
    EXPECT_EQ(e.Message(), "Saving was cancelled: \"" + file + "\" was not written");
  }
  EXPECT_EQ(Content(file), "previous");
  EXPECT_EQ(std::distance(fs::directory_iterator(dir), fs::directory_iterator()), 1);
  EXPECT_EQ(viewer.GetState() & stBusy, 0);
}

TEST_F(CopySaveTest, AFileThatCannotBeCreatedRaisesNamingItAndNothingIsLeft) {
  Open("text");
  const std::string file = Path("no/such/dir/out.txt");
  for (TSaveMode mode : {smParagraph, smLineBreaks}) {
    viewer.SaveMode = mode;
    try {
      viewer.SaveToFile(file);
      FAIL() << "saved";
    } catch (const EFCreateError& e) {
      EXPECT_EQ(e.Message(), "Cannot create file \"" + file + "\": No such file or directory");
    }
    EXPECT_EQ(viewer.GetState() & stBusy, 0);
  }
  EXPECT_TRUE(fs::is_empty(dir));
}

TEST_F(CopySaveTest, AWriteFailureMidwayRaisesNamingTheFileAndLeavesNothingBehind) {
  std::string text;
  while (text.size() < (1u << 20)) text += "a line of mail text\n";
  Open(text);
  Select(TTextPos{0, 1}, TTextPos{4, 1}, slStream);
  viewer.FSaving = true;
  const std::string file = Path("full.txt");
  // A file size limit stands in for a full disk.
  struct rlimit saved {};
  ASSERT_EQ(::getrlimit(RLIMIT_FSIZE, &saved), 0);
  const auto oldHandler = std::signal(SIGXFSZ, SIG_IGN);
  struct rlimit small = saved;
  small.rlim_cur = 300 << 10;
  ASSERT_EQ(::setrlimit(RLIMIT_FSIZE, &small), 0);
  std::string message;
  for (TSaveMode mode : {smLineBreaks, smParagraph}) {
    viewer.SaveMode = mode;
    message.clear();
    try {
      viewer.SaveToFile(file);
    } catch (const EWriteError& e) {
      message = e.Message();
    }
    EXPECT_EQ(message, "Cannot write file \"" + file + "\": File too large");
  }
  ::setrlimit(RLIMIT_FSIZE, &saved);
  std::signal(SIGXFSZ, oldHandler);
  EXPECT_TRUE(fs::is_empty(dir));
  EXPECT_EQ(viewer.GetState() & stBusy, 0);
  EXPECT_EQ(viewer.SelStartOffset(), 20);  // a failed save moves nothing
}

TEST_F(CopySaveTest, WriteToStreamCopiesTheTextByteForByte) {
  const std::string text = std::string("a\0b\r\n\xFF\f", 7);
  Open(text);
  TMemoryStream out;
  viewer.WriteToStream(out);
  EXPECT_EQ(std::string(out.Memory(), static_cast<size_t>(out.GetSize())), text);
}

// ---------------------------------------------------------------------------------------------------
// Column blocks

// Rows end with the text's own line break: LF in a text whose first break is a bare LF.
TEST_F(CopySaveTest, AShortRowOfAColumnBlockGivesOnlyItsLineBreak) {
  for (const std::string lineBreak : {"\n", "\r\n"}) {
    SCOPED_TRACE(lineBreak == "\n" ? "LF" : "CR LF");
    Open("abcdef" + lineBreak + "xy");
    Select(TTextPos{2, 0}, TTextPos{4, 1}, slColumn);
    TGlobalBlock block(viewer.GetSelLength() + 1);
    const Longint written = viewer.CopyColumnBlockTo(block);
    EXPECT_EQ(BlockText(block, written), "cd" + lineBreak + lineBreak);
    EXPECT_EQ(viewer.GetSelLength(), written);
    // A block from the line start copies the whole short row.
    Select(TTextPos{0, 0}, TTextPos{4, 1}, slColumn);
    EXPECT_EQ(viewer.GetSelText(), "abcd" + lineBreak + "xy" + lineBreak);
  }
}

TEST_F(CopySaveTest, AColumnBlockOverRowsOfNarrowCharactersAndTabsHoldsEveryRow) {
  // 'i' is a quarter as wide as the rest: a row holds four times the columns of the block between its
  // edges; a tab row holds its tab and what follows it.
  MakeWindow(640);
  host->Screen.BaseWidths['i'] = 2;
  const std::string narrow(40, 'i');
  Open("abcdefghij\n" + narrow + "\n\tab\nx");
  Select(TTextPos{0, 0}, TTextPos{10, 3}, slColumn);  // 0 .. 80 pixels
  const std::string expected = "abcdefghij\n" + narrow + "\n\tab\nx\n";
  EXPECT_EQ(viewer.GetSelLength(), static_cast<Longint>(expected.size()));
  TGlobalBlock block(viewer.GetSelLength() + 1);
  EXPECT_EQ(BlockText(block, viewer.CopyColumnBlockTo(block)), expected);
  // A block too small for the text gets whole rows only, never more than it holds.
  TGlobalBlock small(20);
  EXPECT_EQ(BlockText(small, viewer.CopyColumnBlockTo(small)), "abcdefghij\n");
}

TEST_F(CopySaveTest, CopyingAColumnBlockOutsideColumnModeIsAnInternalError) {
  Open("abc");
  Select(TTextPos{0, 0}, TTextPos{2, 0}, slStream);
  TGlobalBlock block(10);
  try {
    viewer.CopyColumnBlockTo(block);
    FAIL();
  } catch (const EInternalError& e) {
    EXPECT_EQ(e.Message(), "Not in Column Selection Mode");
  }
}

// ---------------------------------------------------------------------------------------------------
// The clipboard

TEST_F(CopySaveTest, AColumnCopyPutsTheSameTextInBothFormatsAndAStreamCopyOnlyPlainText) {
  Open("abcdef\nxy\n");
  Select(TTextPos{2, 0}, TTextPos{4, 1}, slColumn);
  viewer.CopyToClipboard();
  ASSERT_EQ(clipboard->Publications().size(), 1u);
  EXPECT_EQ(clipboard->Data(CF_TEXT), std::string("cd\n\n\0", 5));
  EXPECT_EQ(clipboard->Data(columnFormat), clipboard->Data(CF_TEXT));

  Select(TTextPos{1, 0}, TTextPos{1, 1}, slStream);
  viewer.CopyToClipboard();
  EXPECT_EQ(clipboard->Data(CF_TEXT), std::string("bcdef\nx\0", 8));
  EXPECT_FALSE(clipboard->HasFormat(columnFormat));
  EXPECT_FALSE(clipboard->IsOpen());
  EXPECT_EQ(viewer.GetState() & stBusy, 0);
}

TEST_F(CopySaveTest, CopyingWithoutSelectedTextLeavesTheClipboardAlone) {
  Open("abc");
  clipboard->SetAsText("earlier");
  viewer.CopyToClipboard();  // no selection
  Select(TTextPos{1, 0}, TTextPos{1, 0}, slStream);  // a click: an empty selection
  viewer.CopyToClipboard();
  EXPECT_EQ(clipboard->GetAsText(), "earlier");
  EXPECT_EQ(clipboard->Publications().size(), 1u);
}

TEST_F(CopySaveTest, TheCopyKeyAndWmCopyCopyTheSelection) {
  Open("abc def");
  Select(TTextPos{4, 0}, TTextPos{7, 0}, slStream);
  host->Send(WM_COPY);
  EXPECT_EQ(clipboard->GetAsText(), "def");
  Select(TTextPos{0, 0}, TTextPos{3, 0}, slStream);
  host->PressKey('C', {ssCtrl});
  EXPECT_EQ(clipboard->GetAsText(), "abc");
}

// ---------------------------------------------------------------------------------------------------
// Short strings

TEST_F(CopySaveTest, SelectionTextStopsAt255BytesInStreamAndColumnMode) {
  std::string text;
  for (int i = 0; i < 300; ++i) text.push_back(static_cast<char>('a' + i % 26));
  Open(text + "\n" + text + "\n", opNone, 4000);
  Select(TTextPos{0, 0}, TTextPos{300, 0}, slStream);
  EXPECT_EQ(viewer.GetSelText(), text.substr(0, 255));
  Select(TTextPos{0, 0}, TTextPos{300, 1}, slColumn);
  EXPECT_EQ(viewer.GetSelText(), text.substr(0, 255));
  Select(TTextPos{0, 0}, TTextPos{0, 0}, slNone);
  EXPECT_EQ(viewer.GetSelText(), "");
}

TEST_F(CopySaveTest, TheWordAtTheCaretIsTheOneBeforeBlanksOrElseTheSearchText) {
  Open("  alpha   beta");
  viewer.SetCaretColumn(9);  // on the blanks after "alpha"
  EXPECT_EQ(viewer.GetWordAtCaret(), "alpha");
  viewer.SetCaretColumn(11);
  EXPECT_EQ(viewer.GetWordAtCaret(), "beta");
  viewer.SetCaretColumn(0);  // blanks at the very start: no word
  EXPECT_EQ(viewer.GetWordAtCaret(), viewer.GetSearchText());
}

TEST_F(CopySaveTest, LineTextRunsOnPastTheLineEndAndClampsTheColumn) {
  Open("abc\r\ndef\r\n");
  EXPECT_EQ(viewer.GetLineText(0, 1, 6), "bc\r\nde");
  EXPECT_EQ(viewer.GetLineText(1, 99, 2), "\r\n");
  EXPECT_EQ(viewer.GetLineText(0, 0, 1000), "abc\r\ndef\r\n");
}

// ---------------------------------------------------------------------------------------------------
// Saving the selection

TEST_F(CopySaveTest, SavingTheSelectionWritesItsTextOrRefusesWithoutOne) {
  Open("abcdef\nxy\n");
  const std::string file = Path("sel.txt");
  try {
    viewer.SaveSelectionToFile(file);
    FAIL();
  } catch (const EUserError& e) {
    EXPECT_EQ(e.Message(), "no text selected");
  }
  EXPECT_FALSE(fs::exists(file));
  Select(TTextPos{4, 0}, TTextPos{1, 1}, slStream);
  viewer.SaveSelectionToFile(file);
  EXPECT_EQ(Content(file), "ef\nx");
  Select(TTextPos{2, 0}, TTextPos{4, 1}, slColumn);
  viewer.SaveSelectionToFile(file);
  EXPECT_EQ(Content(file), "cd\n\n");
  EXPECT_EQ(viewer.GetState() & stBusy, 0);
}

// ---------------------------------------------------------------------------------------------------
// Large input

TEST_F(CopySaveTest, ASelectionOnAHugeSingleLineIsCopiedWhole) {
  std::string text(3 << 20, 'x');
  for (size_t i = 0; i < text.size(); i += 7) text[i] = ' ';
  Open(text, opWrapScreenWidth);
  viewer.SelectAll();
  EXPECT_EQ(viewer.GetSelLength(), static_cast<Longint>(text.size()));
  EXPECT_EQ(viewer.GetSelText(), text.substr(0, 255));
  viewer.CopyToClipboard();
  EXPECT_EQ(clipboard->GetAsText(), text);
  const std::string file = Path("huge.txt");
  viewer.SaveSelectionToFile(file);
  EXPECT_EQ(fs::file_size(file), text.size());
}

}  // namespace
