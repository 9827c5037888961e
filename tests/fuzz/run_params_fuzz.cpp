// Fuzz target of what kvrun reads from outside: the parameter file and the parameters of its command
// line. Nothing may crash, an accepted file's lines must be lines a parameter file may hold, and the
// argument syntax must round-trip: every argument the splitter hands out, written back by the quoting
// korvel uses (outside quotes and inside them), splits into the same arguments again.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <vector>

#include "runner/parameter_file.h"
#include "runner/run_arguments.h"

namespace {

[[noreturn]] void Fail(const char* What) {
  std::fprintf(stderr, "run_params_fuzz: %s\n", What);
  std::abort();
}

void CheckParameterFile(const std::string& Bytes) {
  const auto file = ParseParameterFile(Bytes);
  if (!file) return;
  if (!IsParameterLine(file->Directory) || !IsParameterLine(file->CommandLine)) Fail("accepted a bad line");
  const auto again = ParseParameterFile(FormatParameterFile(file->Directory, file->CommandLine));
  if (!again || again->Result != UnprocessedCode || again->Directory != file->Directory ||
      again->CommandLine != file->CommandLine) {
    Fail("a written parameter file does not read back");
  }
  const auto code = ParseResultCode(Bytes);
  if (!code || *code != file->Result) Fail("line 1 read two ways");
  if (ParseResultCode(FormatResultCode(*code)) != code) Fail("a result code does not read back");
}

void CheckArguments(const std::string& Parameters) {
  const auto args = SplitArguments(Parameters);
  if (args.has_value() == IsInsideQuotes(Parameters, Parameters.size())) Fail("open quote seen two ways");
  if (!args) return;
  std::string quoted;
  std::string inside = "\"";
  for (const auto& arg : *args) {
    if (!quoted.empty()) quoted += ' ';
    quoted += QuoteArgument(arg);
    inside += EscapeInQuotes(arg) + " ";
  }
  inside += "\"";
  if (SplitArguments(quoted) != args) Fail("quoted arguments split differently");
  std::string joined;
  for (const auto& arg : *args) joined += arg + " ";
  if (SplitArguments(inside) != std::vector<std::string>{joined}) Fail("escaped arguments split differently");
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const std::uint8_t* Data, std::size_t Size) {
  const std::string bytes(reinterpret_cast<const char*>(Data), Size);
  CheckParameterFile(bytes);
  CheckArguments(bytes);
  if (const auto file = ParseParameterFile(bytes)) CheckArguments(SplitCommandLine(file->CommandLine).Parameters);
  return 0;
}
