// The mail editor's compressor runs through kvrun.
#include "appcore/kvrun_compress_runner.h"

#include "appcore/compress_template.h"
#include "appcore/temp_file_name.h"

TKvrunCompressRunner::TKvrunCompressRunner() : FSetup(DefaultRunSetup()) {}

std::string TKvrunCompressRunner::TempFileName() { return ::TempFileName(); }

bool TKvrunCompressRunner::FillTemplate(const std::string& Template, const std::string& Archive,
                                        const std::string& FileName, std::string& CommandLine) {
  return FillCompressTemplate(Template, Archive, FileName, CommandLine);
}

TCompressRun TKvrunCompressRunner::Run(const std::string& CommandLine, const std::function<bool()>& Continue) {
  TRunSetup setup = FSetup;
  setup.Pump = Continue;
  switch (RunCommand(CommandLine, setup)) {
    case TRunResult::Succeeded:
      return TCompressRun::Succeeded;
    case TRunResult::Abandoned:
      return TCompressRun::Abandoned;
    case TRunResult::Failed:
      break;
  }
  return TCompressRun::Failed;
}
