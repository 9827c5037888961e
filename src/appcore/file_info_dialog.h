#pragma once
// What the File Information dialog ("File Information") shows and changes: the file's name, its time
// stamp and size on disk, the text's size now, and the DOS attributes the editor applies when it saves.
#include <ctime>
#include <string>

#include "platform/types.h"

class TFileEditor;

struct TFileInfoFields {
  std::string FileName;       // "<Untitled>" without a name
  std::string LastModified;   // "ddd, dd mmmm yyyy hh:mm:ss", or "<not saved>"
  std::string LastSavedSize;  // "N bytes" with thousands separators, or "<not saved>"
  std::string CurrentSize;
  bool ReadOnly = false;
  bool Hidden = false;
  bool SystemFile = false;
  bool Archived = false;
};

class TFileInfoLogic {
 public:
  // The fields for Editor. A named file that is no longer on disk raises EFOpenError "Cannot access
  // NAME" (the dialog is not shown).
  static TFileInfoFields Fill(TFileEditor& Editor);
  // Confirmed: FileAttributes := the checked boxes (read-only 1, hidden 2, system 4, archive 32).
  static void Apply(const TFileInfoFields& Fields, TFileEditor& Editor);

  // Bytes as "N bytes", N grouped by three with the locale's thousands separator (',' when it has none).
  static std::string FormatBytes(Longint Bytes);
  // Time as "ddd, dd mmmm yyyy hh:mm:ss" (local time, the locale's day and month names).
  static std::string FormatTimeStamp(std::time_t Time);
};
