/*
 * Holds an INI file in memory as an ordered list of sections and lines, comments and blank lines
 * included, so that saving keeps what it does not understand. The constructor reads and parses the
 * file; reads and writes then go through FindSection and FindKey, which look names up in indexes
 * built on first use. Code that adds, removes or moves sections or keys must therefore drop or
 * amend the matching index. Changes stay in memory until UpdateFile turns them into text and
 * replaces the file.
 */
#include "platform/ini_file.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <algorithm>
#include <cerrno>
#include <charconv>
#include <climits>
#include <cstring>
#include <string_view>

#include "platform/file_stream.h"
#include "platform/replacing_file.h"

namespace {

bool IsBlank(char c) { return c == ' ' || c == '\t'; }

std::string Trim(const std::string& Text) {
  size_t first = 0;
  size_t last = Text.size();
  while (first < last && IsBlank(Text[first])) ++first;
  while (last > first && IsBlank(Text[last - 1])) --last;
  return Text.substr(first, last - first);
}

// Only A to Z are folded, whatever the locale; the bytes of other UTF-8 letters are left alone, so
// those must match exactly.
char LowerAscii(char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; }

// Must fold case just as LowerKey does: EraseSection and DeleteKey compare with this while the
// lookups use LowerKey, and both have to mean the same names.
bool SameName(const std::string& A, const std::string& B) {
  if (A.size() != B.size()) return false;
  for (size_t i = 0; i < A.size(); ++i) {
    if (LowerAscii(A[i]) != LowerAscii(B[i])) return false;
  }
  return true;
}

std::string LowerKey(const std::string& Key) {
  std::string lower = Key;
  for (char& c : lower) c = LowerAscii(c);
  return lower;
}

// A name or value that holds a line break would split into lines of its own when written back.
std::string OneLine(std::string Text) {
  for (char& c : Text) {
    if (c == '\n' || c == '\r') c = ' ';
  }
  return Text;
}

// The file's bytes, at most Limit of them; empty when it cannot be read or is no regular file. Opened
// without waiting, so that a FIFO standing in the file's place cannot hang the program. Unread is set
// to the reason when the file exists but was not read whole, else cleared.
std::string ReadLimited(const std::string& FileName, size_t Limit, std::string& Unread) {
  Unread.clear();
  const int fd = ::open(FileName.c_str(), O_RDONLY | O_NONBLOCK | O_CLOEXEC | O_NOCTTY);
  if (fd < 0) {
    // A missing file is no failure: Unread stays clear, so that UpdateFile may create the file.
    if (errno != ENOENT) Unread = std::strerror(errno);
    return {};
  }
  std::string bytes;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    Unread = "it is not a regular file";
    ::close(fd);
    return {};
  }
  char buffer[65536];
  for (;;) {
    // Up to one byte more than Limit is asked for in total, which tells a file of exactly Limit
    // bytes from a longer one. Here bytes holds at most Limit, so want is at least 1 and a result
    // of 0 can only mean the end of the file.
    const size_t want = std::min(sizeof buffer, Limit + 1 - bytes.size());
    const ssize_t n = ::read(fd, buffer, want);
    if (n < 0 && errno == EINTR) continue;
    // The bytes read before the failure are still returned; Unread marks them as incomplete.
    if (n < 0) Unread = std::strerror(errno);
    if (n <= 0) break;
    bytes.append(buffer, static_cast<size_t>(n));
    if (bytes.size() > Limit) {
      bytes.resize(Limit);
      Unread = "it is larger than " + std::to_string(Limit >> 20) + " MiB";
      break;
    }
  }
  ::close(fd);
  return bytes;
}

// The bytes without a UTF-8 byte-order mark at their start.
std::string_view WithoutByteOrderMark(std::string_view Bytes) {
  constexpr std::string_view mark = "\xEF\xBB\xBF";
  // Left in place, the mark would stand before the '[' of a header on the first line, and Parse
  // would not see a header there.
  if (Bytes.substr(0, mark.size()) == mark) Bytes.remove_prefix(mark.size());
  return Bytes;
}

// Creates the directories of Path that are missing; 0 or the errno of the first that could not be made.
int MakeDirectories(const std::string& Path) {
  if (Path.empty() || Path == "/" || Path == ".") return 0;
  struct stat st {};
  if (::stat(Path.c_str(), &st) == 0) return S_ISDIR(st.st_mode) ? 0 : ENOTDIR;
  // Parents come first, since mkdir makes one level only.
  if (const int error = MakeDirectories(DirectoryOf(Path)); error != 0) return error;
  // EEXIST means that the name appeared after the stat above, for instance made by another
  // process.
  if (::mkdir(Path.c_str(), 0700) != 0 && errno != EEXIST) return errno;
  return 0;
}

}  // namespace

// A file that is missing or cannot be read whole raises nothing here: the object starts with what
// was read, and the reason is kept for UpdateFile.
TIniFile::TIniFile(std::string FileName, TSafeSaveFileSystem& FileSystem)
    : FFileName(std::move(FileName)), FFileSystem(FileSystem) {
  const std::string bytes = ReadLimited(FFileName, MaxReadSize, FUnreadReason);
  Parse(std::string(WithoutByteOrderMark(bytes)));
}

// Lines ahead of the first header go to FPreamble, which lookups do not search but Serialise
// writes back.
void TIniFile::Parse(const std::string& Bytes) {
  std::vector<TLine>* lines = &FPreamble;
  size_t pos = 0;
  while (pos < Bytes.size()) {
    size_t end = Bytes.find_first_of("\r\n", pos);
    if (end == std::string::npos) end = Bytes.size();
    const std::string raw = Bytes.substr(pos, end - pos);
    // A CR LF pair counts as one line end: in "a=1\r\nb=2" the first line ends at 3 and the next
    // starts at 5. A last line without a line end puts pos past the size, which ends the loop.
    pos = end + (Bytes.compare(end, 2, "\r\n") == 0 ? 2 : 1);

    const std::string line = Trim(raw);
    if (line.size() >= 2 && line.front() == '[') {
      const size_t close = line.find(']');
      if (close != std::string::npos) {
        // "[ Main ]" has its ']' at 7, so the six characters from 1 are trimmed to "Main". A
        // repeated name opens another section; lookups find the first one.
        FSections.emplace_back().Name = Trim(line.substr(1, close - 1));
        lines = &FSections.back().Lines;
        continue;
      }
    }
    const size_t equals = line.find('=');
    // The first '=' parts key from value, so "path=a=b" is key "path" with text "a=b". Quotes stay
    // in the text and are taken off by ReadString.
    if (equals != std::string::npos && line.front() != ';') {
      lines->push_back(TLine{Trim(line.substr(0, equals)), Trim(line.substr(equals + 1)), true});
    } else {
      // Kept untrimmed, so that a comment's indentation survives a save.
      lines->push_back(TLine{{}, raw, false});
    }
  }
}

// Even a const lookup may rebuild the index. The index holds positions, and the pointer returned
// must not be used after sections are added or erased.
const TIniFile::TSection* TIniFile::FindSection(const std::string& Section) const {
  if (!FSectionIndexValid) {
    FSectionIndex.clear();
    // emplace leaves an existing entry alone, so of several sections with the same name the first
    // is found.
    for (size_t i = 0; i < FSections.size(); ++i) FSectionIndex.emplace(LowerKey(FSections[i].Name), i);
    FSectionIndexValid = true;
  }
  const auto found = FSectionIndex.find(LowerKey(Section));
  return found != FSectionIndex.end() ? &FSections[found->second] : nullptr;
}

TIniFile::TSection* TIniFile::FindSection(const std::string& Section) {
  return const_cast<TSection*>(static_cast<const TIniFile*>(this)->FindSection(Section));
}


// Works like FindSection with an index per section: the first of equal keys wins, and lines that
// are no keys are not entered.
const TIniFile::TLine* TIniFile::FindKey(const TSection& Section, const std::string& Key) {
  if (!Section.IndexValid) {
    Section.Index.clear();
    for (size_t i = 0; i < Section.Lines.size(); ++i) {
      if (Section.Lines[i].IsKey) Section.Index.emplace(LowerKey(Section.Lines[i].Key), i);
    }
    Section.IndexValid = true;
  }
  const auto found = Section.Index.find(LowerKey(Key));
  return found != Section.Index.end() ? &Section.Lines[found->second] : nullptr;
}

std::string TIniFile::ReadString(const std::string& Section, const std::string& Key,
                                 const std::string& Default) const {
  const TSection* section = FindSection(Section);
  if (section == nullptr) return Default;
  const TLine* line = FindKey(*section, Key);
  if (line == nullptr) return Default;
  const std::string& text = line->Text;
  // Takes off one pair of quotes, the counterpart of the pair that WriteString adds.
  if (text.size() >= 2 && text.front() == '"' && text.back() == '"') return text.substr(1, text.size() - 2);
  return text;
}

void TIniFile::WriteString(const std::string& Section, const std::string& Key, const std::string& Value) {
  TSection* section = FindSection(Section);
  if (section == nullptr) {
    FSections.emplace_back().Name = OneLine(Trim(Section));
    // The new section is not in the index yet; without this the next lookup would miss it and a
    // second write would add it again.
    FSectionIndexValid = false;
    section = &FSections.back();
  }
  // Line breaks are replaced before the test for blanks: "a\n" becomes "a " and then needs quotes
  // to keep its last space.
  std::string value = OneLine(Value);
  const bool quoted = value.size() >= 2 && value.front() == '"' && value.back() == '"';
  // Parse trims values and ReadString strips a pair of quotes, so a value with outer blanks, or
  // with quotes of its own, gets an extra pair to come back unchanged.
  if (!value.empty() && (IsBlank(value.front()) || IsBlank(value.back()) || quoted)) value = '"' + value + '"';
  if (TLine* line = const_cast<TLine*>(FindKey(*section, Key)); line != nullptr) {
    // Only the text changes; the key keeps its place and spelling, so the index stays right.
    line->Text = value;
    return;
  }
  // New keys go after the section's last key, before the blank lines that part it from the next one.
  auto at = section->Lines.end();
  while (at != section->Lines.begin() && !(at - 1)->IsKey && Trim((at - 1)->Text).empty()) --at;
  // Only blank lines follow, so the index of every key stays as it is.
  const size_t position = static_cast<size_t>(at - section->Lines.begin());
  section->Lines.insert(at, TLine{OneLine(Trim(Key)), value, true});
  // The insert may invalidate the iterator, so the line is reached through the position taken
  // before it.
  if (section->IndexValid) section->Index.emplace(LowerKey(section->Lines[position].Key), position);
}

// Accepts an optional sign, then decimal digits or hexadecimal ones after 0x or $: "-0x10" gives
// -16 and "$FF" gives 255. The whole text must be used up, and Value is left untouched on failure.
bool TIniFile::ParseInteger(const std::string& Text, int& Value) {
  const char* first = Text.data();
  const char* last = Text.data() + Text.size();
  bool negative = false;
  if (first != last && (*first == '-' || *first == '+')) negative = *first++ == '-';
  int base = 10;
  if (last - first > 2 && first[0] == '0' && (first[1] == 'x' || first[1] == 'X')) {
    base = 16;
    first += 2;
  } else if (first != last && *first == '$') {
    base = 16;
    ++first;
  }
  // from_chars takes a minus sign itself, so without this test "--5" would be read as 5.
  if (first == last || *first == '-' || *first == '+') return false;
  // Wider than int, because the magnitude of INT_MIN does not fit an int before it is negated.
  long long value = 0;
  const auto [end, error] = std::from_chars(first, last, value, base);
  if (error != std::errc() || end != last) return false;
  if (negative) value = -value;
  if (value < INT_MIN || value > INT_MAX) return false;
  Value = static_cast<int>(value);
  return true;
}

int TIniFile::ReadInteger(const std::string& Section, const std::string& Key, int Default) const {
  int value = Default;
  // Text that is no whole integer in range, such as "12px", gives Default.
  return ParseInteger(ReadString(Section, Key, ""), value) ? value : Default;
}

void TIniFile::WriteInteger(const std::string& Section, const std::string& Key, int Value) {
  WriteString(Section, Key, std::to_string(Value));
}

bool TIniFile::ReadBool(const std::string& Section, const std::string& Key, bool Default) const {
  int value = 0;
  // Any number but 0 is true; words such as "yes" are not numbers and give Default.
  return ParseInteger(ReadString(Section, Key, ""), value) ? value != 0 : Default;
}

void TIniFile::WriteBool(const std::string& Section, const std::string& Key, bool Value) {
  WriteInteger(Section, Key, Value ? 1 : 0);
}

std::vector<std::string> TIniFile::ReadSections() const {
  std::vector<std::string> names;
  for (const TSection& section : FSections) {
    // Comparing addresses lists only sections a lookup can reach: [A], [B], [a] gives A and B.
    if (FindSection(section.Name) == &section) names.push_back(section.Name);
  }
  return names;
}

bool TIniFile::SectionExists(const std::string& Section) const { return FindSection(Section) != nullptr; }

bool TIniFile::ValueExists(const std::string& Section, const std::string& Key) const {
  const TSection* section = FindSection(Section);
  return section != nullptr && FindKey(*section, Key) != nullptr;
}

std::vector<std::string> TIniFile::ReadSection(const std::string& Section) const {
  std::vector<std::string> keys;
  const TSection* section = FindSection(Section);
  if (section == nullptr) return keys;
  for (size_t i = 0; i < section->Lines.size(); ++i) {
    const TLine& line = section->Lines[i];
    // As in ReadSections, a repeated key is listed once, at the line whose value ReadString
    // returns.
    if (line.IsKey && FindKey(*section, line.Key) == &line) keys.push_back(line.Key);
  }
  return keys;
}

// Removes every section of that name; taking only the first would bring a later duplicate into
// view. The remaining sections change position, so the index is dropped.
void TIniFile::EraseSection(const std::string& Section) {
  FSections.erase(std::remove_if(FSections.begin(), FSections.end(),
                                 [&Section](const TSection& s) { return SameName(s.Name, Section); }),
                  FSections.end());
  FSectionIndexValid = false;
}

void TIniFile::DeleteKey(const std::string& Section, const std::string& Key) {
  TSection* section = FindSection(Section);
  if (section == nullptr) return;
  for (auto it = section->Lines.begin(); it != section->Lines.end(); ++it) {
    if (it->IsKey && SameName(it->Key, Key)) {
      section->Lines.erase(it);
      // The lines behind the erased one have moved up by one, so the stored positions no longer
      // hold.
      section->IndexValid = false;
      return;
    }
  }
}

// Key lines are rebuilt as key=text without blanks around the '=', other lines go out as they were
// read, and each line ends in a plain '\n'.
std::string TIniFile::Serialise() const {
  std::string out;
  auto put = [&out](const std::vector<TLine>& Lines) {
    for (const TLine& line : Lines) {
      out += line.IsKey ? line.Key + "=" + line.Text : line.Text;
      out += '\n';
    }
  };
  put(FPreamble);
  // A blank line is added only where the text does not already end in one, so loading and saving
  // again does not pile up blank lines.
  for (const TSection& section : FSections) {
    // Sections are parted by a blank line.
    if (&section != &FSections.front() && out.compare(out.size() - std::min<size_t>(2, out.size()), 2, "\n\n") != 0) out += '\n';
    out += "[" + section.Name + "]\n";
    put(section.Lines);
  }
  return out;
}

void TIniFile::UpdateFile() {
  if (!FUnreadReason.empty()) {
    // Writing back what was read would lose the rest.
    throw EWriteError("Unable to write to " + FFileName + "\nIt could not be read whole (" + FUnreadReason +
                      "), so it is left as it was.");
  }
  const std::string bytes = Serialise();
  try {
    if (const int error = MakeDirectories(DirectoryOf(FFileName)); error != 0) {
      throw EFCreateError(FileErrorMessage("create", FFileName, error));
    }
    TReplacingFile file(FFileName, FFileSystem);
    file.WriteBuffer(bytes.data(), static_cast<Longint>(bytes.size()));
    // An exception from WriteBuffer skips this call, so an incomplete text is never committed.
    file.Commit();
  } catch (const EStreamError& e) {
    // Stream errors leave as one type, with the file's name ahead of the underlying reason.
    throw EWriteError("Unable to write to " + FFileName + "\n" + e.Message());
  }
}
