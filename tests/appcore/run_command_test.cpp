// RunCommand with the built kvrun (started directly, no terminal) and small scripts as programs and
// stand-in runners or terminals; the waiting goes through the test application's message queue.
#include "appcore/run_command.h"

#include <gtest/gtest.h>

#include <cstdlib>
#include <filesystem>
#include <optional>
#include <regex>
#include <thread>

#include "appcore/compress_template.h"
#include "appcore/temp_file_name.h"
#include "runner/child_process.h"
#include "runner/parameter_file.h"
#include "runner/program_search.h"
#include "support/test_host.h"

namespace {

// Gives the full path of the first match in the PATH directories, or an empty string. The empty
// suffix in the list means that the name is looked up as it stands.
std::string OnPath(const std::string& Name) {
  for (const auto& entry : PathEntries(std::getenv("PATH"))) {
    if (auto found = FindInDirectory(entry, Name, {""})) return *found;
  }
  return {};
}

std::string WorkingDirectory() {
  char buffer[4096];
  return ::getcwd(buffer, sizeof buffer) != nullptr ? buffer : "";
}

// Each test runs inside a fresh "work" directory. The members are built in the order of their
// declaration: Temp must exist before Work and LogFile are made from it, and Work before FHere
// changes into it.
class RunCommandTest : public ::testing::Test {
 protected:
  RunCommandTest() : FHere(Work) { Setup.Runner = KORVEL_KVRUN; }
  // The body runs before the members are destroyed, so FHere has not yet switched back and the
  // directory must still be Work. A test that leaves a file of its own in the temporary directory
  // fails here, which is why the tests unlink their archives and output files.
  ~RunCommandTest() override {
    // Every way out deletes the parameter file and comes back to the caller's directory.
    EXPECT_EQ(WorkingDirectory(), Work);
    EXPECT_TRUE(TempFiles().empty());
  }
  static std::vector<std::string> TempFiles() {
    std::vector<std::string> files;
    for (const auto& entry : std::filesystem::directory_iterator(TempDirectory())) {
      files.push_back(entry.path().string());
    }
    return files;
  }
  // A template that cannot be filled is reported as a test failure, but the line is still returned
  // and the test goes on.
  std::string Fill(const std::string& Template, const std::string& Archive, const std::string& FileName) {
    std::string line;
    EXPECT_TRUE(FillCompressTemplate(Template, Archive, FileName, line));
    return line;
  }

  TTestApplication App;
  TTempDir Temp;
  std::string Work = Temp.MakeDir("work");
  std::string LogFile = Temp.Path("log");
  TRunSetup Setup;

 private:
  // Declared last so that it is destroyed first: the process leaves Work before Temp goes away.
  TWorkingDirectory FHere;
};

TEST_F(RunCommandTest, ZipsAFileThroughKvrun) {
  const std::string zip = OnPath("zip");
  const std::string unzip = OnPath("unzip");
  ASSERT_FALSE(zip.empty() || unzip.empty()) << "zip and unzip must be installed";
  TTempDir::Put(Work + "/README.TXT", "read me\n");
  // A program named like the utility beside the file (a folder of received files) is not the utility.
  PutScript(Work + "/zip", "touch '" + Temp.Path("trapped") + "'");
  const std::string archive = TempFileName();
  // Posted before the run, so an empty queue afterwards shows that the wait itself took the
  // message out.
  App.Post(nullptr, WM_USER);
  EXPECT_EQ(RunCommand(Fill("zip -j -q &Z &F", archive, "README.TXT"), Setup), TRunResult::Succeeded);
  EXPECT_TRUE(App.Queue.empty());  // the window's messages were handled while waiting
  EXPECT_GT(App.PeekCount, 1);
  ASSERT_TRUE(TTempDir::Exists(archive));
  EXPECT_FALSE(TTempDir::Exists(Temp.Path("trapped")));
  // unzip -t tests the archive's contents, so exit code 0 means more than that a file was created.
  EXPECT_EQ(RunToEnd({unzip, "-t", "-q", archive}, Temp.Path("unzip.out")), 0) << TTempDir::Content(Temp.Path("unzip.out"));
  // Only the archive is left, so the parameter file of this run has already been deleted.
  EXPECT_EQ(TempFiles(), (std::vector<std::string>{archive}));
  ::unlink(archive.c_str());
}

TEST_F(RunCommandTest, WritesTheParameterFileAndUsesANewNameEachRun) {
  // A stand-in runner: keeps a copy of the file and where it ran, then reports success.
  const std::string runnerDir = Temp.MakeDir("bin");
  Setup.Runner = runnerDir + "/kvrun";
  // The log is appended to, so both runs end up in it. Writing 0 over the parameter file is how a
  // runner reports success; RunCommand reads the result from there.
  PutScript(Setup.Runner, "{ pwd; printf '%s\\n' \"$1\"; cat \"$1\"; } >> '" + LogFile + "'\necho 0 > \"$1\"");
  EXPECT_EQ(RunCommand("pack a \"b c\"", Setup), TRunResult::Succeeded);
  EXPECT_EQ(RunCommand("pack two", Setup), TRunResult::Succeeded);
  const std::string log = TTempDir::Content(LogFile);
  // The groups are the runner's directory, the parameter file's path, the caller's directory and
  // the command line. The file starts with -2, the value that stands until a runner writes a
  // result, and its lines end in CR LF.
  const std::regex run("(.*)\n(.*/~KVT[0-9A-F]{4}\\.TMP)\n-2\r\n(.*)\r\n(.*)\r\n");
  std::vector<std::smatch> runs(std::sregex_iterator(log.begin(), log.end(), run), std::sregex_iterator());
  ASSERT_EQ(runs.size(), 2u) << log;
  EXPECT_EQ(runs[0][1], runnerDir);  // started from the runner's directory
  EXPECT_EQ(runs[0][3], Work);      // but line 2 is the caller's
  EXPECT_EQ(runs[0][4], "pack a \"b c\"");
  EXPECT_EQ(runs[1][4], "pack two");
  EXPECT_NE(runs[0][2], runs[1][2]);
  EXPECT_FALSE(TTempDir::Exists(runs[0][2]));
  EXPECT_FALSE(TTempDir::Exists(runs[1][2]));
}

TEST_F(RunCommandTest, AFolderPathLongerThanAParameterLineStillRuns) {
  // Received mail sorted into deep folders with long names: 330 bytes, more than a parameter line holds.
  std::string deep = Work;
  for (int level = 0; level < 5; ++level) {
    deep += "/Re- Fwd- Meeting notes, Q3 review \xE2\x80\x94 level " + std::to_string(level) + " (final)";
    ASSERT_EQ(::mkdir(deep.c_str(), 0700), 0);
  }
  // Guards the test itself: with a shorter path the case of the overlong line would not be
  // reached.
  ASSERT_GT(deep.size(), MaxParameterLine);
  const std::string recorder = Temp.Path("record");
  PutRecorder(recorder, LogFile);
  {
    // The inner scope returns to Work at its end, which the fixture's destructor checks for. The
    // directory is compared inside the scope, where RunCommand must have come back to the deep
    // folder.
    TWorkingDirectory inDeep(deep);
    EXPECT_EQ(RunCommand(recorder + " a.zip notes.txt", Setup), TRunResult::Succeeded);
    EXPECT_EQ(WorkingDirectory(), deep);
  }
  EXPECT_EQ(TTempDir::Content(LogFile), deep + "\n[a.zip]\n[notes.txt]\n");
}

// Each name goes through FillCompressTemplate and then RunCommand, so the quoting of the one must
// match the parsing of the other. The recorder logs its directory and then each argument in
// brackets, so a name split in two would show as two bracketed lines.
TEST_F(RunCommandTest, HostileFileNamesArriveAsOneArgumentEach) {
  const std::string recorder = Temp.Path("record");
  PutRecorder(recorder, LogFile);
  const std::vector<std::string> names = {"my file.txt", "say \"hi\"", "a;touch pwned", "$(touch pwned)",
                                          "`touch pwned`", "-x", "\\\"; touch pwned; \""};
  std::string expected;
  for (const auto& name : names) {
    EXPECT_EQ(RunCommand(Fill(recorder + " &Z &F", "/tmp/out.zip", name), Setup), TRunResult::Succeeded) << name;
    // A name that starts with a dash arrives as "./-x", which still names the same file but cannot
    // be taken for an option.
    expected += Work + "\n[/tmp/out.zip]\n[" + (name == "-x" ? "./-x" : name) + "]\n";
  }
  EXPECT_EQ(TTempDir::Content(LogFile), expected);
  // The programs run in Work, so a "touch pwned" carried out by a shell would leave its file
  // there.
  EXPECT_TRUE(std::filesystem::is_empty(Work));  // nothing made "pwned"
  EXPECT_FALSE(TTempDir::Exists(Temp.Path("pwned")));
}

TEST_F(RunCommandTest, ACallersPumpTakesOverTheWait) {
  const std::string slow = Temp.Path("slow");
  PutScript(slow, "sleep 0.2");
  int pumped = 0;
  // Returning true keeps the wait going; false abandons the run. The program sleeps for 0.2
  // seconds so that the pump is called more than once.
  Setup.Pump = [&] {
    ++pumped;
    return true;
  };
  App.Post(nullptr, WM_USER);
  EXPECT_EQ(RunCommand(slow, Setup), TRunResult::Succeeded);
  EXPECT_GT(pumped, 1);
  // With a pump set, RunCommand does not take messages from the queue itself, so the posted one is
  // still there.
  EXPECT_EQ(App.Queue.size(), 1u);  // left to the caller's pump
}

// A program that fails, one that cannot be found, a runner that cannot be started and a runner
// that reports nothing all give Failed, without an exception.
TEST_F(RunCommandTest, FailedRunsAnswerFalse) {
  PutScript(Temp.Path("fails"), "exit 1");
  EXPECT_EQ(RunCommand(Temp.Path("fails") + " x", Setup), TRunResult::Failed);
  EXPECT_EQ(RunCommand("no-such-compressor x", Setup), TRunResult::Failed);
  TRunSetup missing = Setup;
  missing.Runner = Temp.Path("no-kvrun");
  EXPECT_EQ(RunCommand("true", missing), TRunResult::Failed);
  TRunSetup idle = Setup;  // a runner that never touches the file: it still reads -2
  idle.Runner = Temp.Path("idle");
  PutScript(idle.Runner, "exit 0");
  EXPECT_EQ(RunCommand("true", idle), TRunResult::Failed);
}

TEST_F(RunCommandTest, WithoutATerminalTheOutputIsCapturedWithTheExitCode) {
  PutScript(Temp.Path("noisy"), "echo 'adding: notes.txt'\necho 'zip warning: name not matched: notes.txt' >&2\n"
                                "echo 'zip error: Nothing to do! (try: zip -j -q a.zip . -i notes.txt)'\nexit 12");
  Setup.OutputFile = Temp.Path("output");
  int code = 0;
  // The exit code comes back through the third argument even though the result is Failed.
  EXPECT_EQ(RunCommand(Temp.Path("noisy") + " x", Setup, &code), TRunResult::Failed);
  EXPECT_EQ(code, 12);
  // The utility's own lines, then kvrun's.
  EXPECT_EQ(LastOutputLines(Setup.OutputFile, 3),
            "zip warning: name not matched: notes.txt\nzip error: Nothing to do! (try: zip -j -q a.zip . -i notes.txt)\n"
            "Program failed with exit code 12");
  EXPECT_EQ(LastOutputLines(Setup.OutputFile, 1), "Program failed with exit code 12");
  // Asking for more lines than the file has gives the whole of it.
  EXPECT_NE(LastOutputLines(Setup.OutputFile, 50).find("adding: notes.txt"), std::string::npos);
  EXPECT_EQ(LastOutputLines(Setup.OutputFile, 50).find("Press"), std::string::npos);  // kvrun's own prompt
  ::unlink(Setup.OutputFile.c_str());
  // A program that is not there: kvrun's own message and -1.
  Setup.OutputFile = Temp.Path("output2");
  EXPECT_EQ(RunCommand("no-such-compressor x", Setup, &code), TRunResult::Failed);
  EXPECT_EQ(code, -1);
  EXPECT_FALSE(LastOutputLines(Setup.OutputFile, 5).empty());
  ::unlink(Setup.OutputFile.c_str());
  // An output file that does not exist gives an empty string, not an error.
  EXPECT_EQ(LastOutputLines(Temp.Path("none"), 5), "");
}

TEST_F(RunCommandTest, ParameterFileErrors) {
  try {
    // The parameter file keeps the command on one line, so a line break within it is refused
    // before a runner starts. The message carries the file name and the errno value.
    RunCommand("zip a\nb", Setup);
    ADD_FAILURE() << "no ERunError";
  } catch (const ERunError& e) {
    EXPECT_TRUE(std::regex_match(e.Message(), std::regex("Unable to create Parameter File \\(.*/~KVT[0-9A-F]{4}\\.TMP, " +
                                                         std::to_string(EINVAL) +
                                                         "\\): the command line holds a control character")))
        << e.Message();
  }
  try {
    // "zip " and 300 letters make 304 bytes, above the limit of 255.
    RunCommand("zip " + std::string(300, 'a'), Setup);
    ADD_FAILURE() << "no ERunError";
  } catch (const ERunError& e) {
    // The code, and what it means here.
    EXPECT_NE(e.Message().find(", " + std::to_string(ENAMETOOLONG) + "): the command line is longer than 255 bytes"),
              std::string::npos)
        << e.Message();
  }
  TRunSetup emptying = Setup;
  emptying.Runner = Temp.Path("emptying");
  // The runner empties the file, so there is not even the initial -2 to read. That raises
  // ERunError, whereas an untouched file only gives Failed.
  PutScript(emptying.Runner, ": > \"$1\"");
  try {
    RunCommand("true", emptying);
    ADD_FAILURE() << "no ERunError";
  } catch (const ERunError& e) {
    EXPECT_EQ(e.Message(), "Unable to read Parameter File");
  }
}

TEST_F(RunCommandTest, WaitsForKvrunEvenWhenTheTerminalEndsAtOnce) {
  // Like a terminal whose server opens the window: it starts "kvrun FILE" on its own and ends.
  Setup.Terminal = Temp.Path("terminal");
  // The terminal is called as "-e RUNNER FILE", so $2 is the runner and $3 the parameter file. The
  // & lets the script end while kvrun is still running.
  PutScript(Setup.Terminal, "printf '%s\\n' \"$@\" > '" + LogFile + "'\n\"$2\" \"$3\" > /dev/null &\nexit 0");
  const std::string slow = Temp.Path("slow");
  PutScript(slow, "sleep 0.5\ntouch '" + Temp.Path("finished") + "'");
  EXPECT_EQ(RunCommand(slow, Setup), TRunResult::Succeeded);
  // The utility creates this file after its half second of sleep, so RunCommand cannot have
  // returned when the terminal ended.
  EXPECT_TRUE(TTempDir::Exists(Temp.Path("finished")));
  const std::string log = TTempDir::Content(LogFile);
  // rfind with position 0 can match only at the start, which makes this a test for a prefix. The
  // rest of the temporary name differs from run to run.
  EXPECT_EQ(log.rfind("-e\n" + Setup.Runner + "\n" + TempDirectory() + "/~KVT", 0), 0u) << log;
}

TEST_F(RunCommandTest, AnAbandonedRunStopsTheUtilityWithOrWithoutATerminal) {
  // A utility that would hang: it ignores hang-up and termination and sleeps on.
  const std::string hangs = Temp.Path("hangs");
  const std::string pidFile = Temp.Path("pid");
  // exec keeps the process number that was just written, and ignored signals stay ignored across
  // it. The sleep therefore runs under the number in the pid file and disregards HUP and TERM.
  PutScript(hangs, "trap '' HUP TERM\necho $$ > '" + pidFile + "'\nexec sleep 60");
  // Like a terminal whose server opens the window: kvrun is no child of korvel's.
  const std::string terminal = Temp.Path("terminal");
  PutScript(terminal, "\"$2\" \"$3\" > /dev/null &\nexit 0");
  for (const std::string& through : {std::string(), terminal}) {
    ::unlink(pidFile.c_str());
    Setup.Terminal = through;
    Setup.Pump = [&] { return !TTempDir::Exists(pidFile); };  // the user abandons once the utility runs
    const auto started = std::chrono::steady_clock::now();
    EXPECT_EQ(RunCommand(hangs + " x", Setup), TRunResult::Abandoned) << through;
    // The sleep lasts 60 seconds, so returning within 30 shows that the utility was stopped and
    // not waited out.
    EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30)) << through;
    const pid_t utility = static_cast<pid_t>(std::stol(TTempDir::Content(pidFile)));
    // A killed process can still be signalled until its parent has collected it, so it gets a
    // moment to disappear.
    std::this_thread::sleep_for(std::chrono::milliseconds(50));
    // Signal 0 sends nothing and only reports whether the process exists.
    EXPECT_NE(::kill(utility, 0), 0) << through << ": the utility still runs";
    ::kill(utility, SIGKILL);
  }
}

TEST_F(RunCommandTest, TheWaitEndsWithKvrunWhateverHoldsTheLock) {
  // A runner that hands the parameter file's lock to a process that outlives it, and writes a code.
  TRunSetup leaking = Setup;
  leaking.Runner = Temp.Path("leaking");
  const std::string holder = Temp.Path("holder");
  // The background sleep inherits descriptor 9 and with it the lock, which outlasts the runner by
  // up to 60 seconds. A wait for the lock alone would run past the 30 seconds allowed below.
  PutScript(leaking.Runner, "printf '0\\r\\n' > \"$1\"\nexec 9<\"$1\"\nflock -x 9\nsleep 60 &\necho $! > '" + holder +
                                "'\nexit 0");
  const auto started = std::chrono::steady_clock::now();
  EXPECT_EQ(RunCommand("true", leaking), TRunResult::Succeeded);
  EXPECT_LT(std::chrono::steady_clock::now() - started, std::chrono::seconds(30));
  ::kill(static_cast<pid_t>(std::stol(TTempDir::Content(holder))), SIGKILL);
}

TEST(FindTerminalTest, NeedsADisplayAndPrefersTERMINAL) {
  TTempDir temp;
  const std::string mine = temp.Path("my-terminal");
  PutScript(mine, "exit 0");
  // Copies the value, since a later setenv may invalidate the pointer from getenv. An unset
  // variable gives nullopt, which keeps it apart from one set to an empty string.
  const auto keep = [](const char* Name) {
    const char* value = std::getenv(Name);
    return value != nullptr ? std::optional<std::string>(value) : std::nullopt;
  };
  const auto display = keep("DISPLAY"), wayland = keep("WAYLAND_DISPLAY"), terminal = keep("TERMINAL");
  ::unsetenv("DISPLAY");
  ::unsetenv("WAYLAND_DISPLAY");
  ::setenv("TERMINAL", mine.c_str(), 1);
  // TERMINAL names a program that exists, but without a display there is no terminal to offer.
  EXPECT_EQ(FindTerminal(), "");
  ::setenv("DISPLAY", ":99", 1);
  EXPECT_EQ(FindTerminal(), mine);
  // The environment belongs to the whole test process, so variables that were unset before must be
  // unset again and not left empty.
  const auto restore = [](const char* Name, const std::optional<std::string>& Value) {
    if (Value) ::setenv(Name, Value->c_str(), 1);
    else ::unsetenv(Name);
  };
  restore("DISPLAY", display);
  restore("WAYLAND_DISPLAY", wayland);
  restore("TERMINAL", terminal);
}

}  // namespace
