#pragma once
// What the Preferences dialog ("Preferences") shows, checks and changes: editor properties, and the
// window's quote prefix, start-up option and save-directory choice (kept in TKorvelSettings; the window
// hands the quote on to the mail editor).
#include <string>

#include "appcore/korvel_settings.h"

class TFileEditor;

struct TPreferencesFields {
  std::string MailQuote;
  std::string MaxUndoLevels;  // "%d"
  bool ShowLineBreaks = false;
  bool HorzTracking = false;
  bool VertTracking = false;
  TPageBreakDisplayModes SoftPageBreaks = pbAlways;
  TLineNumberModes LineNumbers = lnFileRelative;
  bool BackupFiles = false;
  bool FileLocking = false;
  int StartupOption = 0;
  bool AutoScroll = false;
  bool SelectAfterPaste = false;
  bool UseSaveDir = false;
  bool ExtendedDoubleClick = false;  // dcWordAndSpaces
  bool TripleClickParagraph = false;
  bool LeaveOutSignature = false;  // the window's: Paste Quote leaves out a reply's signature
  bool CommonKeys = false;  // "Use common editing keys"
};

extern const char* const EnteredNumberMessage;  // "Error in entered number"

class TPreferencesLogic {
 public:
  static TPreferencesFields Fill(TFileEditor& Editor, const TKorvelSettings& Window);
  // Closing with any result but Cancel: false, after "Error in entered number" (error, OK), when the
  // undo levels are no integer of at least 0 (the form focuses that field and stays open).
  static bool Check(const TPreferencesFields& Fields);
  // Confirmed (after Check passed): every value back, in the order of the fields; the quote prefix is
  // cut to 255 characters.
  static void Apply(const TPreferencesFields& Fields, TFileEditor& Editor, TKorvelSettings& Window);
};
