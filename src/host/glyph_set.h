#pragma once
// Glyph sets: which character each cell code shows. The effects draw cell codes, one byte
// each; a glyph set gives each code its character, and the font engines render whatever
// characters they are given. A new set is one more entry in the list (glyph_set.cpp).
#include <array>
#include <span>
#include <string_view>

namespace veltra {

// The character each of the 256 cell codes shows.
using CellCharacters = std::array<char32_t, 256>;

struct GlyphSet {
  std::string_view name;
  CellCharacters characters{};
};

// Every set the program offers, the default first.
std::span<const GlyphSet> glyphSets();
// The default: the 256 codes as their code page 437 characters, code 0 as a blank.
const GlyphSet& defaultGlyphSet();
// The set of that name, or null when there is none.
const GlyphSet* findGlyphSet(std::string_view name);

}  // namespace veltra
