#pragma once
// The recovery journal of one edited file: its modified text as the pieces of the piece list (ranges of
// the opened file and the bytes the user put in), with the file's identity, so that after a crash or a
// kill the text can be put back onto the unchanged file. The journal holds the edits, not the file, so
// writing it costs as much as the edits are large, never the file's size.
//
// Journals live in JournalDirectory() ($XDG_STATE_HOME/korvel, by default ~/.local/state/korvel; made
// private to the user), one per file, named after the file's absolute name. A journal is written whole
// under a name of its own, flushed and renamed into place, so a kill at any moment leaves the previous
// journal or the new one. A journal set aside ("No" to the recovery question) keeps the name with
// ".aside" appended until the user recovers it.
//
// Format (text lines, then the pieces; numbers in decimal):
//   KORVEL-JOURNAL 1
//   file <length>:<absolute file name>
//   identity <device> <inode> <size> <modification time in ns>
//   written <seconds since the epoch>
//   caret <text offset>
//   pieces <count>
//   then per piece "f <start> <length>" (a range of the file) or "t <length>:" followed by the bytes
//   end
#include <string>
#include <vector>

#include "platform/file_identity.h"
#include "platform/types.h"
#include "textstore/edit_stream.h"

struct TJournalContent {
  std::string FileName;  // absolute
  TFileIdentity File;    // as opened: device, inode, size and modification time count
  Longint Written = 0;   // seconds since the epoch
  Longint Caret = 0;
  std::vector<TEditStream::TRestoredPiece> Pieces;
};

// $Variable/korvel, else $HOME/HomeRelative/korvel (a variable that is not absolute is ignored, as the
// XDG rules say); empty when neither is known.
std::string XdgUserDirectory(const char* Variable, const char* HomeRelative);
// Makes Directory and its parents, the new ones private to the user (mode 0700); 0 or the errno.
int MakePrivateDirectories(const std::string& Directory);

// $XDG_STATE_HOME/korvel or ~/.local/state/korvel (an XDG_STATE_HOME that is not absolute is ignored,
// as the XDG rules say); empty when neither is known.
std::string DefaultJournalDirectory();
// The journal of the file AbsoluteName in Directory.
std::string JournalPathFor(const std::string& Directory, const std::string& AbsoluteName);
// The name a journal set aside has.
inline std::string AsidePathOf(const std::string& JournalPath) {
  return JournalPath + ".aside";
}

// Writes Content as the journal Path (creating the directory, mode 0700): whole, flushed, renamed into
// place. Raises EWriteError naming the journal when any step fails; the previous journal then stays.
void WriteJournal(const std::string& Path, const TJournalContent& Content);
// Reads the journal Path; false when there is none or it is damaged (Content unspecified then).
bool ReadJournal(const std::string& Path, TJournalContent& Content);
// Whether the journal's file is still the one it was written over: same device, inode, size and
// modification time.
bool JournalFits(const TJournalContent& Content, const TFileIdentity& File);
// "3 Jan 2027 16:20:05" in the user's short date and long time formats.
std::string JournalDate(const TJournalContent& Content);
