#pragma once
// TIniFile: a profile file ("[Section]" lines and "Key=Value" lines) held in memory. The constructor
// reads the file once; reads answer from memory, writes change memory only, and UpdateFile puts the
// whole file in place at once: it is written under a temporary name beside it and renamed onto it, so
// a failed write keeps the previous file whole.
//
// Format as read: lines end with LF, CR LF or CR; section and key names are matched without regard to
// ASCII letter case; blanks and tabs around names and values are dropped; the first of two equal keys
// in a section wins, as does the first of two equal sections. A value in double quotes is read without
// them; WriteString quotes a value that starts or ends with a blank or is itself quoted, so that every
// value reads back as written (a mail quote prefix "> " keeps its blank). Lines that are neither (comments, blank
// lines, damage) are kept where they stand and written back unchanged. Any bytes are accepted: a damaged
// file reads as whatever keys can be found in it.
//
// A UTF-8 byte-order mark at the file's start is skipped. A file that is missing, unreadable or not a
// regular file (a directory, a FIFO, a device: opened without waiting) reads as empty; only the first
// MaxReadSize bytes of a larger file are read. A file that exists but was not read whole is never
// written back (UpdateFile raises instead), so that what could not be read is not lost.
#include <string>
#include <unordered_map>
#include <vector>

#include "platform/exceptions.h"
#include "platform/safe_save.h"

class TIniFile {
 public:
  static constexpr size_t MaxReadSize = 16u << 20;

  // Reads FileName (see above); never raises for a file it cannot read. UpdateFile's steps go through
  // FileSystem, which must outlive the object.
  explicit TIniFile(std::string FileName, TSafeSaveFileSystem& FileSystem = PosixFileSystem());
  virtual ~TIniFile() = default;

  const std::string& FileName() const { return FFileName; }
  // False when the file exists but was not read whole (UpdateFile then refuses).
  bool ReadWhole() const { return FUnreadReason.empty(); }

  // The value of the key (without the blanks around it, and without one pair of double quotes around
  // it), or Default when the key is missing.
  std::string ReadString(const std::string& Section, const std::string& Key, const std::string& Default) const;
  // Replaces the value of the key, or adds the key at the end of its section (a missing section is added
  // at the end of the file). Line breaks in Value would make other keys of it; they are written as blanks.
  void WriteString(const std::string& Section, const std::string& Key, const std::string& Value);
  // Decimal, or hexadecimal after "0x" or "$", with an optional sign; Default when the key is missing or
  // its value is no number or does not fit an int.
  int ReadInteger(const std::string& Section, const std::string& Key, int Default) const;
  void WriteInteger(const std::string& Section, const std::string& Key, int Value);
  // An integer, true when not 0; Default when missing or no number. Written as 0 or 1.
  bool ReadBool(const std::string& Section, const std::string& Key, bool Default) const;
  void WriteBool(const std::string& Section, const std::string& Key, bool Value);

  // The section names in file order (each once).
  std::vector<std::string> ReadSections() const;
  bool SectionExists(const std::string& Section) const;
  bool ValueExists(const std::string& Section, const std::string& Key) const;
  // The keys of Section in file order (each once).
  std::vector<std::string> ReadSection(const std::string& Section) const;
  // Removes the section with its header, its keys and the other lines under it.
  void EraseSection(const std::string& Section);
  void DeleteKey(const std::string& Section, const std::string& Key);

  // Writes the file as it stands in memory (creating its directory, mode 0700, when missing). A failure
  // leaves the previous file untouched and raises EWriteError "Unable to write to NAME", followed on a
  // second line by the system's reason; so does a file that was not read whole ("It could not be read
  // whole (REASON), so it is left as it was."), which is not written at all.
  void UpdateFile();

  // The integer reading of ReadInteger: false (Value unchanged) when Text is no number that fits an int.
  static bool ParseInteger(const std::string& Text, int& Value);

 private:
  struct TLine {
    std::string Key;   // empty for a line that is no key
    std::string Text;  // the value of a key; the whole line otherwise
    bool IsKey = false;
  };
  struct TSection {
    std::string Name;
    std::vector<TLine> Lines;
    // Lower-cased key -> index of its first line, built on the first look-up after the lines moved, so
    // that a section of a million keys is not searched from the top for each one.
    mutable std::unordered_map<std::string, size_t> Index;
    mutable bool IndexValid = false;
  };

  void Parse(const std::string& Bytes);
  const TSection* FindSection(const std::string& Section) const;
  TSection* FindSection(const std::string& Section);
  static const TLine* FindKey(const TSection& Section, const std::string& Key);
  std::string Serialise() const;

  std::string FFileName;
  TSafeSaveFileSystem& FFileSystem;
  // Why the existing file was not read whole; empty when it was (or did not exist).
  std::string FUnreadReason;
  // Lines before the first section header.
  std::vector<TLine> FPreamble;
  std::vector<TSection> FSections;
  // Lower-cased name -> index of the first section of that name.
  mutable std::unordered_map<std::string, size_t> FSectionIndex;
  mutable bool FSectionIndexValid = false;
};
