#pragma once
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <new>

#include "host/color.h"

namespace veltra {

// Capacity of the glyph field: columns and static glyphs are indexed 1..6000, each column
// owns glyph slots 0..6000.
inline constexpr int kMaxColumns = 6000;
inline constexpr int kMaxStatics = 6000;
inline constexpr int kGlyphSlots = 6001;

// Per-column glyph codes, kGlyphSlots per column. Allocated zeroed and lazily by the
// system (36 MB of address space, touched only where columns live).
class ColumnSymbols {
 public:
  ColumnSymbols() : data_(static_cast<uint8_t*>(std::calloc(size_t{kMaxColumns + 1} * kGlyphSlots, 1))) {
    if (!data_) throw std::bad_alloc();
  }
  uint8_t* operator[](int column) { return data_.get() + size_t(column) * kGlyphSlots; }
  const uint8_t* operator[](int column) const { return data_.get() + size_t(column) * kGlyphSlots; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> data_;
};

// The falling columns and the static glyphs with the grid they lie on. The code rain, the
// slide show's reveal and the dialog's preview each lay their columns here when they start;
// only one of them runs at a time. Widths are behaviour: 8- and 16-bit fields wrap on purpose.
struct GlyphField {
  // --- Per-column arrays, index 1..columnCount (0 unused).
  std::array<int32_t, kMaxColumns + 1> headY{};
  std::array<uint16_t, kMaxColumns + 1> columnX{};
  std::array<uint16_t, kMaxColumns + 1> columnLength{};
  std::array<uint16_t, kMaxColumns + 1> glowIndex{};
  std::array<uint8_t, kMaxColumns + 1> prevHead{};
  ColumnSymbols columnSymbols;

  // --- Static glyphs, index 1..staticCount.
  std::array<uint16_t, kMaxStatics + 1> staticX{};
  std::array<uint16_t, kMaxStatics + 1> staticY{};
  std::array<uint8_t, kMaxStatics + 1> staticSymbol{};

  // --- Geometry.
  uint16_t columnCount = 0;
  uint16_t maxLength = 0;
  uint16_t staticCount = 0;
  int16_t rowCount = 0;
  int16_t slotCount = 0;
  int32_t fontHeight = 0;  // row pitch
  int32_t glyphWidth = 0;  // slot pitch

  Color glowColor = 0;
};

}  // namespace veltra
