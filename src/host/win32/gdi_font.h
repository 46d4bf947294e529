#pragma once
// What the GDI font engine decides per cell, for the tests that check it.
#include <array>
#include <string>

#include "host/font.h"
#include "host/glyph_set.h"

namespace veltra {

// The face each of the 256 cells is drawn with: the font's own, or, for a character it has no
// glyph for, the first of the coverage faces (Terminal, Consolas, Lucida Console, Courier New)
// that has one; the names as GDI reports the faces it picked.
std::array<std::string, 256> cellFaceNames(const Font& font, const CellCharacters& characters);

}  // namespace veltra
