#include "appcore/text_order.h"

#include <algorithm>

bool TextLess(const std::string& A, const std::string& B) {
  const auto lower = [](char c) { return (c >= 'A' && c <= 'Z') ? static_cast<char>(c - 'A' + 'a') : c; };
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                      [&lower](char x, char y) { return lower(x) < lower(y); });
}
