#include "runner/runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <chrono>
#include <thread>
#include <string>
#include <vector>

#include "runner/parameter_file.h"
#include "runner/program_search.h"
#include "runner/run_arguments.h"

extern char** environ;

namespace {

// Only the first lines matter; a longer file cannot hold valid ones beyond this.
constexpr std::size_t ReadLimit = 64 * 1024;

void Say(const std::string& Text) {
  std::fputs(Text.c_str(), stdout);
  std::fflush(stdout);
}

void WaitForEnter() {
  Say("Press \"Enter\" to continue...");
  for (int c = std::getchar(); c != EOF && c != '\n'; c = std::getchar()) {
  }
}

bool ReadPrefix(int Fd, std::string& Bytes) {
  Bytes.assign(ReadLimit, '\0');
  std::size_t filled = 0;
  while (filled < ReadLimit) {
    const ssize_t n = ::read(Fd, Bytes.data() + filled, ReadLimit - filled);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) return false;
    if (n == 0) break;
    filled += static_cast<std::size_t>(n);
  }
  Bytes.resize(filled);
  return true;
}

bool WriteAll(int Fd, const std::string& Bytes) {
  std::size_t done = 0;
  while (done < Bytes.size()) {
    const ssize_t n = ::write(Fd, Bytes.data() + done, Bytes.size() - done);
    if (n < 0 && errno == EINTR) continue;
    if (n <= 0) return false;
    done += static_cast<std::size_t>(n);
  }
  return true;
}

// Ctrl+C and Ctrl+\ reach the program (whose code then tells of it); kvrun itself stays to write the
// code down.
class TIgnoreTerminalSignals {
 public:
  TIgnoreTerminalSignals() {
    struct sigaction ignore {};
    ignore.sa_handler = SIG_IGN;
    for (int i = 0; i < Count; ++i) ::sigaction(Signals[i], &ignore, &FSaved[i]);
  }
  ~TIgnoreTerminalSignals() {
    for (int i = 0; i < Count; ++i) ::sigaction(Signals[i], &FSaved[i], nullptr);
  }
  TIgnoreTerminalSignals(const TIgnoreTerminalSignals&) = delete;
  TIgnoreTerminalSignals& operator=(const TIgnoreTerminalSignals&) = delete;

  static constexpr int Count = 2;
  static constexpr int Signals[Count] = {SIGINT, SIGQUIT};

 private:
  struct sigaction FSaved[Count] {};
};

// A closed terminal (SIGHUP) or a request to end (SIGTERM) while the program runs, and the program's
// end (SIGCHLD), are taken synchronously: blocked for the run, waited for with sigtimedwait, so that
// none is lost between two looks.
class TBlockRunSignals {
 public:
  TBlockRunSignals() {
    sigemptyset(&FSet);
    for (const int signal : {SIGHUP, SIGTERM, SIGCHLD}) sigaddset(&FSet, signal);
    ::sigprocmask(SIG_BLOCK, &FSet, &FSaved);
  }
  ~TBlockRunSignals() { ::sigprocmask(SIG_SETMASK, &FSaved, nullptr); }
  TBlockRunSignals(const TBlockRunSignals&) = delete;
  TBlockRunSignals& operator=(const TBlockRunSignals&) = delete;

  // The next of the blocked signals within Timeout; 0 when none came.
  int Wait(std::chrono::milliseconds Timeout) const {
    const auto seconds = std::chrono::duration_cast<std::chrono::seconds>(Timeout);
    const timespec limit{static_cast<time_t>(seconds.count()),
                         static_cast<long>(std::chrono::nanoseconds(Timeout - seconds).count())};
    const int signal = ::sigtimedwait(&FSet, nullptr, &limit);
    return signal > 0 ? signal : 0;
  }

 private:
  sigset_t FSet{};
  sigset_t FSaved{};
};

// The terminal's foreground goes to the program's process group for the run (so that Ctrl+C and the
// program's prompts reach it) and comes back to kvrun after it; nothing when kvrun has no terminal or
// is not in its foreground.
class TTerminalForeground {
 public:
  explicit TTerminalForeground(pid_t Group) {
    if (::isatty(STDIN_FILENO) == 0 || ::tcgetpgrp(STDIN_FILENO) != ::getpgrp()) return;
    FHanded = ::tcsetpgrp(STDIN_FILENO, Group) == 0;
    // A read before the hand-over stopped it.
    ::kill(-Group, SIGCONT);
  }
  ~TTerminalForeground() {
    if (!FHanded) return;
    // Taking the terminal back from the background would stop kvrun without this.
    struct sigaction ignore {}, saved {};
    ignore.sa_handler = SIG_IGN;
    ::sigaction(SIGTTOU, &ignore, &saved);
    (void)::tcsetpgrp(STDIN_FILENO, ::getpgrp());
    ::sigaction(SIGTTOU, &saved, nullptr);
  }
  TTerminalForeground(const TTerminalForeground&) = delete;
  TTerminalForeground& operator=(const TTerminalForeground&) = delete;

 private:
  bool FHanded = false;
};

// How long the program's group gets to end after the signal that ends the run, before SIGKILL.
constexpr auto EndGrace = std::chrono::milliseconds(300);

bool Reap(pid_t Pid, int& Status, int Options) {
  for (;;) {
    const pid_t ended = ::waitpid(Pid, &Status, Options);
    if (ended == Pid) return true;
    if (ended < 0 && errno == EINTR) continue;
    return ended < 0;  // no such child any more: nothing left to wait for
  }
}

// Ends the program's process group for kvrun's own Signal: the signal to the whole group, then, after
// a grace for a clean end, SIGKILL to whatever of the group remains.
void EndGroup(pid_t Group, int Signal) {
  ::kill(-Group, Signal);
  ::kill(-Group, SIGCONT);
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + EndGrace;
  bool reaped = false;
  while (!(reaped = Reap(Group, status, WNOHANG)) && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  ::kill(-Group, SIGKILL);
  if (!reaped) Reap(Group, status, 0);
}

// Starts Path with Args (Args[0] the name as the command line gave it) in a process group of its own
// and waits for its end. Answers the result code; Started is false when the system could not start it.
// EndedBy is the signal (SIGHUP, SIGTERM) that made kvrun end the program's group, else 0.
int Execute(const std::string& Path, const std::vector<std::string>& Args, bool& Started, int& EndedBy) {
  std::vector<char*> argv;
  for (const auto& arg : Args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

  const TBlockRunSignals signals;
  posix_spawnattr_t attr;
  posix_spawnattr_init(&attr);
  sigset_t defaults;
  sigemptyset(&defaults);
  for (const int signal : TIgnoreTerminalSignals::Signals) sigaddset(&defaults, signal);
  sigaddset(&defaults, SIGPIPE);
  posix_spawnattr_setsigdefault(&attr, &defaults);
  sigset_t none;
  sigemptyset(&none);
  posix_spawnattr_setsigmask(&attr, &none);
  posix_spawnattr_setpgroup(&attr, 0);
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK | POSIX_SPAWN_SETPGROUP);

  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, Path.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  Started = error == 0;
  EndedBy = 0;
  if (!Started) return NotRunCode;

  const TTerminalForeground foreground(pid);
  int status = 0;
  for (;;) {
    if (Reap(pid, status, WNOHANG)) break;
    const int signal = signals.Wait(std::chrono::milliseconds(200));
    if (signal == SIGHUP || signal == SIGTERM) {
      EndGroup(pid, signal);
      EndedBy = signal;
      return SignalCode(signal);
    }
  }
  if (WIFSIGNALED(status)) return SignalCode(WTERMSIG(status));
  return WEXITSTATUS(status);
}

// Finds and runs Program with Params; prints the step's messages and answers the code.
int RunProgram(const std::string& Program, const std::vector<std::string>& Params, int& EndedBy) {
  const auto path = FindProgram(Program, std::getenv("PATH"));
  if (!path) {
    Say("cannot find " + Program + "\n");
    return NotRunCode;
  }
  std::vector<std::string> args{Program};
  args.insert(args.end(), Params.begin(), Params.end());
  bool started = false;
  const int code = HasWildcard(*path) ? NotRunCode : Execute(*path, args, started, EndedBy);
  if (!started) {
    Say("Failed to run " + *path + "\n");
    return NotRunCode;
  }
  if (code != 0) Say("Program failed with exit code " + std::to_string(code) + "\n");
  return code;
}

// Changes to the file's directory, empties the file, runs the program and writes its code as the
// file's one line. Answers the signal that ended the run (SIGHUP, SIGTERM), else 0.
int ChangeRewriteAndRun(const TParameterFile& Params, const std::string& Program,
                        const std::vector<std::string>& Args, int File) {
  TIgnoreTerminalSignals quiet;
  const bool entered = ::chdir(Params.Directory.c_str()) == 0;
  const int chdirError = errno;
  const bool emptied = ::ftruncate(File, 0) == 0;
  int code = NotRunCode;
  int endedBy = 0;
  if (entered) {
    code = RunProgram(Program, Args, endedBy);
  } else {
    // Running elsewhere could compress or overwrite the wrong files.
    Say("Cannot change to directory " + Params.Directory + ": " + std::strerror(chdirError) + "\n");
  }
  if (emptied && ::lseek(File, 0, SEEK_SET) == 0) WriteAll(File, FormatResultCode(code));
  return endedBy;
}

// Opens the parameter file for reading and rewriting, -1 when it cannot be opened or is no regular
// file: a FIFO or a device would block kvrun or never hold a result. The open itself does not wait.
int OpenParameterFile(const std::string& FileName) {
  const int fd = ::open(FileName.c_str(), O_RDWR | O_NONBLOCK | O_NOCTTY | O_CLOEXEC);
  if (fd < 0) return -1;
  struct stat st {};
  if (::fstat(fd, &st) != 0 || !S_ISREG(st.st_mode)) {
    ::close(fd);
    return -1;
  }
  ::fcntl(fd, F_SETFL, ::fcntl(fd, F_GETFL) & ~O_NONBLOCK);
  return fd;
}

// kvrun's locks on the open parameter file, held until it ends: a whole-file flock that korvel polls,
// and a record lock whose holder korvel can ask for (F_GETLK names kvrun's process, so that a run can
// be ended also when kvrun is no child of korvel's).
void LockParameterFile(int File) {
  ::flock(File, LOCK_EX | LOCK_NB);
  struct flock record {};
  record.l_type = F_WRLCK;
  record.l_whence = SEEK_SET;
  ::fcntl(File, F_SETLK, &record);
}

}  // namespace

int RunParameterFile(int Argc, char** Argv) {
  if (Argc != 2) {
    Say("Missing filename on command line!\n");
    return 0;
  }
  const int file = OpenParameterFile(Argv[1]);
  if (file >= 0) LockParameterFile(file);
  std::string bytes;
  std::optional<TParameterFile> params;
  if (file >= 0 && ReadPrefix(file, bytes)) params = ParseParameterFile(bytes);
  const TCommandLineParts parts = SplitCommandLine(params ? params->CommandLine : std::string());
  // An open quote would cut the parameters short: the file is as unusable as a short one.
  const auto args = SplitArguments(parts.Parameters);
  if (!params || !args) {
    Say("Error reading input file\n");
    WaitForEnter();
    if (file >= 0) ::close(file);
    return 0;
  }

  // After a closed terminal or a request to end there is nobody to answer the prompt.
  if (ChangeRewriteAndRun(*params, parts.Program, *args, file) == 0) WaitForEnter();
  ::close(file);
  return 0;
}
