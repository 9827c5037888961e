// The mail editor's compressor runs through kvrun.
#include "appcore/kvrun_compress_runner.h"

#include <unistd.h>

#include "appcore/compress_template.h"
#include "appcore/temp_file_name.h"

TKvrunCompressRunner::TKvrunCompressRunner() : FSetup(DefaultRunSetup()) {}

// The leading :: reaches the free function; without it the method would call itself without end.
std::string TKvrunCompressRunner::TempFileName() { return ::TempFileName(); }

bool TKvrunCompressRunner::FillTemplate(const std::string& Template, const std::string& Archive,
                                        const std::string& FileName, std::string& CommandLine) {
  return FillCompressTemplate(Template, Archive, FileName, CommandLine);
}

TCompressRun TKvrunCompressRunner::Run(const std::string& CommandLine, const std::function<bool()>& Continue) {
  // Works on a copy, so this run's Pump and redirection never stay behind in FSetup for the next
  // run.
  TRunSetup setup = FSetup;
  setup.Pump = Continue;
  FFailure.clear();
  std::string output;
  // With a terminal, output stays empty, which later means both that there is no file to remove
  // and that there are no lines to quote.
  if (!FUseTerminal) {
    setup.Terminal.clear();
    output = ::TempFileName();
    setup.OutputFile = output;
  }
  // Declared after output, so it is destroyed first and its reference is still valid. It removes
  // the file on each return and also when RunCommand throws, but not before LastOutputLines has
  // read it.
  struct TOutputRemoval {
    const std::string& Name;
    ~TOutputRemoval() {
      if (!Name.empty()) ::unlink(Name.c_str());
    }
  } removal{output};
  int code = -1;
  const TRunResult result = RunCommand(CommandLine, setup, &code);
  if (result == TRunResult::Failed) {
    FFailure = "Command: " + CommandLine + "\nExit code: " + std::to_string(code);
    const std::string lines = output.empty() ? std::string() : LastOutputLines(output, OutputLines);
    if (!lines.empty()) FFailure += "\n" + lines;
  }
  switch (result) {
    case TRunResult::Succeeded:
      return TCompressRun::Succeeded;
    case TRunResult::Abandoned:
      return TCompressRun::Abandoned;
    case TRunResult::Failed:
      break;
  }
  return TCompressRun::Failed;
}
