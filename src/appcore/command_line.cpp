/*
 * Turns the argument vector into a TCommandLine in one pass, then checks what the pass recorded.
 * The pass notes only flags, the raw wrap value and the file name; the disk lookup and the reading
 * of the wrap value wait until it has finished, so a usage error leaves with the usage text as its
 * sole message. The two later checks append to Messages and clear Continue, so a bad file and a
 * bad wrap value are both reported, the file first. StartupAction shares the file check.
 */
#include "appcore/command_line.h"

#include <sys/stat.h>

#include <cerrno>
#include <charconv>
#include <cstring>
#include <filesystem>

const char* const UsageText =
    "Parameter Error: Usage is korvel [-P] [-L] [-O] [-W NONE|SCREEN|PRINTER|<number>] [<filename>]";
const char* const FileNotFoundMessage = "Specified file does not exist";
const char* const BadWrapModeMessage = "Unrecognised wrap mode on command line";

namespace {

std::string UpperAscii(std::string Text) {
  for (char& c : Text) {
    if (c >= 'a' && c <= 'z') c = static_cast<char>(c - 'a' + 'A');
  }
  return Text;
}

// When the absolute path cannot be formed, the name goes on as typed and FileProblem judges that.
// The normalising works on the text alone: "/a/b/../c" becomes "/a/c" without a look at the disk.
std::string AbsolutePath(const std::string& Name) {
  std::error_code error;
  std::filesystem::path path = std::filesystem::absolute(Name, error);
  if (error) return Name;
  return path.lexically_normal().string();
}

// The reason the file cannot be edited, or empty when it is a regular file (or a link to one).
std::string FileProblem(const std::string& Path) {
  if (Path.empty()) return FileNotFoundMessage;
  struct stat st {};
  // stat follows links, so a link whose target is gone fails with ENOENT. ENOTDIR comes from a
  // path such as "a.txt/b" where a.txt is a file.
  if (::stat(Path.c_str(), &st) != 0) {
    if (errno == ENOENT || errno == ENOTDIR) return FileNotFoundMessage;
    return "Cannot open " + Path + ": " + std::strerror(errno);
  }
  if (S_ISREG(st.st_mode)) return {};
  if (S_ISDIR(st.st_mode)) return "Cannot open " + Path + ": it is a directory";
  return "Cannot open " + Path + ": it is not a regular file";
}

void ReadWrapValue(TCommandLine& Line) {
  const std::string value = UpperAscii(Line.WrapValue);
  if (value == "NONE") {
    Line.WrapMode = opNone;
  } else if (value == "SCREEN") {
    Line.WrapMode = opWrapScreenWidth;
  } else if (value == "PRINTER") {
    Line.WrapMode = opPrinter;
  } else {
    // Set before the number is checked, so a bad value leaves this mode with MaxLineLengthGiven
    // still false.
    Line.WrapMode = opAbsoluteWrap;
    const char* first = value.data();
    const char* last = first + value.size();
    // from_chars accepts a leading '-' but no '+', so "+70" reads as 70 only because of this step.
    // "70x" then fails as end stops at the x, and "-5" fails the range check.
    if (first != last && *first == '+') ++first;
    int length = 0;
    const auto [end, error] = std::from_chars(first, last, length);
    // As the Line Wrap dialog checks a length: a whole number of at least 0.
    if (first != last && error == std::errc() && end == last && length >= 0) {
      Line.MaxLineLengthGiven = true;
      Line.MaxLineLength = length;
    } else {
      Line.Messages.push_back(BadWrapModeMessage);
      Line.Continue = false;
    }
  }
}

}  // namespace

TCommandLine ParseCommandLine(const std::vector<std::string>& Args) {
  TCommandLine line;
  auto usage = [&line] {
    // Assigns rather than appends; flags read before the error stay set in the returned copy.
    line.Messages = {UsageText};
    line.Continue = false;
    return line;
  };
  std::string fileName;
  bool haveFileName = false;
  for (size_t i = 0; i < Args.size(); ++i) {
    const std::string& arg = Args[i];
    // Tested on the next argument, so options after the name are refused too: "a.txt -p" gives the
    // usage text.
    if (haveFileName) return usage();
    // An empty argument counts as a file name and is later reported as not existing.
    if (arg.empty() || arg[0] != '-') {
      fileName = arg;
      haveFileName = true;
      continue;
    }
    if (arg.size() == 1) return usage();
    for (size_t k = 1; k < arg.size(); ++k) {
      switch (arg[k]) {
        case 'p': case 'P': line.Print = true; break;
        case 'l': case 'L': line.ForceLineBreaks = true; break;
        case 'o': case 'O': line.AutoSave = true; break;
        case 's': case 'S': line.Offset = true; break;
        case 'm': case 'M': line.MailMode = true; break;
        case 'w': case 'W':
          line.WrapGiven = true;
          // Moves the outer index, so the value is not read again as an option or file name, even
          // if it starts with '-'. The letters left in arg are still read, and a second w takes
          // the following argument and overwrites the value.
          line.WrapValue = i + 1 < Args.size() ? Args[++i] : std::string();
          break;
        default: return usage();
      }
    }
  }
  if (haveFileName) {
    const std::string path = fileName.empty() ? std::string() : AbsolutePath(fileName);
    if (const std::string problem = FileProblem(path); problem.empty()) {
      line.FileName = path;
    } else {
      line.Messages.push_back(problem);
      line.Continue = false;
    }
  }
  if (line.WrapGiven) ReadWrapValue(line);
  return line;
}

TStartupAction StartupAction(bool HasFileName, int Option, const std::string& MostRecentFile) {
  if (HasFileName || Option == 0) return saNothing;
  // A recent file that has vanished or is no regular file falls through to the dialog without a
  // message.
  if (Option == 2 && !MostRecentFile.empty() && FileProblem(MostRecentFile).empty()) return saOpenRecentFile;
  return saOpenDialog;
}

std::string NewWindowOptions(bool AutoSave, bool ForceLineBreaks) {
  return std::string("-s") + (AutoSave ? "o" : "") + (ForceLineBreaks ? "l" : "");
}
