#include "runner/runner.h"

#include <fcntl.h>
#include <spawn.h>
#include <sys/file.h>
#include <sys/wait.h>
#include <unistd.h>

#include <cerrno>
#include <csignal>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <filesystem>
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

// Ctrl+C, Ctrl+\ and a closed terminal window reach the program (whose code then tells of it); kvrun
// itself stays to write the code down.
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

  static constexpr int Count = 3;
  static constexpr int Signals[Count] = {SIGINT, SIGQUIT, SIGHUP};

 private:
  struct sigaction FSaved[Count] {};
};

// Starts Path with Args (Args[0] the name as the command line gave it) and waits for its end. Answers
// the result code; Started is false when the system could not start it.
int Execute(const std::string& Path, const std::vector<std::string>& Args, bool& Started) {
  std::vector<char*> argv;
  for (const auto& arg : Args) argv.push_back(const_cast<char*>(arg.c_str()));
  argv.push_back(nullptr);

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
  posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETSIGDEF | POSIX_SPAWN_SETSIGMASK);

  pid_t pid = 0;
  const int error = ::posix_spawn(&pid, Path.c_str(), nullptr, &attr, argv.data(), environ);
  posix_spawnattr_destroy(&attr);
  Started = error == 0;
  if (!Started) return NotRunCode;

  int status = 0;
  while (::waitpid(pid, &status, 0) < 0) {
    if (errno != EINTR) return NotRunCode;
  }
  if (WIFSIGNALED(status)) return SignalCode(WTERMSIG(status));
  return WEXITSTATUS(status);
}

// Finds and runs Program with Params; prints the step's messages and answers the code.
int RunProgram(const std::string& Program, const std::vector<std::string>& Params) {
  const auto path = FindProgram(Program, std::getenv("PATH"));
  if (!path) {
    Say("cannot find " + Program + "\n");
    return NotRunCode;
  }
  std::vector<std::string> args{Program};
  args.insert(args.end(), Params.begin(), Params.end());
  bool started = false;
  const int code = HasWildcard(*path) ? NotRunCode : Execute(*path, args, started);
  if (!started) {
    Say("Failed to run " + *path + "\n");
    return NotRunCode;
  }
  if (code != 0) Say("Program failed with exit code " + std::to_string(code) + "\n");
  return code;
}

// Changes to the file's directory, rewrites the file (by its absolute name), runs the program and
// writes its code as the file's one line.
void ChangeRewriteAndRun(const TParameterFile& Params, const std::string& Program,
                         const std::vector<std::string>& Args, const std::string& FileName) {
  TIgnoreTerminalSignals quiet;
  const bool entered = ::chdir(Params.Directory.c_str()) == 0;
  const int chdirError = errno;
  const int output = ::open(FileName.c_str(), O_WRONLY | O_TRUNC | O_CLOEXEC);
  int code = NotRunCode;
  if (entered) {
    code = RunProgram(Program, Args);
  } else {
    // Running elsewhere could compress or overwrite the wrong files.
    Say("Cannot change to directory " + Params.Directory + ": " + std::strerror(chdirError) + "\n");
  }
  if (output >= 0) {
    WriteAll(output, FormatResultCode(code));
    ::close(output);
  }
}

}  // namespace

int RunParameterFile(int Argc, char** Argv) {
  if (Argc != 2) {
    Say("Missing filename on command line!\n");
    return 0;
  }
  const std::string fileName = Argv[1];
  // The directory changes before the file is rewritten.
  std::error_code ignored;
  const std::string absoluteName = std::filesystem::absolute(fileName, ignored).string();

  const int input = ::open(fileName.c_str(), O_RDONLY | O_CLOEXEC);
  if (input >= 0) ::flock(input, LOCK_EX | LOCK_NB);
  std::string bytes;
  std::optional<TParameterFile> params;
  if (input >= 0 && ReadPrefix(input, bytes)) params = ParseParameterFile(bytes);
  const TCommandLineParts parts = SplitCommandLine(params ? params->CommandLine : std::string());
  // An open quote would cut the parameters short: the file is as unusable as a short one.
  const auto args = SplitArguments(parts.Parameters);
  if (!params || !args) {
    Say("Error reading input file\n");
    WaitForEnter();
    if (input >= 0) ::close(input);
    return 0;
  }

  ChangeRewriteAndRun(*params, parts.Program, *args, absoluteName);
  WaitForEnter();
  ::close(input);
  return 0;
}
