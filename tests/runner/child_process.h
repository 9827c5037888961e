#pragma once
// Test helpers around child programs: small shell scripts as the programs kvrun runs, and running a
// program (kvrun, unzip) with its output in a file, an input that the test feeds, and a chosen PATH.
#include <fcntl.h>
#include <signal.h>
#include <spawn.h>
#include <sys/stat.h>
#include <sys/wait.h>
#include <unistd.h>

#include <chrono>
#include <string>
#include <thread>
#include <vector>

#include "support/temp_dir.h"

extern char** environ;

// An executable script at Path running Body under /bin/sh.
inline void PutScript(const std::string& Path, const std::string& Body) {
  TTempDir::Put(Path, "#!/bin/sh\n" + Body + "\n");
  ::chmod(Path.c_str(), 0755);
}

// A script that records the directory it runs in and its arguments, one per line, into Log, and
// ends with Status.
inline void PutRecorder(const std::string& Path, const std::string& Log, int Status = 0) {
  PutScript(Path, "{ pwd; for a in \"$@\"; do printf '[%s]\\n' \"$a\"; done; } >> '" + Log + "'\nexit " +
                      std::to_string(Status));
}

// The working directory changed for a scope.
class TWorkingDirectory {
 public:
  explicit TWorkingDirectory(const std::string& Directory) {
    char buffer[4096];
    if (::getcwd(buffer, sizeof buffer) != nullptr) FSaved = buffer;
    (void)!::chdir(Directory.c_str());
  }
  ~TWorkingDirectory() { (void)!::chdir(FSaved.c_str()); }
  TWorkingDirectory(const TWorkingDirectory&) = delete;
  TWorkingDirectory& operator=(const TWorkingDirectory&) = delete;

 private:
  std::string FSaved;
};

// A started child whose standard input is a pipe the test writes, its output going to a file.
class TChildProcess {
 public:
  // Starts Args[0] (a path) with Args in Directory (empty: the test's own), with PATH set to Path
  // unless Path is null.
  TChildProcess(const std::vector<std::string>& Args, const std::string& OutputFile, const std::string& Directory = "",
                const char* Path = nullptr) {
    // A child that ends without reading its input must not end the test with SIGPIPE.
    ::signal(SIGPIPE, SIG_IGN);
    int fds[2];
    if (::pipe(fds) != 0) return;
    FInput = fds[1];
    ::fcntl(FInput, F_SETFD, FD_CLOEXEC);
    posix_spawn_file_actions_t actions;
    posix_spawn_file_actions_init(&actions);
    posix_spawn_file_actions_adddup2(&actions, fds[0], STDIN_FILENO);
    posix_spawn_file_actions_addclose(&actions, fds[0]);
    posix_spawn_file_actions_addopen(&actions, STDOUT_FILENO, OutputFile.c_str(), O_WRONLY | O_CREAT | O_TRUNC, 0644);
    if (!Directory.empty()) posix_spawn_file_actions_addchdir_np(&actions, Directory.c_str());
    std::vector<std::string> env;
    for (char** e = environ; *e != nullptr; ++e) {
      if (Path == nullptr || std::string(*e).rfind("PATH=", 0) != 0) env.emplace_back(*e);
    }
    if (Path != nullptr) env.push_back(std::string("PATH=") + Path);
    std::vector<char*> envp;
    for (auto& e : env) envp.push_back(e.data());
    envp.push_back(nullptr);
    std::vector<char*> argv;
    for (const auto& a : Args) argv.push_back(const_cast<char*>(a.c_str()));
    argv.push_back(nullptr);
    // A group of its own, as a terminal gives it, so that a signal to the group spares the test.
    posix_spawnattr_t attr;
    posix_spawnattr_init(&attr);
    posix_spawnattr_setpgroup(&attr, 0);
    posix_spawnattr_setflags(&attr, POSIX_SPAWN_SETPGROUP);
    if (::posix_spawn(&FPid, argv[0], &actions, &attr, argv.data(), envp.data()) != 0) FPid = -1;
    posix_spawnattr_destroy(&attr);
    posix_spawn_file_actions_destroy(&actions);
    ::close(fds[0]);
  }
  ~TChildProcess() {
    CloseInput();
    if (FPid > 0 && !FEnded) {
      ::kill(FPid, SIGKILL);
      ::waitpid(FPid, nullptr, 0);
    }
  }
  TChildProcess(const TChildProcess&) = delete;
  TChildProcess& operator=(const TChildProcess&) = delete;

  bool Started() const { return FPid > 0; }
  pid_t Pid() const { return FPid; }
  void Type(const std::string& Text) {
    if (FInput >= 0) (void)!::write(FInput, Text.data(), Text.size());
  }
  void CloseInput() {
    if (FInput >= 0) ::close(FInput);
    FInput = -1;
  }
  // Whether the child has ended within Timeout (its status then in Status()).
  bool EndsWithin(std::chrono::milliseconds Timeout) {
    const auto deadline = std::chrono::steady_clock::now() + Timeout;
    while (!FEnded) {
      const pid_t r = ::waitpid(FPid, &FStatus, WNOHANG);
      if (r == FPid) FEnded = true;
      else if (std::chrono::steady_clock::now() >= deadline) return false;
      else std::this_thread::sleep_for(std::chrono::milliseconds(5));
    }
    return true;
  }
  // Gives Enter and waits for the end; the exit code, or -1 when the child did not end normally.
  int Finish() {
    Type("\n");
    CloseInput();
    if (!EndsWithin(std::chrono::seconds(30))) return -1;
    return WIFEXITED(FStatus) ? WEXITSTATUS(FStatus) : -1;
  }

 private:
  pid_t FPid = -1;
  int FInput = -1;
  int FStatus = 0;
  bool FEnded = false;
};

// Runs Args to the end with Enter as its input; the exit code (-1 when it did not end normally).
inline int RunToEnd(const std::vector<std::string>& Args, const std::string& OutputFile,
                    const std::string& Directory = "", const char* Path = nullptr) {
  TChildProcess child(Args, OutputFile, Directory, Path);
  return child.Started() ? child.Finish() : -1;
}
