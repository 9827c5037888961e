/*
 * Checks that a compress template, once filled with an archive and a file name, splits into
 * exactly the intended arguments. ArgumentsOf sends the filled line through the same splitting
 * functions the runner provides, so quoting is judged by what the program would receive and not by
 * the text of the line. Input that cannot be carried must be refused with the output left alone.
 */
#include "appcore/compress_template.h"

#include <gtest/gtest.h>

#include "runner/parameter_file.h"
#include "runner/run_arguments.h"

namespace {

using Args = std::vector<std::string>;

// The argument vector kvrun builds from a filled template.
Args ArgumentsOf(const std::string& Template, const std::string& Archive, const std::string& FileName) {
  std::string line;
  EXPECT_TRUE(FillCompressTemplate(Template, Archive, FileName, line)) << Template;
  EXPECT_TRUE(IsParameterLine(line)) << line;
  const TCommandLineParts parts = SplitCommandLine(line);
  auto args = SplitArguments(parts.Parameters);
  EXPECT_TRUE(args.has_value()) << line;
  // The program is split off separately, so it is put back in front to let the cases compare the
  // whole vector.
  args->insert(args->begin(), parts.Program);
  return *args;
}

TEST(FillCompressTemplateTest, EachNameIsExactlyOneArgument) {
  const std::string archive = "/tmp/korvel-x/~KVT0001.TMP";
  const struct {
    std::string FileName;
    std::string Arrives;
  } cases[] = {
      {"README.TXT", "README.TXT"},
      {"my notes.txt", "my notes.txt"},
      {"say \"hi\".txt", "say \"hi\".txt"},
      {"a;rm -rf ~", "a;rm -rf ~"},
      {"$(touch pwned)", "$(touch pwned)"},
      {"-x", "./-x"},
      {"- rf", "./- rf"},
      {"back\\slash\\", "back\\slash\\"},
      {"&Z&F", "&Z&F"},
      {"tab\tname", "tab\tname"},
  };
  // A name with a leading dash arrives as "./-x": the same file, but no longer readable as an
  // option.
  for (const auto& c : cases) {
    EXPECT_EQ(ArgumentsOf("zip -j -q &Z &F", archive, c.FileName), (Args{"zip", "-j", "-q", archive, c.Arrives}))
        << c.FileName;
    // A template that quotes its placeholder already gets the name escaped, not quoted twice.
    EXPECT_EQ(ArgumentsOf("pack \"&F\" -o=\"&Z\"", archive, c.FileName),
              (Args{"pack", c.Arrives, "-o=" + archive}))
        << c.FileName;
  }
}

TEST(FillCompressTemplateTest, PlaceholdersAreFoundInTheTemplateItself) {
  // The inserted names contain placeholders themselves. They must come through as they are, so
  // inserted text may not be searched again.
  EXPECT_EQ(ArgumentsOf("lha a /m &F &Z", "/t/a&F b", "x&Z"), (Args{"lha", "a", "/m", "x&Z", "/t/a&F b"}));
  EXPECT_EQ(ArgumentsOf("p &Z &F &Z &F", "A", "B"), (Args{"p", "A", "B", "&Z", "&F"}));  // the first of each
  std::string line = "unchanged";
  EXPECT_TRUE(FillCompressTemplate("pkzip &Z &F", "a.zip", "b", line));
  EXPECT_EQ(line, "pkzip a.zip b");
}

TEST(FillCompressTemplateTest, RefusesWhatNoCommandLineCanCarry) {
  // Both placeholders are required and are matched with regard to case. The NUL case passes a
  // length, since a string built from the literal alone would end at the NUL.
  const struct {
    const char* Template;
    std::string Archive;
    std::string FileName;
  } cases[] = {
      {"zip &Z", "a", "b"},
      {"zip &F", "a", "b"},
      {"zip &z &f", "a", "b"},
      {"zip &Z &F", "a", "line\nbreak"},
      {"zip &Z &F", "a\r", "b"},
      {"zip &Z &F", "a", std::string("nul\0", 4)},
      {"zip &Z &F", "a", std::string(256, 'n')},
  };
  for (const auto& c : cases) {
    std::string line = "unchanged";
    EXPECT_FALSE(FillCompressTemplate(c.Template, c.Archive, c.FileName, line)) << c.Template;
    EXPECT_EQ(line, "unchanged");
  }
}

}  // namespace
