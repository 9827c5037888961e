#include "appcore/text_order.h"

#include <algorithm>

bool TextLess(const std::string& A, const std::string& B) {
  // Bytes compare unsigned, so the letters of Windows-1252 (192 and up) sort after ASCII.
  const auto key = [](char c) {
    const auto byte = static_cast<unsigned char>(c);
    return (byte >= 'A' && byte <= 'Z') ? static_cast<unsigned char>(byte - 'A' + 'a') : byte;
  };
  return std::lexicographical_compare(A.begin(), A.end(), B.begin(), B.end(),
                                      [&key](char x, char y) { return key(x) < key(y); });
}
