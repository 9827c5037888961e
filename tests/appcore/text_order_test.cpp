/*
 * Checks a sort order that ignores ASCII case and puts bytes above 0x7F last, compared as unsigned
 * values.
 */
#include "appcore/text_order.h"

#include <gtest/gtest.h>

#include <algorithm>
#include <string>
#include <vector>

TEST(TextOrderTest, ByteOrderWithAsciiLettersWithoutCase) {
  std::vector<std::string> names = {"\xE9t\xE9", "beta", "Alpha", "alp", "10", "Zulu", "\xC4rger"};
  std::sort(names.begin(), names.end(), TextLess);
  EXPECT_EQ(names, (std::vector<std::string>{"10", "alp", "Alpha", "beta", "Zulu", "\xC4rger", "\xE9t\xE9"}));
  // False both ways makes the two equivalent.
  EXPECT_FALSE(TextLess("abc", "ABC"));
  EXPECT_FALSE(TextLess("ABC", "abc"));
}
