#pragma once
// The mail editor's compressor runs through kvrun: temporary names from TempFileName, the template
// filled with FillCompressTemplate, and the run by RunCommand while the editor's busy mode pumps.
#include "appcore/run_command.h"
#include "editor/compress_runner.h"

class TKvrunCompressRunner : public TCompressRunner {
 public:
  // Runs with DefaultRunSetup(); its Pump is replaced by the one each Run is given.
  TKvrunCompressRunner();
  explicit TKvrunCompressRunner(TRunSetup Setup) : FSetup(std::move(Setup)) {}

  std::string TempFileName() override;
  bool FillTemplate(const std::string& Template, const std::string& Archive, const std::string& FileName,
                    std::string& CommandLine) override;
  TCompressRun Run(const std::string& CommandLine, const std::function<bool()>& Continue) override;
  // Off by default: utilities run without a terminal, their output captured.
  void SetUseTerminal(bool Value) override { FUseTerminal = Value; }
  std::string FailureDetails() const override { return FFailure; }

  // How many lines of a failed utility's output the message shows.
  static constexpr int OutputLines = 8;

 private:
  TRunSetup FSetup;
  bool FUseTerminal = false;
  std::string FFailure;
};
