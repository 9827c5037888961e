/*
 * Turns a utility's template into a command line: both placeholders are found and both names
 * checked before a copy is edited, and CommandLine is assigned last.
 */
#include "appcore/compress_template.h"

#include "runner/parameter_file.h"
#include "runner/run_arguments.h"

std::string FileNameArgument(const std::string& Name, bool InsideQuotes) {
  // The prefix goes on before quoting, so it ends up inside the quotes: "-a b" is quoted as "./-a
  // b".
  const std::string name = !Name.empty() && Name.front() == '-' ? "./" + Name : Name;
  return InsideQuotes ? EscapeInQuotes(name) : QuoteArgument(name);
}

bool FillCompressTemplate(const std::string& Template, const std::string& Archive, const std::string& FileName,
                          std::string& CommandLine) {
  const std::size_t archiveAt = Template.find("&Z");
  const std::size_t fileAt = Template.find("&F");
  if (archiveAt == std::string::npos || fileAt == std::string::npos) return false;
  if (!IsParameterLine(Archive) || !IsParameterLine(FileName)) return false;
  // Replace the later placeholder first, so that the earlier one's position still holds.
  struct TPart {
    std::size_t At;
    const std::string* Name;
  };
  TPart first{archiveAt, &Archive};
  TPart second{fileAt, &FileName};
  if (second.At < first.At) std::swap(first, second);
  std::string result = Template;
  for (const TPart& part : {second, first}) {
    // Quoting is judged at the offset in the untouched Template. In "zip &Z &F", &F at 7 is filled
    // before &Z at 4.
    result.replace(part.At, 2, FileNameArgument(*part.Name, IsInsideQuotes(Template, part.At)));
  }
  CommandLine = std::move(result);
  return true;
}
