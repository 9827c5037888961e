/*
 * Moves the program's settings between three holders: the ini file, the TKorvelSettings struct and
 * a live TFileEditor. LoadSettings starts from a copy of the defaults and lets the file's values
 * replace its fields, with small readers that turn a value out of range back into the default;
 * SaveSettings writes the struct out under the same section and key names. ApplySettings and
 * CaptureSettings carry the editor's share across, and PlaceWindow fits the stored geometry to the
 * screens at hand. A new stored editor property therefore needs a line in the load, save, apply
 * and capture functions alike.
 */
#include "appcore/korvel_settings.h"

#include "appcore/compress_dialog_rules.h"
#include "appcore/compress_utility.h"
#include "appcore/key_sets.h"

#include <pwd.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cmath>
#include <cstdlib>
#include <unordered_map>

#include "editor/file_editor.h"
#include "platform/text_encoding.h"

namespace {

// Reading and writing share these section names. A changed spelling would leave the values in
// users' existing files unread, and they would fall back to the defaults.
constexpr const char* kEditor = "Editor";
constexpr const char* kMail = "Mail";
constexpr const char* kFilenames = "Filenames";
constexpr const char* kPrinter = "Printer";
constexpr const char* kCompress = "Compress";
constexpr const char* kTabs = "Tabs";

// Counted in bytes from the start of the text: an Ext1 of "gzip" is read as "gzi".
constexpr size_t kMaxExtension = 3;

// An ordinal 0 .. Last, else Default.
template <typename TEnum>
TEnum ReadEnum(const TKVIniFile& Ini, const char* Section, const char* Key, TEnum Default, int Last) {
  // The default goes in as its ordinal, so a missing key passes through the same test as a stored
  // one. The range is tested on the plain int, before the cast. Last has to be the highest
  // enumerator in use: one added after it is read back as Default until the caller's Last is
  // raised. For the window state, whose last ordinal is 2, a stored 3 gives Default.
  const int value = Ini.ReadInteger(Section, Key, static_cast<int>(Default));
  return value >= 0 && value <= Last ? static_cast<TEnum>(value) : Default;
}

double ReadMeasure(const TKVIniFile& Ini, const char* Section, const std::string& Key, double Default) {
  // The range test comes on top of ReadFloat's own default for text that is no number: a stored
  // "-2" parses well but is no length, so it gives Default too.
  const double value = Ini.ReadFloat(Section, Key, Default);
  return IsValidMeasure(value) ? value : Default;
}

std::string ReadText(const TKVIniFile& Ini, const char* Section, const std::string& Key, const std::string& Default,
                     size_t Limit = std::string::npos) {
  // The default passes through the same cut as a stored value. With no Limit given, npos keeps the
  // whole text.
  return Ini.ReadString(Section, Key, Default).substr(0, Limit);
}

// A user's text; one an older version stored in Windows-1252 is read as such.
std::string ReadUserText(const TKVIniFile& Ini, const char* Section, const std::string& Key, const std::string& Default) {
  const std::string value = Ini.ReadString(Section, Key, Default);
  // The conversion comes before the cut, because a Windows-1252 byte above 127 grows to two or
  // three bytes in UTF-8; cutting first could leave a text longer than MaxSettingsText. Plain
  // ASCII is valid UTF-8 and is not converted.
  return LimitSettingsText(IsValidUtf8(value.data(), value.size()) ? value : Windows1252ToUtf8(value));
}

// Merges the file's utilities into those S already holds, rather than replacing the list: a known
// name overwrites its entry in place, a new one is appended. An entry missing from the file
// therefore does not remove a built-in one. S must hold its default entries before the call.
void ReadCompressUtilities(const TKVIniFile& Ini, TKorvelSettings& S) {
  S.DefaultCompressor = Ini.ReadInteger(kCompress, "Default", S.DefaultCompressor);
  // A damaged count cannot make the reader look for more entries than the section holds keys.
  const int keys = static_cast<int>(Ini.ReadSection(kCompress).size());
  const int count = std::clamp(Ini.ReadInteger(kCompress, "Count", 0), 0, keys);
  std::unordered_map<std::string, size_t> byName;
  // Maps each name to its position in the vector. Positions stay good while the vector grows;
  // pointers to its entries would not.
  for (size_t i = 0; i < S.CompressUtilities.size(); ++i) byName.emplace(S.CompressUtilities[i].Name, i);
  for (int n = 1; n <= count; ++n) {
    const std::string number = std::to_string(n);
    TCompressUtilityEntry entry{ReadText(Ini, kCompress, "Name" + number, ""),
                                ReadText(Ini, kCompress, "Ext" + number, "", kMaxExtension),
                                ReadText(Ini, kCompress, "CommandLine" + number, ""),
                                Ini.ReadBool(kCompress, "Terminal" + number, false)};
    // An entry without a name could never be chosen or defined again.
    if (entry.Name.empty()) continue;
    // The size before the push is the position the new entry is about to take. With two entries
    // held, a new name is stored as position 2 and pushed there; if the same name comes again in
    // the file, emplace adds nothing, known points at position 2 and the later entry wins.
    const auto [known, added] = byName.emplace(entry.Name, S.CompressUtilities.size());
    if (added) {
      S.CompressUtilities.push_back(entry);
    } else {
      // The whole entry is replaced, so an Ext or CommandLine key missing from the file leaves
      // that field empty instead of keeping the earlier text.
      S.CompressUtilities[known->second] = entry;
    }
  }
}

std::string HomeDirectory() {
  // An empty HOME counts as unset; taken as it is, it would put the settings under "/.config".
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] != '\0') return home;
  if (const passwd* pw = ::getpwuid(::getuid()); pw != nullptr && pw->pw_dir != nullptr) return pw->pw_dir;
  // The last resort is the current directory, which makes the settings path
  // "./.config/korvel/korvel.ini".
  return ".";
}

}  // namespace

std::string LimitSettingsText(const std::string& Text) {
  if (Text.size() <= MaxSettingsText) return Text;
  const auto* begin = reinterpret_cast<const unsigned char*>(Text.data());
  // Utf8CutTail is given the first 255 bytes and its result is taken off the cut length. When byte
  // 255 is the first of a two-byte character, that byte goes too and 254 are kept.
  return Text.substr(0, MaxSettingsText - static_cast<size_t>(Utf8CutTail(begin, begin + MaxSettingsText)));
}

std::vector<TCompressUtilityEntry> BuiltInCompressUtilities() {
  // One list of built-in utilities for the settings and the utilities list alike.
  TCompressUtilityList list;
  // Built anew on each call, and so for each TKorvelSettings constructed with its own defaults, as
  // that struct fills its utilities from here.
  AddDefaultCompressUtilities(list);
  return EntriesOf(list);
}

// Both ends are accepted, so a margin of 0 is valid. The finite test turns away NaN and the
// infinities.
bool IsValidMeasure(double Inches) { return std::isfinite(Inches) && Inches >= 0 && Inches <= MaxMeasureInches; }

std::string SettingsFilePath() {
  const char* config = std::getenv("XDG_CONFIG_HOME");
  // XDG base directories must be absolute: a relative value is ignored.
  const std::string base = config != nullptr && config[0] == '/' ? std::string(config) : HomeDirectory() + "/.config";
  return base + "/korvel/korvel.ini";
}

TKorvelSettings LoadSettings(const TKVIniFile& Ini) { return LoadSettings(Ini, TKorvelSettings{}); }

TKorvelSettings LoadSettings(const TKVIniFile& Ini, const TKorvelSettings& Defaults) {
  // The full copy matters for fields that are not read below in every case, such as the window
  // geometry, and for the utilities, which the file's entries are merged into.
  TKorvelSettings s = Defaults;
  s.WindowState = ReadEnum(Ini, kEditor, "State", static_cast<TKorvelWindowState>(Defaults.WindowState), wsMaximized);
  // Geometry belongs to a normal window only. For a minimised or maximised one the file's numbers
  // are left unread, and Defaults supplies the place the window returns to.
  if (s.WindowState == wsNormal) {
    s.Left = Ini.ReadInteger(kEditor, "Left", Defaults.Left);
    s.Top = Ini.ReadInteger(kEditor, "Top", Defaults.Top);
    s.Width = Ini.ReadInteger(kEditor, "Width", Defaults.Width);
    s.Height = Ini.ReadInteger(kEditor, "Height", Defaults.Height);
  }
  // The keys count from 1 and the list from 0: File(0) is stored as Filename1. All slots are read
  // whatever Count says.
  for (int k = 0; k < TRecentFiles::MaxCount; ++k) {
    s.RecentFiles.SetFile(k, ReadText(Ini, kFilenames, "Filename" + std::to_string(k + 1), Defaults.RecentFiles.File(k)));
  }
  s.RecentFiles.SetCount(Ini.ReadInteger(kFilenames, "Count", Defaults.RecentFiles.Count()));

  s.WrapMode = ReadEnum(Ini, kEditor, "Wrap", Defaults.WrapMode, opPrinter);
  s.MaxLineLength = Ini.ReadInteger(kEditor, "MaxLineLength", Defaults.MaxLineLength);
  // As the Line Wrap dialog checks it: a negative length would break after every character.
  if (s.MaxLineLength < 0) s.MaxLineLength = TKorvelSettings{}.MaxLineLength;
  s.SaveMode = ReadEnum(Ini, kEditor, "SaveOption", Defaults.SaveMode, smPrompt);

  s.PrintTop = ReadMeasure(Ini, kPrinter, "Top", Defaults.PrintTop);
  s.PrintBottom = ReadMeasure(Ini, kPrinter, "Bottom", Defaults.PrintBottom);
  s.PrintLeft = ReadMeasure(Ini, kPrinter, "Left", Defaults.PrintLeft);
  s.PrintRight = ReadMeasure(Ini, kPrinter, "Right", Defaults.PrintRight);
  s.PrintHeader = ReadMeasure(Ini, kPrinter, "Header", Defaults.PrintHeader);
  s.PrintFooter = ReadMeasure(Ini, kPrinter, "Footer", Defaults.PrintFooter);

  ReadCompressUtilities(Ini, s);

  s.Font = Ini.ReadFont(kEditor, "Font", Defaults.Font);
  // A missing Count means no tab stops, even when Defaults has some, because the list is cleared
  // and refilled from the file alone.
  const int tabCount = std::clamp(Ini.ReadInteger(kTabs, "Count", 0), 0, TLinesBuffer::MaxTabStops);
  s.MaxUndoLevels = Ini.ReadInteger(kEditor, "MaxUndo", Defaults.MaxUndoLevels);
  s.TabStops.clear();
  // A damaged stop becomes 0.0 but keeps its place, so the stops after it do not move up by one.
  for (int i = 0; i < tabCount; ++i) s.TabStops.push_back(ReadMeasure(Ini, kTabs, "Tab" + std::to_string(i + 1), 0.0));

  s.MailQuote = ReadUserText(Ini, kEditor, "Quote", Defaults.MailQuote);
  s.WPMode = Ini.ReadBool(kEditor, "WPMode", Defaults.WPMode);
  s.OpenDir = ReadText(Ini, kEditor, "Dir", Defaults.OpenDir);
  s.MergeDir = ReadText(Ini, kEditor, "MergeDir", Defaults.MergeDir);
  s.SaveDir = ReadText(Ini, kEditor, "SaveDir", Defaults.SaveDir);
  s.ShowLineBreaks = Ini.ReadBool(kEditor, "Breaks", Defaults.ShowLineBreaks);
  s.HorzTracking = Ini.ReadBool(kEditor, "Horz", Defaults.HorzTracking);
  s.VertTracking = Ini.ReadBool(kEditor, "Vert", Defaults.VertTracking);
  s.ShowPageBreaks = ReadEnum(Ini, kEditor, "PageBreak", Defaults.ShowPageBreaks, pbWYSIWYG);
  s.LineNumberMode = ReadEnum(Ini, kEditor, "LineNumMode", Defaults.LineNumberMode, lnPageRelative);
  s.BackupFiles = Ini.ReadBool(kEditor, "BackupMode", Defaults.BackupFiles);
  s.FileLocking = Ini.ReadBool(kEditor, "FileLocking", Defaults.FileLocking);
  s.LeftMargin = Ini.ReadInteger(kEditor, "LeftMargin", Defaults.LeftMargin);
  s.RightMargin = Ini.ReadInteger(kEditor, "RightMargin", Defaults.RightMargin);
  // StartupOption is a plain int without an enumeration, so its range 0 to 2 is tested here by
  // hand.
  const int startup = Ini.ReadInteger(kEditor, "StartUp", Defaults.StartupOption);
  s.StartupOption = startup >= 0 && startup <= 2 ? startup : Defaults.StartupOption;
  s.AutoScroll = Ini.ReadBool(kEditor, "AutoScroll", Defaults.AutoScroll);
  s.SelectAfterPaste = Ini.ReadBool(kEditor, "PasteSelect", Defaults.SelectAfterPaste);
  s.UseSaveDir = Ini.ReadBool(kEditor, "UseSaveDir", Defaults.UseSaveDir);
  s.BlockReplaceStr = ReadUserText(Ini, kEditor, "BlockReplaceStr", Defaults.BlockReplaceStr);
  s.DoubleClickMode = ReadEnum(Ini, kEditor, "DoubleClickMode", Defaults.DoubleClickMode, dcWordAndSpaces);
  s.TripleClickParagraph = Ini.ReadBool(kEditor, "TripleClick", Defaults.TripleClickParagraph);
  s.LayoutThreads = Ini.ReadInteger(kEditor, "LayoutThreads", Defaults.LayoutThreads);
  // Zero passes, as it is a meaningful choice and not a missing value.
  if (s.LayoutThreads < 0) s.LayoutThreads = Defaults.LayoutThreads;

  const int mailLength = Ini.ReadInteger(kMail, "LineLength", Defaults.MailLineLength);
  // A length of 0 is refused here, unlike for MaxLineLength, which accepts it.
  s.MailLineLength = mailLength >= 1 ? mailLength : Defaults.MailLineLength;
  s.MailDraftQuote = ReadUserText(Ini, kMail, "Quote", Defaults.MailDraftQuote);
  s.LeaveOutSignature = Ini.ReadBool(kMail, "LeaveOutSignature", Defaults.LeaveOutSignature);
  s.SaveFlowed = Ini.ReadBool(kMail, "Flowed", Defaults.SaveFlowed);
  s.CommonKeys = Ini.ReadBool(kEditor, "CommonKeys", Defaults.CommonKeys);
  return s;
}

namespace {

constexpr int MinWindowSize = 50;
constexpr int TitleBarHeight = 30;
constexpr int TitleBarGrip = 50;

// Whether the title bar of a window at Left, Top and Width Wide can be reached on Screen.
bool TitleBarOn(const TRect& Screen, long long Left, long long Top, long long Wide) {
  // On a screen from 0 to 1920, a window 600 wide at Left 1900 overlaps by 1920 - 1900 = 20
  // pixels, too few to grip; at Left 1870 the overlap is 50 and is enough. A window wholly beside
  // the screen gives a negative overlap.
  const long long overlap = std::min<long long>(Left + Wide, Screen.Right) - std::max<long long>(Left, Screen.Left);
  // The full height of the title bar must fit: with Bottom at 1080 the lowest accepted Top is
  // 1050. A window narrower than the grip needs only its whole width on the screen.
  return Top >= Screen.Top && Top + TitleBarHeight <= Screen.Bottom && overlap >= std::min<long long>(TitleBarGrip, Wide);
}

}  // namespace

// Settles the size first and the position second, because the test for a reachable title bar
// depends on the width. On one 1920 by 1080 screen at the origin, a 600 by 273 window stored at
// Left 5000 is out of reach; with default Left 0 and Top 30 it becomes the rectangle 0, 30, 600,
// 303.
TRect PlaceWindow(const TKorvelSettings& Settings, const TKorvelSettings& Defaults, const std::vector<TRect>& Screens) {
  int left = Settings.Left, top = Settings.Top, width = Settings.Width, height = Settings.Height;
  if (!Screens.empty()) {
    // The two maxima are taken separately, so width and height may be allowed by different
    // screens.
    int widest = 0, tallest = 0;
    for (const TRect& screen : Screens) {
      widest = std::max(widest, screen.Width());
      tallest = std::max(tallest, screen.Height());
    }
    if (width < MinWindowSize || width > widest) width = Defaults.Width;
    if (height < MinWindowSize || height > tallest) height = Defaults.Height;
    // One screen has to show enough of the title bar by itself; parts spread over two screens are
    // not added up.
    const bool reachable = std::any_of(Screens.begin(), Screens.end(),
                                       [&](const TRect& screen) { return TitleBarOn(screen, left, top, width); });
    if (!reachable) {
      // Both coordinates are replaced together, even when only one was out of range, and are
      // offset by the first screen's corner, which need not be at 0, 0.
      left = Screens.front().Left + Defaults.Left;
      top = Screens.front().Top + Defaults.Top;
    }
  }
  // The right and bottom edges are summed as long long and capped at INT_MAX. This matters above
  // all when no screen is known and the stored values come through untested.
  return TRect{left, top, static_cast<int>(std::min<long long>(INT_MAX, 0LL + left + width)),
               static_cast<int>(std::min<long long>(INT_MAX, 0LL + top + height))};
}

void SaveSettings(const TKorvelSettings& S, TKVIniFile& Ini) {
  Ini.WriteInteger(kEditor, "State", S.WindowState);
  // For other states the geometry keys already in Ini are left as they are, and LoadSettings does
  // not read them while such a state is stored.
  if (S.WindowState == wsNormal) {
    Ini.WriteInteger(kEditor, "Top", S.Top);
    Ini.WriteInteger(kEditor, "Left", S.Left);
    Ini.WriteInteger(kEditor, "Height", S.Height);
    Ini.WriteInteger(kEditor, "Width", S.Width);
  }
  // Empty slots are written as well, so a shorter list overwrites the paths an earlier, longer one
  // left behind.
  for (int k = 0; k < TRecentFiles::MaxCount; ++k) {
    Ini.WriteString(kFilenames, "Filename" + std::to_string(k + 1), S.RecentFiles.File(k));
  }
  Ini.WriteInteger(kFilenames, "Count", S.RecentFiles.Count());
  Ini.WriteInteger(kEditor, "Wrap", S.WrapMode);
  Ini.WriteInteger(kEditor, "MaxLineLength", S.MaxLineLength);
  Ini.WriteInteger(kEditor, "SaveOption", S.SaveMode);
  Ini.WriteFloat(kPrinter, "Top", S.PrintTop);
  Ini.WriteFloat(kPrinter, "Bottom", S.PrintBottom);
  Ini.WriteFloat(kPrinter, "Left", S.PrintLeft);
  Ini.WriteFloat(kPrinter, "Right", S.PrintRight);
  Ini.WriteFloat(kPrinter, "Header", S.PrintHeader);
  Ini.WriteFloat(kPrinter, "Footer", S.PrintFooter);
  Ini.WriteFont(kEditor, "Font", S.Font);
  Ini.WriteInteger(kEditor, "MaxUndo", S.MaxUndoLevels);

  // Without the erase, a list shrunk from three entries to two would leave Name3 behind. Since
  // Terminal is written only when set, an old Terminal1=1 would also stick to whichever utility
  // now comes first.
  Ini.EraseSection(kCompress);
  Ini.WriteInteger(kCompress, "Default", S.DefaultCompressor);
  // In the list's own sorted order, the one Default counts in, so that the file reads as the dialog.
  const std::vector<TCompressUtilityEntry> utilities = EntriesOf(UtilityListOf(S.CompressUtilities));
  Ini.WriteInteger(kCompress, "Count", static_cast<int>(utilities.size()));
  for (size_t i = 0; i < utilities.size(); ++i) {
    const std::string number = std::to_string(i + 1);
    Ini.WriteString(kCompress, "Name" + number, utilities[i].Name);
    Ini.WriteString(kCompress, "Ext" + number, utilities[i].Extension);
    Ini.WriteString(kCompress, "CommandLine" + number, utilities[i].CommandLine);
    // Written only when set, so that the section of a file without such utilities reads as before.
    if (utilities[i].Terminal) Ini.WriteBool(kCompress, "Terminal" + number, true);
  }
  // Erased for the same reason: a shorter list would otherwise leave its old higher TabN keys in
  // the file.
  Ini.EraseSection(kTabs);
  Ini.WriteInteger(kTabs, "Count", static_cast<int>(S.TabStops.size()));
  // The file keeps two decimals, so a stop of 1.234 inches comes back as 1.23.
  for (size_t i = 0; i < S.TabStops.size(); ++i) Ini.WriteFloat(kTabs, "Tab" + std::to_string(i + 1), S.TabStops[i]);

  Ini.WriteString(kEditor, "Quote", S.MailQuote);
  Ini.WriteBool(kEditor, "WPMode", S.WPMode);
  Ini.WriteString(kEditor, "Dir", S.OpenDir);
  Ini.WriteString(kEditor, "MergeDir", S.MergeDir);
  Ini.WriteString(kEditor, "SaveDir", S.SaveDir);
  Ini.WriteBool(kEditor, "Breaks", S.ShowLineBreaks);
  Ini.WriteBool(kEditor, "Horz", S.HorzTracking);
  Ini.WriteBool(kEditor, "Vert", S.VertTracking);
  Ini.WriteInteger(kEditor, "PageBreak", S.ShowPageBreaks);
  Ini.WriteInteger(kEditor, "LineNumMode", S.LineNumberMode);
  Ini.WriteBool(kEditor, "BackupMode", S.BackupFiles);
  Ini.WriteBool(kEditor, "FileLocking", S.FileLocking);
  Ini.WriteInteger(kEditor, "LeftMargin", S.LeftMargin);
  Ini.WriteInteger(kEditor, "RightMargin", S.RightMargin);
  Ini.WriteInteger(kEditor, "StartUp", S.StartupOption);
  Ini.WriteBool(kEditor, "AutoScroll", S.AutoScroll);
  Ini.WriteBool(kEditor, "PasteSelect", S.SelectAfterPaste);
  Ini.WriteBool(kEditor, "UseSaveDir", S.UseSaveDir);
  Ini.WriteString(kEditor, "BlockReplaceStr", S.BlockReplaceStr);
  Ini.WriteInteger(kEditor, "DoubleClickMode", S.DoubleClickMode);
  Ini.WriteBool(kEditor, "TripleClick", S.TripleClickParagraph);
  Ini.WriteInteger(kEditor, "LayoutThreads", S.LayoutThreads);

  Ini.WriteInteger(kMail, "LineLength", S.MailLineLength);
  // The same key name as the editor's quote; only the section keeps the two apart.
  Ini.WriteString(kMail, "Quote", S.MailDraftQuote);
  Ini.WriteBool(kMail, "LeaveOutSignature", S.LeaveOutSignature);
  Ini.WriteBool(kMail, "Flowed", S.SaveFlowed);
  Ini.WriteBool(kEditor, "CommonKeys", S.CommonKeys);
}

// Print margin indexes of the viewer.
enum { pmLeft = 1, pmRight, pmTop, pmBottom, pmHeader, pmFooter };

void ApplySettings(const TKorvelSettings& S, TFileEditor& Editor) {
  Editor.SetWrapMode(S.WrapMode);
  Editor.SetMaxLineLength(S.MaxLineLength);
  Editor.SaveMode = S.SaveMode;
  Editor.SetPrintMargin(pmTop, S.PrintTop);
  Editor.SetPrintMargin(pmBottom, S.PrintBottom);
  Editor.SetPrintMargin(pmLeft, S.PrintLeft);
  Editor.SetPrintMargin(pmRight, S.PrintRight);
  Editor.SetPrintMargin(pmHeader, S.PrintHeader);
  Editor.SetPrintMargin(pmFooter, S.PrintFooter);
  Editor.Font().Assign(S.Font);
  // LoadSettings already limits the stops, but the struct's vector can be filled by other code, so
  // the limit is applied again.
  const int tabs = std::min<int>(static_cast<int>(S.TabStops.size()), TLinesBuffer::MaxTabStops);
  // The count has to be set before the stops, as the loop below runs to the number the editor
  // reports.
  Editor.SetTabCount(tabs);
  Editor.SetMaxUndoLevels(S.MaxUndoLevels);
  for (int i = 0; i < Editor.GetTabCount(); ++i) Editor.SetTabStop(i, S.TabStops[static_cast<size_t>(i)]);
  Editor.WPMode = S.WPMode;
  Editor.SetShowLineBreaks(S.ShowLineBreaks);
  Editor.HorzScrollBar().Tracking = S.HorzTracking;
  Editor.VertScrollBar().Tracking = S.VertTracking;
  Editor.SetShowPageBreaks(S.ShowPageBreaks);
  Editor.SetLineNumberMode(S.LineNumberMode);
  Editor.BackupFiles = S.BackupFiles;
  Editor.FileLocking = S.FileLocking;
  Editor.SetLeftMargin(S.LeftMargin);
  Editor.SetRightMargin(S.RightMargin);
  Editor.AutoScroll = S.AutoScroll;
  Editor.SelectAfterPaste = S.SelectAfterPaste;
  Editor.DoubleClickMode = S.DoubleClickMode;
  Editor.TripleClickParagraph = S.TripleClickParagraph;
  Editor.SetLayoutThreads(S.LayoutThreads);
  ApplyKeySet(Editor, S.CommonKeys);
}

// The reverse of ApplySettings, except for the key set: CommonKeys is not read back, so S keeps
// the choice it holds.
void CaptureSettings(TFileEditor& Editor, TKorvelSettings& S) {
  S.WrapMode = Editor.GetWrapMode();
  S.MaxLineLength = Editor.GetMaxLineLength();
  S.SaveMode = Editor.SaveMode;
  S.PrintTop = Editor.GetPrintMargin(pmTop);
  S.PrintBottom = Editor.GetPrintMargin(pmBottom);
  S.PrintLeft = Editor.GetPrintMargin(pmLeft);
  S.PrintRight = Editor.GetPrintMargin(pmRight);
  S.PrintHeader = Editor.GetPrintMargin(pmHeader);
  S.PrintFooter = Editor.GetPrintMargin(pmFooter);
  // S.Font takes over the editor's resolution as well as its font, while ApplySettings hands over
  // the font by Assign alone.
  S.Font.SetPixelsPerInch(Editor.Font().GetPixelsPerInch());
  S.Font.Assign(Editor.Font());
  S.MaxUndoLevels = Editor.GetMaxUndoLevels();
  // Cleared first, since the loop appends; a second capture into the same struct would otherwise
  // double the list.
  S.TabStops.clear();
  for (int i = 0; i < Editor.GetTabCount(); ++i) S.TabStops.push_back(Editor.GetTabStop(i));
  S.WPMode = Editor.WPMode;
  S.ShowLineBreaks = Editor.GetShowLineBreaks();
  S.HorzTracking = Editor.HorzScrollBar().Tracking;
  S.VertTracking = Editor.VertScrollBar().Tracking;
  S.ShowPageBreaks = Editor.GetShowPageBreaks();
  S.LineNumberMode = Editor.GetLineNumberMode();
  S.BackupFiles = Editor.BackupFiles;
  S.FileLocking = Editor.FileLocking;
  S.LeftMargin = Editor.GetLeftMargin();
  S.RightMargin = Editor.GetRightMargin();
  S.AutoScroll = Editor.AutoScroll;
  S.SelectAfterPaste = Editor.SelectAfterPaste;
  S.DoubleClickMode = Editor.DoubleClickMode;
  S.TripleClickParagraph = Editor.TripleClickParagraph;
  S.LayoutThreads = Editor.GetLayoutThreads();
}
