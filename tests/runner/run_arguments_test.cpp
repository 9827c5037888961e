/*
 * Checks the splitting of a parameter string into arguments and the quoting that reverses it. The
 * two sides must agree on every character, since a quoted file name is put into a command line and
 * split again later.
 */
#include "runner/run_arguments.h"

#include <gtest/gtest.h>

namespace {

using Args = std::vector<std::string>;

TEST(SplitArgumentsTest, BlanksSeparateAndQuotesGroup) {
  const struct {
    const char* Parameters;
    Args Expected;
  } cases[] = {
      {"", {}},
      {"   \t ", {}},
      {"a", {"a"}},
      {"  a   b\tc  ", {"a", "b", "c"}},
      {"\"a b\" c", {"a b", "c"}},
      {"\"\"", {""}},
      {"a \"\" b", {"a", "", "b"}},
      {"x\"a b\"y", {"xa by"}},  // a quoted stretch joins its neighbours
      {"\"say \\\"hi\\\"\"", {"say \"hi\""}},
      {"\"a\\\\\" b", {"a\\", "b"}},
      {"\"C:\\dir\\x\"", {"C:\\dir\\x"}},  // other backslashes stay
      {"C:\\dir\\x a\\b", {"C:\\dir\\x", "a\\b"}},  // outside quotes a backslash is itself
  };
  for (const auto& c : cases) {
    const auto args = SplitArguments(c.Parameters);
    ASSERT_TRUE(args.has_value()) << c.Parameters;
    EXPECT_EQ(*args, c.Expected) << c.Parameters;
  }
}

// In the last case the backslash stands outside quotes and escapes nothing, so the quote after it
// opens a stretch that never closes.
TEST(SplitArgumentsTest, AnOpenQuoteIsRefusedRatherThanCut) {
  for (const char* parameters : {"\"", "a \"b c", "\"a\\\"", "x\"y", "a\\\" b"}) {
    EXPECT_FALSE(SplitArguments(parameters).has_value()) << parameters;
  }
}

// The neighbours first and last expose an argument that vanishes or merges, as an unquoted empty
// one would. "end\" needs its backslash doubled, or it would escape the closing quote.
TEST(QuoteArgumentTest, EveryArgumentComesBackAsItself) {
  const Args nasty = {"plain", "", "a b", "tab\there", "\"", "say \"hi\"", "back\\slash", "end\\",
                      "\\\"", "; rm -rf x", "$(touch pwned)", "`id`", "-x", "&F", "\xC3\xA4nderung.txt"};
  for (const auto& arg : nasty) {
    const auto quoted = QuoteArgument(arg);
    const auto back = SplitArguments("first " + quoted + " last");
    ASSERT_TRUE(back.has_value()) << quoted;
    EXPECT_EQ(*back, (Args{"first", arg, "last"})) << quoted;
    // And inside a stretch the template already quotes.
    const auto inside = SplitArguments("\"pre " + EscapeInQuotes(arg) + "\"");
    ASSERT_TRUE(inside.has_value());
    EXPECT_EQ(*inside, (Args{"pre " + arg}));
  }
  EXPECT_EQ(QuoteArgument("plain"), "plain");
}

TEST(IsInsideQuotesTest, FollowsTheSplittersQuotes) {
  const std::string text = "zip \"&Z\" &F \"a\\\"&X\"";
  EXPECT_TRUE(IsInsideQuotes(text, text.find("&Z")));
  EXPECT_FALSE(IsInsideQuotes(text, text.find("&F")));
  EXPECT_TRUE(IsInsideQuotes(text, text.find("&X")));  // the escaped quote does not close
}

}  // namespace
