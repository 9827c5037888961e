#pragma once
// The settings file korvel.ini: every key the program keeps, with the default a missing (or unreadable)
// key takes. LoadSettings reads them from a TKVIniFile, SaveSettings writes them back in the file's own
// order; ApplySettings and CaptureSettings move the editor's share between the struct and a TFileEditor.
// What the window keeps of its own (geometry, recent files, directories, print settings, the
// compression utilities, the start-up option) stays in the struct for the window to read and set.
//
// Sections and keys (in the order SaveSettings writes them):
//   [Editor]    State, Top, Left, Height, Width (the last four only for a normal window)
//   [Filenames] Filename1 .. Filename4 (always all four), Count
//   [Editor]    Wrap, MaxLineLength, SaveOption
//   [Printer]   Top, Bottom, Left, Right, Header, Footer (inches, "%.2f")
//   [Editor]    Font ("Name,Height,Size,Colour,Style"), MaxUndo
//   [Compress]  Default, Count, Name1 Ext1 CommandLine1 Terminal1 .. (the section is written anew, in the
//               utility list's sorted order, which Default counts in)
//   [Tabs]      Count, Tab1 .. (inches; the section is written anew)
//   [Editor]    Quote, WPMode, Dir, MergeDir, SaveDir, Breaks, Horz, Vert, PageBreak, LineNumMode,
//               BackupMode, FileLocking, LeftMargin, RightMargin, StartUp, AutoScroll, PasteSelect,
//               UseSaveDir, BlockReplaceStr, DoubleClickMode, TripleClick, LayoutThreads, CommonKeys
//   [Mail]      LineLength, Quote, LeaveOutSignature, Flowed
// Integers and booleans are decimal (booleans 0 or 1), enumerations their ordinals.
//
// Damage never stops the program: a key whose value is no number, an ordinal outside its enumeration,
// a length that is negative, not finite or beyond MaxMeasureInches, a damaged font entry, each takes its
// default; counts are clamped (recent files to 0 .. 4, tab stops to 0 .. 16, utilities to the keys the
// section really holds); no message is shown.
#include <array>
#include <string>
#include <vector>

#include "appcore/kv_ini_file.h"
#include "appcore/recent_files.h"
#include "platform/graphics.h"
#include "textstore/lines_buffer.h"
#include "view/lines_viewer.h"
#include "view/save_mode.h"
#include "view/text_viewer.h"

class TFileEditor;

// The main window's state as stored (0 normal, 1 minimised, 2 maximised).
enum TKorvelWindowState { wsNormal, wsMinimized, wsMaximized };

// One compression utility as stored: what the utilities list is built from.
struct TCompressUtilityEntry {
  std::string Name;
  std::string Extension;  // at most 3 characters (longer values are cut when read)
  std::string CommandLine;
  bool Terminal = false;  // run in a terminal window ("TerminalN=1")
  bool operator==(const TCompressUtilityEntry&) const = default;
};

// The utilities the program knows without a settings file.
std::vector<TCompressUtilityEntry> BuiltInCompressUtilities();

// Lengths on paper beyond this many inches are taken for damage (no paper is this large).
constexpr double MaxMeasureInches = 100.0;
// Whether Inches is a length the program accepts: finite, 0 .. MaxMeasureInches.
bool IsValidMeasure(double Inches);

// The 255-byte limit of the texts that are no paths (the quote prefix, the block replacement).
constexpr size_t MaxSettingsText = 255;
// The texts the user types for any text (the quote prefixes, the block replacement) are kept as UTF-8,
// so that they hold any character, and each text gets them in its own encoding. Text cut to at most
// MaxSettingsText bytes, never inside a character.
std::string LimitSettingsText(const std::string& Text);

struct TKorvelSettings {
  // ---- The main window
  int WindowState = wsNormal;
  int Top = 30;
  int Left = 0;
  int Height = 273;
  int Width = 600;
  TRecentFiles RecentFiles;
  std::string OpenDir;   // "Dir"
  std::string MergeDir;
  std::string SaveDir;
  bool UseSaveDir = false;
  int StartupOption = 1;  // 0 nothing, 1 the Open dialog, 2 the most recent file
  std::string BlockReplaceStr;
  // ---- Printing
  // Inches: top, bottom, left, right, header, footer.
  double PrintTop = 0.75;
  double PrintBottom = 1.0;
  double PrintLeft = 0.5;
  double PrintRight = 0.5;
  double PrintHeader = 0.25;
  double PrintFooter = 0.25;
  // ---- Compression utilities: plain entries in the stored order, and the index last used (-1: none).
  // The built-in two until a settings file names others; a stored entry with a known name replaces
  // that entry's extension and command line.
  std::vector<TCompressUtilityEntry> CompressUtilities = BuiltInCompressUtilities();
  int DefaultCompressor = -1;
  // ---- The editor
  TWrapModes WrapMode = opNone;
  int MaxLineLength = 76;
  TSaveMode SaveMode = smPrompt;
  TFont Font;
  int MaxUndoLevels = 10;
  std::vector<double> TabStops;  // inches, at most TLinesBuffer::MaxTabStops
  std::string MailQuote = ">";
  bool WPMode = true;
  bool ShowLineBreaks = true;
  bool HorzTracking = true;
  bool VertTracking = true;
  TPageBreakDisplayModes ShowPageBreaks = pbAlways;
  TLineNumberModes LineNumberMode = lnFileRelative;
  bool BackupFiles = true;
  bool FileLocking = true;
  int LeftMargin = 10;
  int RightMargin = 10;
  bool AutoScroll = true;
  bool SelectAfterPaste = true;
  TDoubleClickModes DoubleClickMode = dcWordAndSpaces;
  bool TripleClickParagraph = true;
  // Threads that lay out a large text ahead of the idle layout: 0 = one less than the processors,
  // 1 = none, at most 8 are used; a negative value takes the default.
  int LayoutThreads = 0;
  // The common editing keys of Linux desktops instead of the classic ones (appcore/key_sets.h).
  bool CommonKeys = false;
  // ---- Mail: what a mail program's draft gets instead of the editor's own line length and quote
  // (a line length below 1 is damage), and whether quoting a reply leaves out its signature.
  int MailLineLength = 72;
  std::string MailDraftQuote = "> ";
  bool LeaveOutSignature = true;
  // A draft's soft breaks are saved as flowed lines (the save-mode question's check box), and a draft
  // opened is shown with its flowed lines joined.
  bool SaveFlowed = false;
};

// $XDG_CONFIG_HOME/korvel/korvel.ini when XDG_CONFIG_HOME is an absolute path, else
// $HOME/.config/korvel/korvel.ini (HOME from the password database when unset).
std::string SettingsFilePath();

// Every key of the file, each missing or damaged one taking its value from Defaults (whose "current"
// values, the window state, the font, MaxUndo and the quote, the window fills in from itself).
TKorvelSettings LoadSettings(const TKVIniFile& Ini, const TKorvelSettings& Defaults);
// The same with the struct's own defaults.
TKorvelSettings LoadSettings(const TKVIniFile& Ini);
// Where a normal window with the stored Left, Top, Width and Height goes on Screens (their available
// areas, the first the primary; none known: the stored values stand). A size below 50 pixels or larger
// than every screen takes the size of Defaults; a position at which the window's title bar (its top 30
// pixels, at least 50 of them wide) lies on no screen takes Defaults' position on the first screen.
TRect PlaceWindow(const TKorvelSettings& Settings, const TKorvelSettings& Defaults, const std::vector<TRect>& Screens);

// Writes every key into Ini, in memory; the caller's Ini.UpdateFile() then puts the whole file in place
// (a failure raises EWriteError "Unable to write to NAME" and keeps the previous file whole). The window
// position and size are written only for a normal window.
void SaveSettings(const TKorvelSettings& Settings, TKVIniFile& Ini);

// The editor's share of Settings onto Editor, in the order the file lists them: wrap mode, line length,
// save mode, print margins, font, tab stops, undo levels, WPMode, line breaks, thumb tracking, page
// breaks, line numbers, backups, locking, screen margins, autoscroll, paste selection, double and triple
// click, the key set. (MailQuote belongs to the mail editor; the window applies it.) Apply once the editor's window
// has its size: the screen margins are clamped to its client width.
void ApplySettings(const TKorvelSettings& Settings, TFileEditor& Editor);
// The same properties read back from Editor into Settings; the rest of Settings is left alone.
void CaptureSettings(TFileEditor& Editor, TKorvelSettings& Settings);
