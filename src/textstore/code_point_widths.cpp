#include "textstore/code_point_widths.h"

#include <algorithm>

#include "platform/text_encoding.h"

TCodePointWidths::TCodePointWidths(TFill Fill, int Cell, int InvalidWidth, int FallbackCell)
    : FFill(std::move(Fill)), FCell(std::max(0, Cell)), FInvalidWidth(std::max(1, InvalidWidth)),
      FFallbackCell(std::max(1, FallbackCell)) {}

TCodePointWidths::~TCodePointWidths() = default;

const TCharWidths* TCodePointWidths::FillPage(unsigned Page) const {
  const std::lock_guard<std::mutex> lock(FFilling);
  if (const TCharWidths* filled = FPages[Page].load(std::memory_order_acquire)) return filled;
  auto widths = std::make_unique<TCharWidths>();
  const char32_t start = static_cast<char32_t>(Page) << 8;
  const auto byCells = [&](int Cell) {
    for (int k = 0; k < 256; ++k) {
      (*widths)[static_cast<size_t>(k)] = static_cast<Word>(CharacterCells(start + static_cast<char32_t>(k)) * Cell);
    }
  };
  if (FCell > 0) {
    byCells(FCell);
  } else if (!FFill || !FFill(start, *widths)) {
    byCells(FFallbackCell);
  }
  // Zero width only for what stays with the character before it, whatever a font says of it alone.
  for (int k = 0; k < 256; ++k) {
    const char32_t code = start + static_cast<char32_t>(k);
    if (CharacterCells(code) == 0) {
      (*widths)[static_cast<size_t>(k)] = 0;
    } else if ((*widths)[static_cast<size_t>(k)] == 0) {
      (*widths)[static_cast<size_t>(k)] = static_cast<Word>(FInvalidWidth);
    }
  }
  const TCharWidths* page = widths.get();
  FOwned.push_back(std::move(widths));
  FPages[Page].store(page, std::memory_order_release);
  return page;
}
