/*
 * Checks how the program's settings travel between TKorvelSettings, the ini file and the editor.
 * SaveSettings puts the values into a TKVIniFile, which reaches the disk only with UpdateFile, and
 * LoadSettings reads them back, replacing damaged or missing values one by one. ApplySettings
 * hands the editor its share and CaptureSettings collects that share again. Window placement and
 * the path of the settings file are tested on their own, without the fixture. A changed settings
 * value and a field-by-field comparison serve several of the tests.
 */
#include "appcore/korvel_settings.h"

#include <gtest/gtest.h>
#include <stdlib.h>

#include "appcore/compress_dialog_rules.h"
#include "editor/file_editor_fixture.h"
#include "support/temp_dir.h"

namespace {

struct SettingsTest : ::testing::Test {
  TTempDir temp;
  std::string path = temp.Path("korvel.ini");
  // Writes the given ini text to the fixture's file and loads it, so a test can state just the
  // keys it is about.
  TKorvelSettings Load(const std::string& Content) {
    TTempDir::Put(path, Content);
    return LoadSettings(TKVIniFile(path));
  }
};

// A settings value of every key differing from its default.
TKorvelSettings Changed() {
  TKorvelSettings s;
  s.WindowState = wsNormal;
  s.Top = 11;
  s.Left = 12;
  s.Height = 413;
  s.Width = 714;
  // The newest file goes to the front, so "a b.txt", added last, is written as Filename1.
  s.RecentFiles.Add("/home/u/b.txt");
  s.RecentFiles.Add("/home/u/a b.txt");
  s.WrapMode = opAbsoluteWrap;
  s.MaxLineLength = 70;
  s.SaveMode = smLineBreaks;
  // The measures here have at most two decimals because the file stores two; a finer value would
  // not come back equal.
  s.PrintTop = 1.25;
  s.PrintBottom = 0.5;
  s.PrintLeft = 0.75;
  s.PrintRight = 1.5;
  s.PrintHeader = 0.5;
  s.PrintFooter = 0.1;
  s.Font.SetName("DejaVu Sans Mono");
  s.Font.SetSize(14);
  s.Font.SetColor(RGB(0, 128, 255));
  s.Font.SetStyle(fsBold);
  s.MaxUndoLevels = 42;
  s.CompressUtilities.push_back({"gzip", "gz", "gzip &F", true});
  s.DefaultCompressor = 2;
  s.TabStops = {0.5, 1.25, 2.0};
  s.MailQuote = "| ";
  s.WPMode = false;
  s.OpenDir = "/home/u/open";
  s.MergeDir = "/home/u/merge";
  s.SaveDir = "/home/u/save";
  s.ShowLineBreaks = false;
  s.HorzTracking = false;
  s.VertTracking = false;
  s.ShowPageBreaks = pbWYSIWYG;
  s.LineNumberMode = lnPageRelative;
  s.BackupFiles = false;
  s.FileLocking = false;
  s.LeftMargin = 4;
  s.RightMargin = 6;
  s.StartupOption = 2;
  s.AutoScroll = false;
  s.SelectAfterPaste = false;
  s.UseSaveDir = true;
  s.BlockReplaceStr = "> ";
  s.DoubleClickMode = dcWordOnly;
  s.TripleClickParagraph = false;
  s.LayoutThreads = 3;
  s.MailLineLength = 66;
  s.MailDraftQuote = "| ";
  s.LeaveOutSignature = false;
  s.SaveFlowed = true;
  return s;
}

// Compares field by field so that a failure names the setting. A field is checked only if it has a
// line here, so a new setting needs one, as well as a value in Changed.
void ExpectSame(const TKorvelSettings& A, const TKorvelSettings& B) {
  EXPECT_EQ(A.WindowState, B.WindowState);
  EXPECT_EQ(A.Top, B.Top);
  EXPECT_EQ(A.Left, B.Left);
  EXPECT_EQ(A.Height, B.Height);
  EXPECT_EQ(A.Width, B.Width);
  EXPECT_TRUE(A.RecentFiles == B.RecentFiles);
  EXPECT_EQ(A.WrapMode, B.WrapMode);
  EXPECT_EQ(A.MaxLineLength, B.MaxLineLength);
  EXPECT_EQ(A.SaveMode, B.SaveMode);
  EXPECT_DOUBLE_EQ(A.PrintTop, B.PrintTop);
  EXPECT_DOUBLE_EQ(A.PrintBottom, B.PrintBottom);
  EXPECT_DOUBLE_EQ(A.PrintLeft, B.PrintLeft);
  EXPECT_DOUBLE_EQ(A.PrintRight, B.PrintRight);
  EXPECT_DOUBLE_EQ(A.PrintHeader, B.PrintHeader);
  EXPECT_DOUBLE_EQ(A.PrintFooter, B.PrintFooter);
  EXPECT_EQ(A.Font.GetName(), B.Font.GetName());
  EXPECT_EQ(A.Font.GetSize(), B.Font.GetSize());
  EXPECT_EQ(A.Font.GetColor(), B.Font.GetColor());
  EXPECT_EQ(A.Font.GetStyle(), B.Font.GetStyle());
  EXPECT_EQ(A.MaxUndoLevels, B.MaxUndoLevels);
  EXPECT_EQ(A.CompressUtilities, B.CompressUtilities);
  EXPECT_EQ(A.DefaultCompressor, B.DefaultCompressor);
  EXPECT_EQ(A.TabStops, B.TabStops);
  EXPECT_EQ(A.MailQuote, B.MailQuote);
  EXPECT_EQ(A.WPMode, B.WPMode);
  EXPECT_EQ(A.OpenDir, B.OpenDir);
  EXPECT_EQ(A.MergeDir, B.MergeDir);
  EXPECT_EQ(A.SaveDir, B.SaveDir);
  EXPECT_EQ(A.ShowLineBreaks, B.ShowLineBreaks);
  EXPECT_EQ(A.HorzTracking, B.HorzTracking);
  EXPECT_EQ(A.VertTracking, B.VertTracking);
  EXPECT_EQ(A.ShowPageBreaks, B.ShowPageBreaks);
  EXPECT_EQ(A.LineNumberMode, B.LineNumberMode);
  EXPECT_EQ(A.BackupFiles, B.BackupFiles);
  EXPECT_EQ(A.FileLocking, B.FileLocking);
  EXPECT_EQ(A.LeftMargin, B.LeftMargin);
  EXPECT_EQ(A.RightMargin, B.RightMargin);
  EXPECT_EQ(A.StartupOption, B.StartupOption);
  EXPECT_EQ(A.AutoScroll, B.AutoScroll);
  EXPECT_EQ(A.SelectAfterPaste, B.SelectAfterPaste);
  EXPECT_EQ(A.UseSaveDir, B.UseSaveDir);
  EXPECT_EQ(A.BlockReplaceStr, B.BlockReplaceStr);
  EXPECT_EQ(A.DoubleClickMode, B.DoubleClickMode);
  EXPECT_EQ(A.TripleClickParagraph, B.TripleClickParagraph);
  EXPECT_EQ(A.LayoutThreads, B.LayoutThreads);
  EXPECT_EQ(A.MailLineLength, B.MailLineLength);
  EXPECT_EQ(A.MailDraftQuote, B.MailDraftQuote);
  EXPECT_EQ(A.LeaveOutSignature, B.LeaveOutSignature);
  EXPECT_EQ(A.SaveFlowed, B.SaveFlowed);
}

TEST_F(SettingsTest, NoFileGivesTheDefaults) {
  // The file is never created: a missing ini is no error and leaves the defaults in force.
  const TKorvelSettings s = LoadSettings(TKVIniFile(temp.Path("missing.ini")));
  EXPECT_EQ(s.WindowState, wsNormal);
  EXPECT_EQ(s.Left, 0);
  EXPECT_EQ(s.Top, 30);
  EXPECT_EQ(s.Width, 600);
  EXPECT_EQ(s.Height, 273);
  EXPECT_EQ(s.RecentFiles.Count(), 0);
  EXPECT_EQ(s.WrapMode, opNone);
  EXPECT_EQ(s.MaxLineLength, 76);
  EXPECT_EQ(s.SaveMode, smPrompt);
  EXPECT_EQ((std::vector<double>{s.PrintTop, s.PrintBottom, s.PrintLeft, s.PrintRight, s.PrintHeader, s.PrintFooter}),
            (std::vector<double>{0.75, 1.0, 0.5, 0.5, 0.25, 0.25}));
  EXPECT_EQ(s.StartupOption, 1);
  // Without a Compress section the list is the built-in one, and -1 as the default selects no
  // entry of it.
  EXPECT_EQ(s.CompressUtilities, BuiltInCompressUtilities());
  EXPECT_EQ(s.DefaultCompressor, -1);
  EXPECT_TRUE(s.TabStops.empty());
  EXPECT_EQ(s.MailQuote, ">");
  EXPECT_TRUE(s.WPMode && s.ShowLineBreaks && s.HorzTracking && s.VertTracking && s.BackupFiles && s.FileLocking &&
              s.AutoScroll && s.SelectAfterPaste && s.TripleClickParagraph);
  EXPECT_FALSE(s.UseSaveDir);
  EXPECT_EQ(s.ShowPageBreaks, pbAlways);
  EXPECT_EQ(s.LineNumberMode, lnFileRelative);
  EXPECT_EQ(s.LeftMargin, 10);
  EXPECT_EQ(s.RightMargin, 10);
  EXPECT_EQ(s.DoubleClickMode, dcWordAndSpaces);
  EXPECT_EQ(s.LayoutThreads, 0);
  EXPECT_EQ(s.MailLineLength, 72);
  EXPECT_EQ(s.MailDraftQuote, "> ");
  EXPECT_TRUE(s.LeaveOutSignature);
  EXPECT_FALSE(s.SaveFlowed);
}

TEST_F(SettingsTest, EveryKeyIsWrittenAndReadBack) {
  const TKorvelSettings written = Changed();
  {
    TKVIniFile ini(path);
    SaveSettings(written, ini);
    // Nothing is on disk before UpdateFile. LoadSettings below opens the file anew, so it sees
    // only what was really written.
    ini.UpdateFile();
  }
  TKorvelSettings expected = written;
  // Loading starts from the built-in utilities and puts stored ones with new names behind them, so
  // gzip is expected at the end.
  expected.CompressUtilities = BuiltInCompressUtilities();
  expected.CompressUtilities.push_back({"gzip", "gz", "gzip &F", true});
  ExpectSame(LoadSettings(TKVIniFile(path)), expected);
}

TEST_F(SettingsTest, KeysAreWrittenInTheFilesOrder) {
  TKVIniFile ini(path);
  TKorvelSettings s = Changed();
  s.TabStops = {1.0};
  s.CompressUtilities = {{"pkzip", "zip", "pkzip &Z &F"}};
  SaveSettings(s, ini);
  ini.UpdateFile();
  // Pins the exact bytes, so a changed order of keys or sections shows. The font is written as
  // name, height, size, colour and style: size 14 gives -19 (14 * 96 / 72, rounded) and RGB(0,
  // 128, 255) gives 128 * 256 + 255 * 65536 = 16744448. "| " is quoted to keep its trailing blank,
  // and unused file name slots are written empty up to Filename4.
  EXPECT_EQ(TTempDir::Content(path),
            "[Editor]\nState=0\nTop=11\nLeft=12\nHeight=413\nWidth=714\nWrap=2\nMaxLineLength=70\nSaveOption=1\n"
            "Font=DejaVu Sans Mono,-19,14,16744448,1\nMaxUndo=42\nQuote=\"| \"\nWPMode=0\nDir=/home/u/open\n"
            "MergeDir=/home/u/merge\nSaveDir=/home/u/save\nBreaks=0\nHorz=0\nVert=0\nPageBreak=2\nLineNumMode=1\n"
            "BackupMode=0\nFileLocking=0\nLeftMargin=4\nRightMargin=6\nStartUp=2\nAutoScroll=0\nPasteSelect=0\n"
            "UseSaveDir=1\nBlockReplaceStr=\"> \"\nDoubleClickMode=0\nTripleClick=0\nLayoutThreads=3\nCommonKeys=0\n\n"
            "[Filenames]\nFilename1=/home/u/a b.txt\nFilename2=/home/u/b.txt\nFilename3=\nFilename4=\nCount=2\n\n"
            "[Printer]\nTop=1.25\nBottom=0.50\nLeft=0.75\nRight=1.50\nHeader=0.50\nFooter=0.10\n\n"
            "[Compress]\nDefault=2\nCount=1\nName1=pkzip\nExt1=zip\nCommandLine1=pkzip &Z &F\n\n"
            "[Tabs]\nCount=1\nTab1=1.00\n\n"
            "[Mail]\nLineLength=66\nQuote=\"| \"\nLeaveOutSignature=0\nFlowed=1\n");
}

TEST_F(SettingsTest, TheCompressSectionIsWrittenInTheListsOrderThatDefaultCounts) {
  TKVIniFile ini(path);
  TKorvelSettings s;
  // Given as zip, lha, Arj but written sorted as Arj, lha, zip, because Default is an index into
  // the sorted list.
  s.CompressUtilities = {{"zip", "zip", "zip -q &Z &F"}, {"lha", "lzh", "lha a &Z &F"}, {"Arj", "arj", "arj a &Z &F"}};
  s.DefaultCompressor = 1;  // the second of the dialog's sorted list: lha
  SaveSettings(s, ini);
  ini.UpdateFile();
  const std::string text = TTempDir::Content(path);
  EXPECT_NE(text.find("[Compress]\nDefault=1\nCount=3\nName1=Arj\nExt1=arj\nCommandLine1=arj a &Z &F\nName2=lha\n"
                      "Ext2=lzh\nCommandLine2=lha a &Z &F\nName3=zip\n"),
            std::string::npos)
      << text;
  const TKorvelSettings back = LoadSettings(TKVIniFile(path));
  // The index has to be applied to the sorted list. The loaded vector itself starts with the
  // built-in lha, pkzip and zip and has Arj behind them, so its entry 1 would be pkzip.
  EXPECT_EQ(UtilityListOf(back.CompressUtilities).GetName(back.DefaultCompressor), "lha");
}

TEST_F(SettingsTest, AFailedSaveKeepsThePreviousFile) {
  TTempDir::Put(path, "[Editor]\nWrap=3\n");
  TFailingFileSystem fileSystem;
  // The rename is the step that fails, so the new content must have gone to another file first.
  // The old file stays whole and UpdateFile reports the failure by throwing.
  fileSystem.Fail(TFailingFileSystem::fsRename, EACCES);
  TKVIniFile ini(path, fileSystem);
  SaveSettings(Changed(), ini);
  EXPECT_THROW(ini.UpdateFile(), EWriteError);
  EXPECT_EQ(TTempDir::Content(path), "[Editor]\nWrap=3\n");
}

TEST_F(SettingsTest, SavingAgainDropsEntriesBeyondTheNewCountsAndKeepsOtherKeys) {
  TTempDir::Put(path, "[Tabs]\nCount=3\nTab1=1\nTab2=2\nTab3=3\n[Compress]\nCount=4\nName4=old\n[Mine]\nKeep=1\n");
  TKVIniFile ini(path);
  TKorvelSettings s;
  s.WindowState = wsMaximized;
  s.TabStops = {0.5};
  // One tab stop replaces three, so Tab2 and Tab3 have to go. The checks look at ini without
  // UpdateFile: the keys are dropped as soon as SaveSettings runs.
  SaveSettings(s, ini);
  EXPECT_FALSE(ini.ValueExists("Tabs", "Tab2"));
  EXPECT_FALSE(ini.ValueExists("Compress", "Name4"));
  EXPECT_EQ(ini.ReadString("Mine", "Keep", ""), "1");
  // A maximised window leaves the normal position as it was stored.
  EXPECT_FALSE(ini.ValueExists("Editor", "Top"));
}

TEST_F(SettingsTest, DamagedValuesTakeTheirDefaults) {
  // Each value is damaged in its own way: out of range, not a number, too long, or a count far
  // beyond the entries given. One bad key must not spoil its neighbours.
  const TKorvelSettings s = Load(
      "[Editor]\nState=7\nTop=x\nWrap=9\nMaxLineLength=1.5\nSaveOption=-1\nFont=Courier New\nPageBreak=3\n"
      "LineNumMode=2\nDoubleClickMode=5\nStartUp=3\nBreaks=no\nLayoutThreads=-2\nQuote=" + std::string(300, 'q') +
      "\n[Filenames]\nCount=7\nFilename1=/a\n[Printer]\nTop=-1\nBottom=1e300\nLeft=nan\nRight=abc\n"
      "[Tabs]\nCount=100000\nTab1=0.5\nTab2=-3\n[Compress]\nCount=1000000000\nName1=gzip\nExt1=gzip\n"
      "CommandLine1=gzip &F\nName2=\nExt2=x\n[Mail]\nLineLength=0\n");
  const TKorvelSettings d;
  EXPECT_EQ(s.MailLineLength, 72);
  EXPECT_EQ(s.WindowState, wsNormal);
  EXPECT_EQ(s.Top, d.Top);
  EXPECT_EQ(s.WrapMode, d.WrapMode);
  EXPECT_EQ(s.MaxLineLength, d.MaxLineLength);
  EXPECT_EQ(s.SaveMode, d.SaveMode);
  EXPECT_EQ(s.Font.GetName(), d.Font.GetName());
  EXPECT_EQ(s.ShowPageBreaks, d.ShowPageBreaks);
  EXPECT_EQ(s.LineNumberMode, d.LineNumberMode);
  EXPECT_EQ(s.DoubleClickMode, d.DoubleClickMode);
  EXPECT_EQ(s.StartupOption, d.StartupOption);
  EXPECT_EQ(s.ShowLineBreaks, d.ShowLineBreaks);
  EXPECT_EQ(s.LayoutThreads, d.LayoutThreads);
  // A text that is too long is cut to 255 bytes and not replaced by the default.
  EXPECT_EQ(s.MailQuote, std::string(255, 'q'));
  // Count=7 is limited to the four slots of the list, though just one name is stored.
  EXPECT_EQ(s.RecentFiles.Count(), 4);
  EXPECT_EQ(s.RecentFiles.File(0), "/a");
  // Negative, huge, nan and non-numeric measures all give the default. 1e300 is a valid finite
  // number, so this also proves an upper bound.
  EXPECT_EQ((std::vector<double>{s.PrintTop, s.PrintBottom, s.PrintLeft, s.PrintRight}),
            (std::vector<double>{0.75, 1.0, 0.5, 0.5}));
  // A count of 100000 is cut to 16 stops. The negative second stop becomes 0.0 and keeps its
  // place, so later stops do not move up.
  ASSERT_EQ(s.TabStops.size(), 16u);
  EXPECT_EQ(s.TabStops[0], 0.5);
  EXPECT_EQ(s.TabStops[1], 0.0);
  std::vector<TCompressUtilityEntry> utilities = BuiltInCompressUtilities();
  // The extension "gzip" is shortened to three characters, and the second entry is left out
  // because its name is empty. The count of a thousand million must not lead to that many entries.
  utilities.push_back({"gzip", "gzi", "gzip &F"});
  EXPECT_EQ(s.CompressUtilities, utilities);
}

TEST_F(SettingsTest, TypedTextsAreUtf8AndAnOlderWindows1252ValueIsReadAsSuch) {
  // "»>" as an older version stored it; "✓" repeated past the limit, cut before a whole character.
  const std::string checks = [] {
    std::string s;
    // Each check mark takes three bytes, so 100 of them make 300 and the limit of 255 leaves 85
    // whole ones.
    for (int i = 0; i < 100; ++i) s += "\xE2\x9C\x93";
    return s;
  }();
  // A lone BB byte is not valid UTF-8, so it is taken as Windows-1252 and becomes C2 BB. The Mail
  // value is valid UTF-8 already and must not be converted a second time.
  const TKorvelSettings s = Load("[Editor]\nQuote=\xBB>\nBlockReplaceStr=" + checks + "\n[Mail]\nQuote=\xC2\xBB>\n");
  EXPECT_EQ(s.MailQuote, "\xC2\xBB>");
  EXPECT_EQ(s.MailDraftQuote, "\xC2\xBB>");
  EXPECT_EQ(s.BlockReplaceStr, checks.substr(0, 85 * 3));
  // 254 letters plus a two-byte character make 256 bytes. Cutting at 255 would split that
  // character, so it is dropped whole and 254 bytes remain.
  EXPECT_EQ(LimitSettingsText(std::string(254, 'a') + "\xC3\xBC"), std::string(254, 'a'));
}

TEST_F(SettingsTest, ALineLengthIsCheckedAsTheLineWrapDialogChecksIt) {
  const TKorvelSettings d;
  // A negative length falls back to the default, while zero below is a real value and must be
  // kept.
  for (const char* value : {"-5", "-2147483648", "-1"}) {
    EXPECT_EQ(Load(std::string("[Editor]\nMaxLineLength=") + value + "\n").MaxLineLength, d.MaxLineLength) << value;
  }
  EXPECT_EQ(Load("[Editor]\nMaxLineLength=0\n").MaxLineLength, 0);  // wraps nothing, as the dialog allows
  EXPECT_EQ(Load("[Editor]\nMaxLineLength=132\n").MaxLineLength, 132);
}

TEST(WindowPlacementTest, AWindowComesOnAScreenAtASizeThatFits) {
  const TKorvelSettings d;
  // Two screens side by side: the second starts at x = 1920 and is 1280 wide and 1024 high.
  const std::vector<TRect> screens = {{0, 0, 1920, 1080}, {1920, 0, 3200, 1024}};
  const struct {
    int Left, Top, Width, Height;
    // Given as left, top, right and bottom edges, not as a size: 100, 50 with 800 x 600 ends at
    // 900, 650.
    TRect Expected;
  } cases[] = {
      {100, 50, 800, 600, {100, 50, 900, 650}},                              // as stored
      {2000, 100, 640, 480, {2000, 100, 2640, 580}},                         // on the second screen
      {0, 30, 2147483647, 600, {0, 30, d.Width, 630}},                       // too wide: the default width
      {0, 99999999, 600, 273, {0, d.Top, 600, d.Top + 273}},                 // below every screen
      {-5000, 30, 600, 273, {d.Left, 30, d.Left + 600, 303}},                // left of every screen
      {1900, 30, 600, 273, {1900, 30, 2500, 303}},                           // across two screens
      {0, 1070, 600, 273, {0, d.Top, 600, d.Top + 273}},                     // only a sliver shows
      {0, 30, -600, 0, {0, 30, d.Width, 30 + d.Height}},                     // no size
      {3100, 900, 600, 273, {3100, 900, 3700, 1173}},                        // title bar reachable
  };
  for (const auto& c : cases) {
    TKorvelSettings s;
    s.Left = c.Left;
    s.Top = c.Top;
    s.Width = c.Width;
    s.Height = c.Height;
    // Position and size are corrected separately, so a bad value does not discard the good ones.
    // At top 1070 only 10 rows of the first screen remain, so the top returns to 30 while left and
    // size stay. At 3100, 900 there are 100 columns and 124 rows on the second screen, which is
    // enough to leave the window alone.
    const TRect placed = PlaceWindow(s, d, screens);
    EXPECT_EQ(placed, c.Expected) << c.Left << "," << c.Top << " " << c.Width << "x" << c.Height << ": "
                                  << placed.Left << "," << placed.Top << "-" << placed.Right << "," << placed.Bottom;
  }
  // Without a screen (none known yet) the stored values stand.
  TKorvelSettings s;
  s.Top = 99999999;
  EXPECT_EQ(PlaceWindow(s, d, {}), (TRect{s.Left, s.Top, s.Left + s.Width, s.Top + s.Height}));
}

TEST_F(SettingsTest, AStoredUtilityWithAKnownNameReplacesIt) {
  const TKorvelSettings s = Load("[Compress]\nDefault=0\nCount=1\nName1=lha\nExt1=lha\nCommandLine1=lha a &Z &F\n");
  // The stored lha takes the place of the built-in one instead of being added, so the list keeps
  // its length and order. Names not stored stay as built in.
  EXPECT_EQ(s.CompressUtilities, (std::vector<TCompressUtilityEntry>{{"lha", "lha", "lha a &Z &F"},
                                                                     {"pkzip", "zip", "pkzip &Z &F"},
                                                                     {"zip", "zip", "zip -j -q &Z &F"}}));
  EXPECT_EQ(s.DefaultCompressor, 0);
}

TEST_F(SettingsTest, AHugeUtilityListLoadsInOnePass) {
  // The count is far larger than the 100000 names that follow. Loading has to go by the entries
  // present; a loop up to Count, or a search of the whole list for each entry, would make this
  // test crawl.
  std::string content = "[Compress]\nCount=2000000000\n";
  for (int n = 1; n <= 100000; ++n) content += "Name" + std::to_string(n) + "=u" + std::to_string(n) + "\n";
  const TKorvelSettings s = Load(content);
  ASSERT_EQ(s.CompressUtilities.size(), BuiltInCompressUtilities().size() + 100000);
  // Entries keep the order of their numbers. Sorted as text, u99999 would come last instead. It
  // also shows that a name without extension or command is still loaded.
  EXPECT_EQ(s.CompressUtilities.back().Name, "u100000");
}

TEST_F(SettingsTest, MissingKeysTakeTheCallersCurrentValues) {
  TKorvelSettings current;
  current.WindowState = wsMaximized;
  current.Font.SetName("Current");
  current.MaxUndoLevels = 99;
  current.MailQuote = "%";
  TTempDir::Put(path, "[Editor]\nWrap=1\n");
  // With a second argument, keys missing from the file take their values from it and not from the
  // built-in defaults. Only Wrap is in the file, and its 1 means opWrapScreenWidth.
  const TKorvelSettings s = LoadSettings(TKVIniFile(path), current);
  EXPECT_EQ(s.WindowState, wsMaximized);
  EXPECT_EQ(s.Font.GetName(), "Current");
  EXPECT_EQ(s.MaxUndoLevels, 99);
  EXPECT_EQ(s.MailQuote, "%");
  EXPECT_EQ(s.WrapMode, opWrapScreenWidth);
}

TEST(SettingsFilePathTest, FollowsXdgConfigHome) {
  const char* oldConfig = std::getenv("XDG_CONFIG_HOME");
  // The values are copied because the pointers from getenv may become invalid once setenv changes
  // the environment.
  const std::string savedConfig = oldConfig != nullptr ? oldConfig : "";
  const char* oldHome = std::getenv("HOME");
  const std::string savedHome = oldHome != nullptr ? oldHome : "";
  ::setenv("HOME", "/home/someone", 1);
  ::setenv("XDG_CONFIG_HOME", "/xdg/config", 1);
  EXPECT_EQ(SettingsFilePath(), "/xdg/config/korvel/korvel.ini");
  ::setenv("XDG_CONFIG_HOME", "relative/config", 1);
  // A relative XDG_CONFIG_HOME is ignored as if it were not set, so the path falls back to .config
  // under HOME.
  EXPECT_EQ(SettingsFilePath(), "/home/someone/.config/korvel/korvel.ini");
  ::unsetenv("XDG_CONFIG_HOME");
  EXPECT_EQ(SettingsFilePath(), "/home/someone/.config/korvel/korvel.ini");
  // The variable has just been removed, so it needs setting again only if it had a value before.
  // Later tests in the same process would otherwise see the changed environment.
  if (oldConfig != nullptr) ::setenv("XDG_CONFIG_HOME", savedConfig.c_str(), 1);
  if (oldHome != nullptr) ::setenv("HOME", savedHome.c_str(), 1);
}

TEST(ApplySettingsTest, TheEditorTakesAndGivesBackItsShare) {
  TFileEditorWindow window;
  TKorvelSettings s = Changed();
  // The editor has to keep the stops in the order given: 2.0 is still the first one when read back
  // below.
  s.TabStops = {2.0, 0.5};  // handed on unsorted
  ApplySettings(s, window.editor);
  TFileEditor& e = window.editor;
  EXPECT_EQ(e.GetWrapMode(), opAbsoluteWrap);
  EXPECT_EQ(e.GetMaxLineLength(), 70);
  EXPECT_EQ(e.SaveMode, smLineBreaks);
  // Print margins are numbered from 1 in the order left, right, top, bottom, which differs from
  // the order of the settings fields.
  EXPECT_DOUBLE_EQ(e.GetPrintMargin(3), 1.25);  // top
  EXPECT_DOUBLE_EQ(e.GetPrintMargin(4), 0.5);   // bottom
  EXPECT_DOUBLE_EQ(e.GetPrintMargin(1), 0.75);  // left
  EXPECT_DOUBLE_EQ(e.GetPrintMargin(2), 1.5);   // right
  EXPECT_EQ(e.Font().GetName(), "DejaVu Sans Mono");
  EXPECT_EQ(e.GetTabCount(), 2);
  EXPECT_DOUBLE_EQ(e.GetTabStop(0), 2.0);
  EXPECT_EQ(e.GetMaxUndoLevels(), 42);
  EXPECT_FALSE(e.WPMode);
  EXPECT_FALSE(e.GetShowLineBreaks());
  EXPECT_FALSE(e.HorzScrollBar().Tracking);
  EXPECT_EQ(e.GetShowPageBreaks(), pbWYSIWYG);
  EXPECT_EQ(e.GetLineNumberMode(), lnPageRelative);
  EXPECT_FALSE(e.BackupFiles);
  EXPECT_FALSE(e.FileLocking);
  EXPECT_EQ(e.GetLeftMargin(), 4);
  EXPECT_EQ(e.GetRightMargin(), 6);
  EXPECT_FALSE(e.AutoScroll);
  EXPECT_FALSE(e.SelectAfterPaste);
  EXPECT_EQ(e.DoubleClickMode, dcWordOnly);
  EXPECT_FALSE(e.TripleClickParagraph);
  EXPECT_EQ(e.GetLayoutThreads(), 3);

  TKorvelSettings back;
  back.MailQuote = "unchanged";
  // Fills only the editor's share of back; fields such as the window position, the folders and the
  // mail settings are not its concern.
  CaptureSettings(window.editor, back);
  TKorvelSettings expected = back;
  // The expected value starts as s, with the fields outside the editor's share taken from back.
  // Those compare equal by construction, so the round trip is tested only for fields left from s,
  // such as the fonts, margins and tab stops. If CaptureSettings comes to collect another field,
  // that field must leave this list or its capture goes unchecked.
  ExpectSame(back, [&] {
    TKorvelSettings x = s;
    // What CaptureSettings does not touch stays as it was in back.
    x.WindowState = back.WindowState; x.Top = back.Top; x.Left = back.Left; x.Height = back.Height;
    x.Width = back.Width; x.RecentFiles = back.RecentFiles; x.CompressUtilities = back.CompressUtilities;
    x.DefaultCompressor = back.DefaultCompressor; x.MailQuote = back.MailQuote; x.OpenDir = back.OpenDir;
    x.MergeDir = back.MergeDir; x.SaveDir = back.SaveDir; x.StartupOption = back.StartupOption;
    x.UseSaveDir = back.UseSaveDir; x.BlockReplaceStr = back.BlockReplaceStr;
    x.MailLineLength = back.MailLineLength; x.MailDraftQuote = back.MailDraftQuote;
    x.LeaveOutSignature = back.LeaveOutSignature; x.SaveFlowed = back.SaveFlowed;
    return x;
  }());
}

}  // namespace
