// kvrun end to end: the built program on parameter files, with small scripts as the programs it runs.
#include <gtest/gtest.h>

#include <pty.h>
#include <sys/stat.h>

#include <csignal>

#include "runner/child_process.h"
#include "runner/parameter_file.h"

namespace {

// kvrun's whole output is compared, so a message printed after the prompt, or a line end behind
// it, fails a test.
const std::string Prompt = "Press \"Enter\" to continue...";

// Params serves both ways: kvrun reads its orders from it and leaves the exit code in the same
// file. Scripts append to LogFile, so within one test the log gathers what several runs did, and
// an empty log shows that no script writing to it ran.
class KvrunTest : public ::testing::Test {
 protected:
  // Writes the parameter file (line 2 the work directory unless given), runs kvrun on it to the end
  // with PATH = Path, and answers kvrun's exit code; its output is then in Output().
  int Run(const std::string& CommandLine, const std::string& Directory = "") {
    TTempDir::Put(Params, "-2\r\n" + (Directory.empty() ? Work : Directory) + "\r\n" + CommandLine + "\r\n");
    return RunToEnd({KORVEL_KVRUN, Params}, Out, "", Path.c_str());
  }
  std::string Output() const { return TTempDir::Content(Out); }
  std::string Result() const { return TTempDir::Content(Params); }
  std::string Log() const { return TTempDir::Content(LogFile); }

  // Temp stays the first member: the initializers below call it, and members are initialized in
  // the order of their declaration.
  TTempDir Temp;
  std::string Work = Temp.MakeDir("work");
  std::string Bin = Temp.MakeDir("bin");
  std::string Path = Bin;
  std::string Params = Temp.Path("~KVT0001.TMP");
  std::string Out = Temp.Path("out");
  std::string LogFile = Temp.Path("log");
};

TEST_F(KvrunTest, RunsTheProgramFoundOnPathInTheFilesDirectory) {
  // The recorder logs its working directory and then each argument in brackets. It is stored as
  // pkzip.exe while the command line says pkzip, so the suffix has to come from the search.
  PutRecorder(Bin + "/pkzip.exe", LogFile);
  EXPECT_EQ(Run("pkzip " + Temp.Path("a.zip") + " README.TXT"), 0);
  EXPECT_EQ(Log(), Work + "\n[" + Temp.Path("a.zip") + "]\n[README.TXT]\n");
  EXPECT_EQ(Result(), "0\r\n");
  EXPECT_EQ(Output(), Prompt);
}

TEST_F(KvrunTest, ABareNameIsLookedUpOnPathOnlyAndComBeforeExe) {
  // A folder of received files may hold a program named like the utility: it is never run for a bare
  // name, only when the command line names it with a directory part.
  PutRecorder(Bin + "/pack.exe", LogFile);
  PutScript(Bin + "/pack.com", "echo com >> '" + LogFile + "'");
  PutScript(Work + "/pack", "echo trap >> '" + LogFile + "'");
  PutScript(Work + "/zip", "echo trap >> '" + LogFile + "'");
  EXPECT_EQ(Run("pack"), 0);
  EXPECT_EQ(Log(), "com\n");
  // The work directory does hold an executable zip, so the message proves that the current
  // directory was passed over.
  EXPECT_EQ(Run("zip a.zip readme.txt"), 0);
  EXPECT_EQ(Output(), "cannot find zip\n" + Prompt);
  EXPECT_EQ(Run("./pack"), 0);
  EXPECT_EQ(Log(), "com\ntrap\n");
}

TEST_F(KvrunTest, CodesAndMessagesOfFailedRuns) {
  PutScript(Bin + "/fails", "exit 1");
  // The shell signals itself. Death by a signal is reported as 256 plus its number, for SIGTERM
  // 256 + 15 = 271, which no ordinary exit code (0 to 255) can equal.
  PutScript(Bin + "/killed", "kill -TERM $$");
  PutScript(Bin + "/pack.exe", "echo ran >> '" + LogFile + "'");
  TTempDir::Put(Bin + "/plain", "not executable");
  // The directory exists but has no pack in it. A name with a directory part skips the search, so
  // the failure comes at the start: "Failed to run" instead of "cannot find".
  const std::string tools = Temp.MakeDir("tools") + "/pack";
  const struct {
    std::string CommandLine;
    std::string Message;
    int Code;
  } cases[] = {
      {"fails x", "Program failed with exit code 1\n", 1},
      {"killed", "Program failed with exit code " + std::to_string(256 + SIGTERM) + "\n", 256 + SIGTERM},
      {"nosuch a b", "cannot find nosuch\n", -1},
      {"plain", "cannot find plain\n", -1},
      {tools + " x", "Failed to run " + tools + "\n", -1},  // PATH's pack.exe is not tried
      {"pa*", "cannot find pa*\n", -1},
      {"", "cannot find \n", -1},
  };
  for (const auto& c : cases) {
    // kvrun itself exits with 0 even when the program failed; the failure shows in the message and
    // in the parameter file.
    EXPECT_EQ(Run(c.CommandLine), 0) << c.CommandLine;
    EXPECT_EQ(Output(), c.Message + Prompt) << c.CommandLine;
    EXPECT_EQ(Result(), std::to_string(c.Code) + "\r\n") << c.CommandLine;
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(KvrunTest, CtrlCEndsTheProgramButKvrunStillWritesTheCode) {
  PutScript(Bin + "/pack", "kill -INT 0\nsleep 5");  // as Ctrl+C in the terminal: the whole group
  EXPECT_EQ(Run("pack"), 0);
  // SIGINT is 2, so the code is 258. It can be written only if kvrun outlives the interrupt that
  // ends its program.
  EXPECT_EQ(Output(), "Program failed with exit code " + std::to_string(256 + SIGINT) + "\n" + Prompt);
  EXPECT_EQ(Result(), std::to_string(256 + SIGINT) + "\r\n");
}

TEST_F(KvrunTest, AWildcardNameIsNeverStartedEvenWhenSuchAFileExists) {
  // The file is really named p* and is executable, so the wildcard alone makes the start fail.
  // With its directory part the name gets "Failed to run", where a bare pa* gets "cannot find".
  PutScript(Work + "/p*", "echo ran >> '" + LogFile + "'");
  EXPECT_EQ(Run("./p*"), 0);
  EXPECT_EQ(Output(), "Failed to run ./p*\n" + Prompt);
  EXPECT_EQ(Result(), "-1\r\n");
  EXPECT_EQ(Log(), "");
}

TEST_F(KvrunTest, ALineWithoutSpaceRunsWithoutParameters) {
  PutRecorder(Bin + "/pack", LogFile);
  EXPECT_EQ(Run("pack"), 0);
  // The directory line alone means an empty argument vector; a single empty argument would have
  // added "[]".
  EXPECT_EQ(Log(), Work + "\n");
  EXPECT_EQ(Result(), "0\r\n");
}

TEST_F(KvrunTest, ParametersBecomeTheArgumentVectorWithoutAShell) {
  PutRecorder(Bin + "/pack", LogFile);
  // Blanks separate arguments, two in a row count as one, and double quotes group, with \"
  // standing for a quote. Single quotes mean nothing, so 'x y' arrives as two arguments, and the
  // *, $ and backtick forms arrive as written.
  EXPECT_EQ(Run("pack  -q \"a b\" \"say \\\"hi\\\"\" ;touch${IFS}pwned $(touch pwned) `touch pwned` 'x y' *"), 0);
  EXPECT_EQ(Log(), Work + "\n[-q]\n[a b]\n[say \"hi\"]\n[;touch${IFS}pwned]\n[$(touch]\n[pwned)]\n[`touch]\n"
                          "[pwned`]\n['x]\n[y']\n[*]\n");
  // The program runs in Work, so a shell expanding either touch would have left the file there.
  EXPECT_FALSE(TTempDir::Exists(Work + "/pwned"));
}

TEST_F(KvrunTest, AQuotedProgramPathMayHoldBlanks) {
  const std::string tools = Temp.MakeDir("my tools");
  PutRecorder(tools + "/pack", LogFile);
  EXPECT_EQ(Run("\"" + tools + "/pack\" -q \"a b\""), 0);
  EXPECT_EQ(Log(), Work + "\n[-q]\n[a b]\n");
  EXPECT_EQ(Result(), "0\r\n");
}

TEST_F(KvrunTest, WaitsForEnterAlsoAfterSuccess) {
  PutScript(Bin + "/pack", "exit 0");
  TTempDir::Put(Params, "-2\n" + Work + "\npack\n");
  // The child is held as an object here because the test has to look at kvrun while it still runs;
  // Run() comes back only after its end.
  TChildProcess child({KORVEL_KVRUN, Params}, Out, "", Path.c_str());
  ASSERT_TRUE(child.Started());
  // The code is written before the prompt; kvrun then waits for the line.
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  // The prompt is the last thing printed, so once it is there the code must be in the file
  // already. The deadline turns a missing prompt into a failure instead of a hang.
  while (Output() != Prompt && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  EXPECT_EQ(Result(), "0\r\n");
  EXPECT_FALSE(child.EndsWithin(std::chrono::milliseconds(200)));
  EXPECT_EQ(child.Finish(), 0);
}

TEST_F(KvrunTest, ARelativeFileNameIsRewrittenAfterTheDirectoryChange) {
  PutScript(Bin + "/pack", "exit 4");
  TTempDir::Put(Params, "-2\n" + Work + "\npack\n");
  // kvrun starts in Temp's directory and is given a relative name, then changes to Work. The name
  // must still mean the first file: a code written relative to Work would leave -2 here and a
  // stray file there.
  EXPECT_EQ(RunToEnd({KORVEL_KVRUN, "~KVT0001.TMP"}, Out, Temp.Dir(), Path.c_str()), 0);
  EXPECT_EQ(Result(), "4\r\n");
  EXPECT_FALSE(TTempDir::Exists(Work + "/~KVT0001.TMP"));
}

TEST_F(KvrunTest, ADirectoryThatCannotBeEnteredRunsNothing) {
  PutScript(Bin + "/pack", "echo ran >> '" + LogFile + "'");
  EXPECT_EQ(Run("pack", Temp.Path("gone")), 0);
  // rfind with position 0 tests for a prefix; the text after the colon is left open.
  EXPECT_EQ(Output().rfind("Cannot change to directory " + Temp.Path("gone") + ": ", 0), 0u) << Output();
  EXPECT_EQ(Result(), "-1\r\n");
  EXPECT_EQ(Log(), "");
}

TEST_F(KvrunTest, BadParameterFilesLeaveThePlaceholder) {
  PutScript(Bin + "/pack", "echo ran >> '" + LogFile + "'");
  // The third case has a command line of 5 + 251 = 256 characters, one of the refused lengths. The
  // fourth gives its length of 10 explicitly, as the string would otherwise end at the zero byte.
  const std::string bad[] = {
      "",
      "-2\r\n" + Work + "\r\n",
      "-2\n" + Work + "\npack " + std::string(251, 'x') + "\n",
      "-2\n" + Work + std::string("\npack a\0b\n", 10),
      "-2\n" + Work + "\npack \"open\n",
      "minus two\n" + Work + "\npack\n",
  };
  for (const auto& bytes : bad) {
    TTempDir::Put(Params, bytes);
    EXPECT_EQ(RunToEnd({KORVEL_KVRUN, Params}, Out, "", Path.c_str()), 0);
    EXPECT_EQ(Output(), "Error reading input file\n" + Prompt);
    // A refused file stays as it was, byte for byte; not even a -1 is written into it.
    EXPECT_EQ(Result(), bytes);
  }
  // A missing file gets the same message, and reporting the error must not create it.
  EXPECT_EQ(RunToEnd({KORVEL_KVRUN, Temp.Path("missing")}, Out, "", Path.c_str()), 0);
  EXPECT_EQ(Output(), "Error reading input file\n" + Prompt);
  EXPECT_FALSE(TTempDir::Exists(Temp.Path("missing")));
  EXPECT_EQ(Log(), "");
}

// A utility that would hang: it ignores hang-up and termination, records its pid and sleeps on.
std::string HangingUtility(const std::string& PidFile) {
  // Ignored signals are inherited, so sleep ignores them as well and only something stronger ends
  // the pair. The traps are set before the pid is written: whoever reads the pid knows that they
  // are in force. sleep has its full path because PATH holds just Bin.
  return "trap '' HUP TERM\necho $$ > '" + PidFile + "'\n/bin/sleep 60";
}

// Waits until File holds a process id; answers it (0 after the deadline).
pid_t WaitForPid(const std::string& File) {
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(20);
  while (std::chrono::steady_clock::now() < deadline) {
    const std::string text = TTempDir::Content(File);
    // The shell creates the file before echo fills it, so an empty or unfinished text is read
    // again; the line end shows that the number is complete.
    if (!text.empty() && text.back() == '\n') return static_cast<pid_t>(std::stol(text));
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  return 0;
}

// Signal 0 sends nothing and only checks that the process exists. Other errors, such as EPERM,
// mean that it does, and a dead process counts as existing until it is reaped.
bool ProcessGone(pid_t Pid) { return ::kill(Pid, 0) != 0 && errno == ESRCH; }

TEST_F(KvrunTest, AClosedTerminalEndsTheUtilitysGroupAndIsReported) {
  PutScript(Bin + "/pack", HangingUtility(Temp.Path("pid")));
  TTempDir::Put(Params, "-2\n" + Work + "\npack\n");
  // A terminal of our own: kvrun on the slave side of a pseudo-terminal, its session's leader.
  int master = -1;
  const pid_t pid = ::forkpty(&master, nullptr, nullptr, nullptr);
  ASSERT_GE(pid, 0);
  // The child must not return into the test: exec replaces it, or _exit ends it without running
  // destructors, which would remove the directory the parent still uses.
  if (pid == 0) {
    ::setenv("PATH", Path.c_str(), 1);
    ::execl(KORVEL_KVRUN, KORVEL_KVRUN, Params.c_str(), static_cast<char*>(nullptr));
    ::_exit(127);
  }
  // The terminal may close only once the utility runs with its traps set; closing the master side
  // then hangs up kvrun's session.
  const pid_t utility = WaitForPid(Temp.Path("pid"));
  ASSERT_GT(utility, 0);
  ::close(master);  // the window is killed
  int status = 0;
  const auto deadline = std::chrono::steady_clock::now() + std::chrono::seconds(10);
  pid_t ended = 0;
  while ((ended = ::waitpid(pid, &status, WNOHANG)) == 0 && std::chrono::steady_clock::now() < deadline) {
    std::this_thread::sleep_for(std::chrono::milliseconds(10));
  }
  // After the deadline kvrun is killed and reaped, so that a failed test leaves no process behind.
  if (ended != pid) ::kill(pid, SIGKILL), ::waitpid(pid, &status, 0);
  EXPECT_EQ(ended, pid) << "kvrun went on after its terminal closed";
  EXPECT_EQ(Result(), std::to_string(SignalCode(SIGHUP)) + "\r\n");
  // A killed utility may linger until it is reaped, and ProcessGone would still find it.
  std::this_thread::sleep_for(std::chrono::milliseconds(50));
  EXPECT_TRUE(ProcessGone(utility));
  // The negative pid addresses the utility's process group, so its sleep goes too.
  if (!ProcessGone(utility)) ::kill(-utility, SIGKILL);
}

TEST_F(KvrunTest, TerminatedKvrunEndsTheUtilityAndWritesTheSignalsCode) {
  PutScript(Bin + "/pack", HangingUtility(Temp.Path("pid")));
  TTempDir::Put(Params, "-2\n" + Work + "\npack\n");
  TChildProcess child({KORVEL_KVRUN, Params}, Out, "", Path.c_str());
  ASSERT_TRUE(child.Started());
  const pid_t utility = WaitForPid(Temp.Path("pid"));
  ASSERT_GT(utility, 0);
  // The signal goes to kvrun alone, so the end of the utility must be kvrun's doing.
  ASSERT_EQ(::kill(child.Pid(), SIGTERM), 0);
  EXPECT_TRUE(child.EndsWithin(std::chrono::seconds(10)));
  EXPECT_EQ(Result(), std::to_string(SignalCode(SIGTERM)) + "\r\n");
  EXPECT_TRUE(ProcessGone(utility));
  if (!ProcessGone(utility)) ::kill(-utility, SIGKILL);
}

TEST_F(KvrunTest, OnlyARegularFileIsAParameterFile) {
  PutScript(Bin + "/pack", "echo ran >> '" + LogFile + "'");
  const std::string fifo = Temp.Path("fifo");
  ASSERT_EQ(::mkfifo(fifo.c_str(), 0600), 0);
  // Opening a FIFO for reading normally blocks until a writer comes, and none does here; that is
  // why the end of kvrun has a time limit.
  for (const std::string& name : {fifo, Work, std::string("/dev/null")}) {
    TChildProcess child({KORVEL_KVRUN, name}, Out, "", Path.c_str());
    // Enter is typed ahead, so the prompt cannot be what keeps kvrun waiting.
    child.Type("\n");
    ASSERT_TRUE(child.EndsWithin(std::chrono::seconds(10))) << name << " blocks kvrun";
    EXPECT_EQ(Output(), "Error reading input file\n" + Prompt) << name;
  }
  EXPECT_EQ(Log(), "");
}

TEST_F(KvrunTest, ExactlyOneArgument) {
  TTempDir::Put(Params, "-2\n" + Work + "\npack\n");
  for (const std::vector<std::string>& args :
       {std::vector<std::string>{KORVEL_KVRUN}, std::vector<std::string>{KORVEL_KVRUN, Params, Params}}) {
    EXPECT_EQ(RunToEnd(args, Out, "", Path.c_str()), 0);
    EXPECT_EQ(Output(), "Missing filename on command line!\n");  // and no prompt
    // Even a valid file is left unread and unchanged when the number of arguments is wrong.
    EXPECT_EQ(Result(), "-2\n" + Work + "\npack\n");
  }
}

}  // namespace
