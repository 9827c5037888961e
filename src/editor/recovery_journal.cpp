/*
 * Saves a file's unsaved edits as a counted text record and reads them back, and works out where
 * such records live. Writing goes from the content through one serialised string to a temporary
 * file, which replaces the journal only once its bytes are flushed. Reading takes the same fields
 * in the same order and gives up at the first mismatch, so writer and reader must change together.
 * No state is kept between calls; failures come back as an errno, an exception or false, depending
 * on the function.
 */
#include "editor/recovery_journal.h"

#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>

#include <cerrno>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <ctime>
#include <fstream>
#include <sstream>

#include "platform/date_time.h"
#include "platform/exceptions.h"

namespace {

constexpr char kMagic[] = "KORVEL-JOURNAL 1";

// 64-bit FNV-1a: a stable short name for a long path.
std::string HashName(const std::string& Text) {
  std::uint64_t hash = 14695981039346656037ull;
  // Taken as unsigned char, since a signed char would sign-extend bytes above 127 and give the
  // same path another name on platforms where char is signed.
  for (const unsigned char ch : Text) {
    hash ^= ch;
    hash *= 1099511628211ull;
  }
  char name[32];
  std::snprintf(name, sizeof name, "%016llx", static_cast<unsigned long long>(hash));
  return name;
}

[[noreturn]] void JournalError(const std::string& Path, int Error) {
  throw EWriteError("Cannot write the recovery journal \"" + Path + "\": " + std::strerror(Error));
}

void WriteAll(int Handle, const std::string& Bytes, const std::string& Path) {
  std::size_t done = 0;
  // write may take only part of the bytes, so the loop goes on from what was taken; a call
  // interrupted by a signal before writing anything is repeated.
  while (done < Bytes.size()) {
    const ssize_t n = ::write(Handle, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) {
      // Kept before close, which may set errno itself.
      const int error = errno;
      ::close(Handle);
      JournalError(Path, error);
    }
    done += static_cast<std::size_t>(n);
  }
}

// The file name and the inserted bytes carry their length in front because they may hold blanks or
// line breaks: the three bytes a, LF, b are written as "t 3:", those bytes and a closing LF.
std::string Serialise(const TJournalContent& Content) {
  std::ostringstream out;
  out << kMagic << '\n'
      << "file " << Content.FileName.size() << ':' << Content.FileName << '\n'
      << "identity " << Content.File.Device << ' ' << Content.File.Inode << ' ' << Content.File.Size << ' '
      << Content.File.ModifiedNs << '\n'
      << "written " << Content.Written << '\n'
      << "caret " << Content.Caret << '\n'
      << "pieces " << Content.Pieces.size() << '\n';
  for (const TEditStream::TRestoredPiece& piece : Content.Pieces) {
    if (piece.FromStream) {
      out << "f " << piece.Start << ' ' << piece.Length << '\n';
    } else {
      out << "t " << piece.Bytes.size() << ':' << piece.Bytes << '\n';
    }
  }
  out << "end\n";
  return out.str();
}

// "<length>:<bytes>" from In.
bool ReadCounted(std::istream& In, std::string& Bytes) {
  std::size_t length = 0;
  // A negative number wraps to a huge unsigned one and so fails the 2^40 limit too, before any
  // memory is asked for.
  if (!(In >> length) || In.get() != ':' || length > (std::size_t{1} << 40)) return false;
  Bytes.resize(length);
  return static_cast<bool>(In.read(Bytes.data(), static_cast<std::streamsize>(length)));
}

bool Expect(std::istream& In, const char* Word) {
  // The extraction skips white space first, which also takes the line break left after the
  // previous field or counted bytes.
  std::string word;
  return In >> word && word == Word;
}

}  // namespace

std::string XdgUserDirectory(const char* Variable, const char* HomeRelative) {
  if (const char* value = std::getenv(Variable); value != nullptr && value[0] == '/') {
    return std::string(value) + "/korvel";
  }
  if (const char* home = std::getenv("HOME"); home != nullptr && home[0] == '/') {
    return std::string(home) + "/" + HomeRelative + "/korvel";
  }
  return {};
}

int MakePrivateDirectories(const std::string& Directory) {
  // Starts behind a leading slash, so the root itself is never made. "/a/b" gives "/a", then
  // "/a/b"; a part that exists already is passed over with its mode unchanged.
  std::string::size_type from = 1;
  while (true) {
    const std::string::size_type slash = Directory.find('/', from);
    const std::string part = Directory.substr(0, slash);
    if (!part.empty() && ::mkdir(part.c_str(), 0700) != 0 && errno != EEXIST) return errno;
    if (slash == std::string::npos) return 0;
    from = slash + 1;
  }
}

std::string DefaultJournalDirectory() {
  return XdgUserDirectory("XDG_STATE_HOME", ".local/state");
}

std::string JournalPathFor(const std::string& Directory, const std::string& AbsoluteName) {
  return Directory + "/" + HashName(AbsoluteName) + ".journal";
}

void WriteJournal(const std::string& Path, const TJournalContent& Content) {
  const std::string::size_type slash = Path.rfind('/');
  const std::string directory = slash == std::string::npos ? "." : Path.substr(0, slash);
  if (const int error = MakePrivateDirectories(directory); error != 0) JournalError(Path, error);
  // A name of this process's own, so that two editors never write one temporary file.
  const std::string temporary = Path + ".new-" + std::to_string(::getpid());
  // The temporary file lies in the journal's own directory because rename cannot cross file
  // systems.
  const int handle = ::open(temporary.c_str(), O_WRONLY | O_CREAT | O_TRUNC | O_CLOEXEC | O_NOFOLLOW, 0600);
  if (handle < 0) JournalError(Path, errno);
  WriteAll(handle, Serialise(Content), Path);
  // Flushed before the rename; otherwise a power failure could leave the journal's name on a file
  // whose bytes never reached the disk.
  if (::fsync(handle) != 0) {
    const int error = errno;
    ::close(handle);
    ::unlink(temporary.c_str());
    JournalError(Path, error);
  }
  ::close(handle);
  if (::rename(temporary.c_str(), Path.c_str()) != 0) {
    const int error = errno;
    ::unlink(temporary.c_str());
    JournalError(Path, error);
  }
  // Flushing the directory makes the rename itself last. A failure here is ignored: the new
  // journal already stands under its name.
  if (const int dir = ::open(directory.c_str(), O_RDONLY | O_DIRECTORY | O_CLOEXEC); dir >= 0) {
    (void)::fsync(dir);
    ::close(dir);
  }
}

bool ReadJournal(const std::string& Path, TJournalContent& Content) {
  std::ifstream in(Path, std::ios::binary);
  std::string magic;
  if (!in || !std::getline(in, magic) || magic != kMagic) return false;
  Content = {};
  std::size_t count = 0;
  if (!Expect(in, "file") || !ReadCounted(in, Content.FileName)) return false;
  if (!Expect(in, "identity") ||
      !(in >> Content.File.Device >> Content.File.Inode >> Content.File.Size >> Content.File.ModifiedNs)) {
    return false;
  }
  // The file holds no such flag; reaching this point means all four identity numbers were read.
  Content.File.Known = true;
  if (!Expect(in, "written") || !(in >> Content.Written)) return false;
  if (!Expect(in, "caret") || !(in >> Content.Caret)) return false;
  if (!Expect(in, "pieces") || !(in >> count)) return false;
  // A wrong count is noticed either way: with one too many, "end" arrives as a piece kind and is
  // refused; with one too few, the final Expect meets "f" or "t".
  for (std::size_t i = 0; i < count; ++i) {
    std::string kind;
    TEditStream::TRestoredPiece piece;
    if (!(in >> kind)) return false;
    if (kind == "f") {
      if (!(in >> piece.Start >> piece.Length)) return false;
    } else if (kind == "t") {
      // Only the "t" branch sets the flag; an "f" piece relies on TRestoredPiece's default.
      piece.FromStream = false;
      if (!ReadCounted(in, piece.Bytes)) return false;
    } else {
      return false;
    }
    Content.Pieces.push_back(std::move(piece));
  }
  // A journal cut short never ends with its end line.
  return Expect(in, "end");
}

bool JournalFits(const TJournalContent& Content, const TFileIdentity& File) {
  // A current file whose identity is not known never fits, whatever the journal holds.
  return File.Known && Content.File.Device == File.Device && Content.File.Inode == File.Inode &&
         Content.File.Size == File.Size && Content.File.ModifiedNs == File.ModifiedNs;
}

std::string JournalDate(const TJournalContent& Content) {
  const std::time_t seconds = static_cast<std::time_t>(Content.Written);
  std::tm local{};
  ::localtime_r(&seconds, &local);
  TDateTime when;
  // std::tm counts years from 1900 and months from 0, so 127 and 0 become 2027 and 1.
  when.Year = local.tm_year + 1900;
  when.Month = local.tm_mon + 1;
  when.Day = local.tm_mday;
  when.Hour = local.tm_hour;
  when.Minute = local.tm_min;
  when.Second = local.tm_sec;
  return FormatShortDate(when) + " " + FormatLongTime(when);
}
