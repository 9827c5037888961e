#pragma once
// How the mail editor has an external compressor make an archive for a compressed merge. Running
// programs belongs to the program above the editor (kvrun and its parameter file), which hands the
// editor an implementation of this.
#include <functional>
#include <string>

// How a run ended: the program ended with exit code 0; it failed, was not found or could not be
// started; or the user abandoned the run (the program is then stopped, its archive is not used).
enum class TCompressRun { Succeeded, Failed, Abandoned };

class TCompressRunner {
 public:
  virtual ~TCompressRunner() = default;
  // A new temporary file name for the archive (no file is made).
  virtual std::string TempFileName() = 0;
  // Template with its first "&Z" replaced by Archive and its first "&F" by FileName; false, and
  // CommandLine unchanged, when a placeholder is missing or a name cannot stand in a command line.
  virtual bool FillTemplate(const std::string& Template, const std::string& Archive, const std::string& FileName,
                            std::string& CommandLine) = 0;
  // Runs CommandLine. Continue is called while the program runs, to keep the window responsive; when it
  // answers false the user abandoned the run, which stops the program and answers Abandoned.
  virtual TCompressRun Run(const std::string& CommandLine, const std::function<bool()>& Continue) = 0;
  // Whether the next runs get a terminal window (for a utility that asks questions); without one the
  // program's output is kept for FailureDetails. The runner's own choice until set.
  virtual void SetUseTerminal(bool) {}
  // What the last failed run said of itself, for the message: the command, its exit code and the last
  // lines of its output, one per line; empty when there is nothing to add.
  virtual std::string FailureDetails() const { return {}; }
};
