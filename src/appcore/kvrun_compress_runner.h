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

 private:
  TRunSetup FSetup;
};
