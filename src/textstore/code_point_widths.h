#pragma once
// The widths of a device's non-ASCII characters for a UTF-8 text, kept beside the 256-byte table: a
// page of 256 code points is asked of the canvas the first time a character of it is measured, then
// read from memory. A fixed-pitch font is not asked: its characters take CharacterCells cells.
#include <array>
#include <atomic>
#include <functional>
#include <memory>
#include <mutex>
#include <vector>

#include "platform/graphics.h"

class TCodePointWidths {
 public:
  // Fills the widths of PageStart .. PageStart + 255; False when the device cannot say (the page then
  // takes CharacterCells times FallbackCell).
  using TFill = std::function<bool(char32_t PageStart, TCharWidths& Widths)>;

  // Cell > 0: a fixed-pitch font of that pitch (Fill is not used). InvalidWidth: the one-cell mark of an
  // invalid byte, at least 1. FallbackCell: the cell of a device that cannot measure a page.
  TCodePointWidths(TFill Fill, int Cell, int InvalidWidth, int FallbackCell);
  ~TCodePointWidths();
  TCodePointWidths(const TCodePointWidths&) = delete;
  TCodePointWidths& operator=(const TCodePointWidths&) = delete;

  // Width of a code point (at most U+10FFFF) in pixels. Safe to call from several threads.
  Word Of(char32_t CodePoint) const {
    const TCharWidths* page = FPages[CodePoint >> 8].load(std::memory_order_acquire);
    if (page == nullptr) page = FillPage(CodePoint >> 8);
    return (*page)[CodePoint & 0xFF];
  }
  int InvalidWidth() const { return FInvalidWidth; }
  // The pitch of a fixed-pitch font, else 0.
  int Cell() const { return FCell; }
  // Whether Other gives every code point the same width: the same table, or two of fixed-pitch fonts
  // with the same pitch and invalid mark (which never ask a device). Tables that ask a device compare
  // the same only as one table, since two fonts may measure the same bytes alike and others not.
  bool SameAs(const TCodePointWidths& Other) const {
    return this == &Other || (FCell > 0 && FCell == Other.FCell && FInvalidWidth == Other.FInvalidWidth);
  }

 private:
  static constexpr unsigned kPages = 0x110000 >> 8;
  const TCharWidths* FillPage(unsigned Page) const;

  TFill FFill;
  int FCell;
  int FInvalidWidth;
  int FFallbackCell;
  mutable std::array<std::atomic<const TCharWidths*>, kPages> FPages{};
  mutable std::mutex FFilling;
  mutable std::vector<std::unique_ptr<TCharWidths>> FOwned;
};
