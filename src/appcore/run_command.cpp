#include "appcore/run_command.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <cstdlib>
#include <optional>
#include <thread>
#include <utility>
#include <vector>

#include "appcore/program_paths.h"
#include "appcore/temp_file_name.h"
#include "platform/application.h"
#include "platform/safe_save.h"
#include "runner/parameter_file.h"
#include "runner/program_search.h"

extern char** environ;

namespace {

constexpr auto PollInterval = std::chrono::milliseconds(10);

// The working directory, or empty with Error set when it cannot be named.
std::string CurrentDirectory(int& Error) {
  std::vector<char> buffer(4096);
  for (;;) {
    if (::getcwd(buffer.data(), buffer.size()) != nullptr) return buffer.data();
    if (errno != ERANGE) {
      Error = errno;
      return {};
    }
    buffer.resize(buffer.size() * 2);
  }
}

class TDirectoryRestorer {
 public:
  explicit TDirectoryRestorer(std::string Directory) : FDirectory(std::move(Directory)) {}
  ~TDirectoryRestorer() {
    if (!FDirectory.empty()) (void)::chdir(FDirectory.c_str());
  }
  TDirectoryRestorer(const TDirectoryRestorer&) = delete;
  TDirectoryRestorer& operator=(const TDirectoryRestorer&) = delete;

 private:
  std::string FDirectory;
};

class TFileRemover {
 public:
  explicit TFileRemover(std::string Name) : FName(std::move(Name)) {}
  ~TFileRemover() { ::unlink(FName.c_str()); }
  TFileRemover(const TFileRemover&) = delete;
  TFileRemover& operator=(const TFileRemover&) = delete;

 private:
  std::string FName;
};

// "Unable to create Parameter File (NAME, ERRNO)", and what it means here after a colon when Cause is
// given.
[[noreturn]] void CreateError(const std::string& Name, int Error, const std::string& Cause = {}) {
  throw ERunError("Unable to create Parameter File (" + Name + ", " + std::to_string(Error) + ")" +
                  (Cause.empty() ? std::string() : ": " + Cause));
}

// Why Line cannot stand in a parameter file as What; empty when it can.
std::string LineFault(const std::string& Line, const char* What) {
  if (Line.size() > MaxParameterLine) {
    return std::string(What) + " is longer than " + std::to_string(MaxParameterLine) + " bytes";
  }
  if (!IsParameterLine(Line)) return std::string(What) + " holds a control character";
  return {};
}

void WriteParameterFile(const std::string& Name, const std::string& Directory, const std::string& CommandLine) {
  for (const auto& [line, what] : {std::pair{&CommandLine, "the command line"}, std::pair{&Directory, "the folder's path"}}) {
    const std::string fault = LineFault(*line, what);
    if (!fault.empty()) CreateError(Name, line->size() > MaxParameterLine ? ENAMETOOLONG : EINVAL, fault);
  }
  const std::string bytes = FormatParameterFile(Directory, CommandLine);
  ::unlink(Name.c_str());  // a stale file of a wrapped-around counter
  const int fd = ::open(Name.c_str(), O_WRONLY | O_CREAT | O_EXCL | O_CLOEXEC, 0600);
  if (fd < 0) CreateError(Name, errno);
  std::size_t done = 0;
  while (done < bytes.size()) {
    const ssize_t n = ::write(fd, bytes.data() + done, bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) {
      const int error = n < 0 ? errno : EIO;
      ::close(fd);
      CreateError(Name, error);
    }
    done += static_cast<std::size_t>(n);
  }
  if (::close(fd) != 0) CreateError(Name, errno);
}

// The directory for line 2 of the parameter file: Directory itself when it fits a line, else a
// symbolic link to it in the program's private temporary directory (Link, removed by the caller), so
// that a folder of any depth can be entered by kvrun.
std::string DirectoryForRunner(const std::string& Directory, const std::string& Link, const std::string& Name) {
  if (Directory.size() <= MaxParameterLine) return Directory;
  ::unlink(Link.c_str());  // a stale entry of a wrapped-around counter
  if (::symlink(Directory.c_str(), Link.c_str()) != 0) {
    CreateError(Name, errno, "the folder's path is longer than " + std::to_string(MaxParameterLine) +
                                 " bytes and no shorter name could be made for it");
  }
  return Link;
}

// The code at the start of the file; nothing when it cannot be read or holds none.
std::optional<int> ReadCode(const std::string& Name) {
  const int fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return std::nullopt;
  char buffer[512];
  ssize_t n;
  do {
    n = ::read(fd, buffer, sizeof buffer);
  } while (n < 0 && errno == EINTR);
  ::close(fd);
  if (n < 0) return std::nullopt;
  return ParseResultCode(std::string_view(buffer, static_cast<std::size_t>(n)));
}

// kvrun holds a lock on the file from its start to its end.
bool IsLockedByRunner(const std::string& Name) {
  const int fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return false;
  const bool locked = ::flock(fd, LOCK_SH | LOCK_NB) != 0 && errno == EWOULDBLOCK;
  ::close(fd);
  return locked;
}

// Starts Args[0] with Args, its input from /dev/null and the signals the program may have changed at
// their defaults; -1 when it could not be started.
pid_t Start(const std::vector<std::string>& Args, const std::string& OutputFile) {
  std::vector<char*> argv;
  for (const auto& arg : Args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  posix_spawn_file_actions_t actions;
  posix_spawn_file_actions_init(&actions);
  posix_spawn_file_actions_addopen(&actions, STDIN_FILENO, "/dev/null", O_RDONLY, 0);
  if (!OutputFile.empty()) {
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, OutputFile.c_str(),
                                     O_WRONLY | O_CREAT | O_TRUNC | O_NOFOLLOW, 0600);
    posix_spawn_file_actions_adddup2(&actions, STDOUT_FILENO, STDERR_FILENO);
  }
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : {SIGPIPE, SIGINT, SIGQUIT, SIGHUP, SIGTERM, SIGCHLD}) sigaddset(&defaults, signal);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = -1;
  const int error = ::posix_spawn(&pid, argv[0], &actions, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  posix_spawn_file_actions_destroy(&actions);
  return error == 0 ? pid : -1;
}

// Pumps once; false when the caller's pump abandons the run.
bool Pump(const TRunSetup& Setup) {
  if (Setup.Pump) return Setup.Pump();
  Application().ProcessMessages();
  return true;
}

// The process holding kvrun's record lock on the file; 0 when none does.
pid_t RunnerProcess(const std::string& Name) {
  const int fd = ::open(Name.c_str(), O_RDONLY | O_CLOEXEC);
  if (fd < 0) return 0;
  struct flock probe {};
  probe.l_type = F_RDLCK;
  probe.l_whence = SEEK_SET;
  const bool asked = ::fcntl(fd, F_GETLK, &probe) == 0;
  ::close(fd);
  return asked && probe.l_type != F_UNLCK ? probe.l_pid : 0;
}

bool HasEnded(pid_t Pid) {
  int status = 0;
  const pid_t ended = ::waitpid(Pid, &status, WNOHANG);
  return ended == Pid || (ended < 0 && errno != EINTR);
}

class TRunnerWait {
 public:
  TRunnerWait(pid_t Started, const std::string& Name, const TRunSetup& Setup)
      : FStarted(Started), FName(Name), FSetup(Setup) {}

  // Waits for the runner's end; false when the caller abandoned the run.
  bool Wait() {
    // The window's messages are handled at least once, however quickly the runner ends.
    if (!Pump(FSetup)) return false;
    while (!HasEnded(FStarted)) {
      if (!PumpAndPause()) return false;
    }
    // A kvrun started directly has ended with its child; whatever still holds the lock is not kvrun.
    if (FSetup.Terminal.empty()) return true;
    const auto deadline = std::chrono::steady_clock::now() + FSetup.StartGrace;
    while (IsLockedByRunner(FName) ||
           (std::chrono::steady_clock::now() < deadline && ReadCode(FName) == UnprocessedCode)) {
      if (!PumpAndPause()) return false;
    }
    return true;
  }

  // Asks kvrun to end (which ends the utility's process group) and waits a while for it.
  void Stop() {
    const pid_t runner = RunnerProcess(FName);
    const pid_t target = runner > 0 ? runner : FSetup.Terminal.empty() ? FStarted : 0;
    if (target > 0) ::kill(target, SIGTERM);
    const auto deadline = std::chrono::steady_clock::now() + FSetup.StopGrace;
    // A terminal closes its window when kvrun has ended.
    while (std::chrono::steady_clock::now() < deadline && !(HasEnded(FStarted) && RunnerProcess(FName) == 0)) {
      Pump(FSetup);  // the answer no longer matters: the run is being stopped
      std::this_thread::sleep_for(PollInterval);
    }
  }

 private:
  bool PumpAndPause() {
    if (!Pump(FSetup)) return false;
    std::this_thread::sleep_for(PollInterval);
    return true;
  }

  pid_t FStarted;
  const std::string& FName;
  const TRunSetup& FSetup;
};

bool HasDisplay() {
  for (const char* name : {"DISPLAY", "WAYLAND_DISPLAY"}) {
    const char* value = std::getenv(name);
    if (value != nullptr && *value != '\0') return true;
  }
  return false;
}

std::string FindOnPath(const std::string& Name) {
  if (Name.empty()) return {};
  if (Name.find('/') != std::string::npos) return IsProgramFile(Name) ? Name : std::string();
  for (const auto& entry : PathEntries(std::getenv("PATH"))) {
    if (auto found = FindInDirectory(entry, Name, {""})) return *found;
  }
  return {};
}

}  // namespace

std::string FindTerminal() {
  if (!HasDisplay()) return {};
  const char* chosen = std::getenv("TERMINAL");
  for (const std::string name : {chosen != nullptr ? chosen : "", "x-terminal-emulator", "xterm"}) {
    std::string found = FindOnPath(name);
    if (!found.empty()) return found;
  }
  return {};
}

TRunSetup DefaultRunSetup() {
  TRunSetup setup;
  setup.Runner = ProgramDirectory() + "/kvrun";
  setup.Terminal = FindTerminal();
  return setup;
}

TRunResult RunCommand(const std::string& CommandLine) { return RunCommand(CommandLine, DefaultRunSetup()); }

TRunResult RunCommand(const std::string& CommandLine, const TRunSetup& Setup, int* Code) {
  int cwdError = 0;
  const std::string directory = CurrentDirectory(cwdError);
  TDirectoryRestorer restore(directory);
  (void)::chdir(DirectoryOf(Setup.Runner).c_str());
  const std::string name = TempFileName();
  TFileRemover remove(name);
  if (directory.empty()) CreateError(name, cwdError, "the current folder cannot be named");
  const std::string link = TempFileName();
  TFileRemover removeLink(link);
  WriteParameterFile(name, DirectoryForRunner(directory, link, name), CommandLine);

  if (!IsProgramFile(Setup.Runner)) return TRunResult::Failed;
  std::vector<std::string> args;
  if (!Setup.Terminal.empty()) args = {Setup.Terminal, "-e"};
  args.push_back(Setup.Runner);
  args.push_back(name);
  const pid_t pid = Start(args, Setup.Terminal.empty() ? Setup.OutputFile : std::string());
  if (pid < 0) return TRunResult::Failed;
  TRunnerWait wait(pid, name, Setup);
  if (!wait.Wait()) {
    wait.Stop();
    return TRunResult::Abandoned;
  }

  const auto code = ReadCode(name);
  if (!code) throw ERunError("Unable to read Parameter File");
  if (Code != nullptr) *Code = *code;
  return *code == 0 ? TRunResult::Succeeded : TRunResult::Failed;
}

std::string LastOutputLines(const std::string& File, int Count) {
  constexpr off_t Tail = 64 * 1024;
  const int fd = ::open(File.c_str(), O_RDONLY | O_CLOEXEC | O_NOFOLLOW | O_NONBLOCK);
  if (fd < 0) return {};
  const off_t size = ::lseek(fd, 0, SEEK_END);
  std::string text;
  if (size > 0) {
    const off_t from = size > Tail ? size - Tail : 0;
    text.resize(static_cast<std::size_t>(size - from));
    const ssize_t n = ::pread(fd, text.data(), text.size(), from);
    text.resize(n > 0 ? static_cast<std::size_t>(n) : 0);
  }
  ::close(fd);
  // kvrun's prompt is for a person at a terminal; nobody answers it here.
  const std::string prompt = "Press \"Enter\" to continue...";
  if (text.size() >= prompt.size() && text.compare(text.size() - prompt.size(), prompt.size(), prompt) == 0) {
    text.resize(text.size() - prompt.size());
  }
  while (!text.empty() && (text.back() == '\n' || text.back() == '\r')) text.pop_back();
  std::size_t start = text.size();
  for (int lines = 0; lines < Count && start > 0; ++lines) {
    const std::size_t lf = text.rfind('\n', start - 1);
    start = lf == std::string::npos ? 0 : lf + (lines + 1 < Count ? 0 : 1);
    if (lf == std::string::npos) break;
  }
  // The line breaks that stood before the lines kept go with the lines cut off.
  while (start < text.size() && text[start] == '\n') ++start;
  return text.substr(start);
}
