#pragma once
// Finds the uuencoded files in a text store, from a position to the end of the text, writes each to
// a file and checks the checksum lines when present. Lines are the store's text lines (ending at LF,
// CR LF or a form feed), however a window wraps them, read without measuring. Only the first 255
// characters of a line are looked at, but a begin line is read whole (up to 4096 characters).
//
// Accepted format (several files may follow one another):
//   begin <mode> <name>          mode of digits only (may be empty); the name is the rest of the line
//                                without trailing blanks and CRs, reduced to a plain file name
//   <data lines>                 see TUUBase; other lines in between are skipped and counted as damage
//   `                            the empty data line (a data line of 0 bytes)
//   end
//   sum -r/size <sum>/<size> ... the section checksum: of the lines from "begin" to "end", each + LF
//   sum -r/size <sum>/<size> ... the file checksum: of the decoded bytes
//
// What is reported: a file is clean (ueNone) only when every data line was decoded in full and the end
// line was found, or when its file checksum line matched. Otherwise a short or undecodable data line
// gives ueDamaged, a missing end line ueIncomplete (the file is still kept), and checksum lines that
// do not match ueSectionSum or ueFileSum (see TUUErrors for which wins).
//
// Where files go: the name from the begin line is reduced with PlainFileName (a name that reduces to
// nothing is not decoded but reported through OnEndDecode with ueNoFileName, the name as written and
// the state udSearching), made storable in OutputDirectory with StorableFileName (control bytes '_',
// shortened to the directory's name length before its extension) and offered to OnStartDecode. A
// plain name is created in OutputDirectory; only a name that the handler hands back with a directory
// (the user's own choice) is created elsewhere, an absolute one as given, a relative one below
// OutputDirectory. A file is written under a temporary
// name and takes its own name when its part of the text ends; a cancelled or failed decode removes it
// and leaves an existing file of that name untouched.
#include <functional>
#include <memory>
#include <string>
#include <string_view>

#include "textstore/text_buffer.h"
#include "uucodec/uu_base.h"
#include "uucodec/uu_errors.h"

// Decoder states; the callers map the final ones to their messages by these values.
enum TUdStates {
  udSearching = 0,   // no file started: looking for a begin line
  udDecoding = 1,    // a begin line accepted or a data line decoded
  udGap = 2,         // an undecodable, unrecognised line inside a body
  udSumInBody = 3,   // a "sum " line before the end line
  udEnd = 4,         // the end line was read
  udSectionSum = 5,  // the first "sum " line after the end line
  udCancelled = 6,   // the progress event cancelled the decode
  udComplete = 7,    // the second "sum " line after the end line
};

class TUUDecoder;

// A begin line was found. FileName (in-out) is the plain name from the text; the handler may change it
// (a name with a directory is kept whole, its last part made storable as the text's own name is) or
// set Cancel to skip this file.
using TUUDecodeEvent = std::function<void(TUUDecoder& Sender, std::string& FileName, bool& Cancel)>;
// A file's decoding ended, in State, with the checksum result Error.
using TUUEndDecodeEvent =
    std::function<void(TUUDecoder& Sender, TUdStates State, TUUErrors Error, const std::string& FileName)>;

class TUUOutputFile;

class TUUDecoder : public TUUBase {
 public:
  // Characters of a name that cannot be decoded that its report shows.
  static constexpr std::size_t MaxFileNameLength = 255;
  // Characters of a line that are looked at, and of a begin line.
  static constexpr std::size_t MaxLineChars = 255;
  static constexpr std::size_t MaxBeginLineChars = 4096;
  // Bytes of a file name where the file system does not say.
  static constexpr std::size_t DefaultNameLimit = 255;

  TUUDecoder();
  ~TUUDecoder() override;

  TUUDecodeEvent OnStartDecode;
  // Fired for every file started: when the next begin line arrives and when Decode ends, also for a
  // cancelled decode (State udCancelled). The file is already in place (or removed) when it fires.
  // Also fired, with udSearching and ueNoFileName, for a begin line that names no file.
  TUUEndDecodeEvent OnEndDecode;
  // After each line; Done counts the text bytes read since StartPos (line ends included).
  TProgressEvent OnBlockDecode;

  // Directory in which decoded files are created; "." is the working directory.
  std::string OutputDirectory = ".";

  // Decodes every file found from StartPos to the end of Source's text. Store and file errors
  // propagate after the file being written has been removed; checksum mismatches are not errors but
  // reported through OnEndDecode.
  void Decode(TTextBuffer& Source, Longint StartPos);

  // State reached and checksum result of the current (or last) file; the name of that file.
  TUdStates State() const { return FState; }
  TUUErrors Error() const { return FError; }
  // Data lines of the current (or last) file that were short or could not be decoded.
  Longint DamagedLines() const { return FDamagedLines; }
  const std::string& FileName() const { return FFileName; }
  // The path the current file is written to (OutputDirectory applied); empty when no file is open.
  std::string OutputPath() const;

  // Removes leading blanks from S, then returns the characters up to the next blank and removes them
  // and that blank from S (the whole rest when there is no blank).
  static std::string_view GetWord(std::string_view& S);

 private:
  TUdStates HandleLine(std::string_view Line);
  TUdStates ProcessBegin(std::string_view Line);
  TUdStates ProcessBodyLine(std::string_view Line);
  TUdStates ProcessAfterEnd(std::string_view Line);
  TUdStates ProcessAfterSectionSum(std::string_view Line);
  // True when the third word of Line equals Sum's text.
  static bool SumMatches(std::string_view Line, const TSumCheck& Sum);
  // Gives a finished file the error its lines and its end line call for (see TUUErrors).
  void SettleError();
  std::string ResolvePath(const std::string& Name) const;
  // The longest file name in bytes that Directory takes.
  static std::size_t NameLimit(const std::string& Directory);
  // Name as the start handler left it, its last part made storable where it will be created.
  std::string StorableName(const std::string& Name) const;
  void CommitFile();
  void DiscardFile() noexcept;

  std::string FFileName;
  std::unique_ptr<TUUOutputFile> FOutput;
  TUdStates FState = udSearching;
  TUUErrors FError = ueNone;
  Longint FDamagedLines = 0;
  bool FEndSeen = false;
};
