#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <string>
#include <vector>

#include "host/color.h"

namespace veltra {

enum FontStyle : uint8_t { kRegular = 0, kBold = 1, kItalic = 2, kBoldItalic = 3 };

// A canvas font. A positive height is the height of the whole character cell, a negative
// one the height of the characters alone; 0 means the face's default size.
struct Font {
  std::string name = "MS Sans Serif";
  int height = -11;
  uint8_t style = kRegular;
  Color color = 0;
  uint8_t charset = 1;

  bool sameFace(const Font& o) const { return height == o.height && style == o.style && name == o.name; }
  bool bold() const { return style & kBold; }
  bool italic() const { return style & kItalic; }
};

// One rendered glyph: coverage (0..255) over its whole cell, advance wide, cellHeight high.
struct Glyph {
  int advance = 0;
  std::vector<uint8_t> coverage;  // advance * cellHeight bytes, row by row
  // The inked pixels only, row by row: ink[inkRow[r] .. inkRow[r + 1]) lie in row r. An
  // opaque cell is a fill plus these, so the blit skips the empty part of the cell.
  struct Ink {
    uint16_t x;
    uint8_t alpha;
  };
  std::vector<Ink> ink;
  std::vector<uint32_t> inkRow;  // cellHeight + 1 offsets

  void indexInk(int cellHeight) {
    ink.clear();
    inkRow.assign(static_cast<size_t>(cellHeight) + 1, 0);
    for (int y = 0; y < cellHeight; ++y) {
      inkRow[y] = static_cast<uint32_t>(ink.size());
      for (int x = 0; x < advance; ++x)
        if (uint8_t a = coverage[static_cast<size_t>(y) * advance + x]) ink.push_back({static_cast<uint16_t>(x), a});
    }
    inkRow[cellHeight] = static_cast<uint32_t>(ink.size());
  }
};

// All 256 glyphs of one (face, size, style), each byte shown as its code page 437
// character (code 0 as a blank). Rendered once, then only blitted.
struct GlyphSet {
  int cellHeight = 0;
  std::array<Glyph, 256> glyphs;
};

// Finds and renders fonts through fontconfig and FreeType. The rules that map the classic
// face names to installed fonts come from the project's own file, loaded by the program.
class FontEngine {
 public:
  // The process-wide engine. Its cache is a pure function of the font, so sharing it keeps
  // every drawing deterministic.
  static FontEngine& instance();

  // Loads the font rules. Call it before the first glyph set is asked for (glyph sets already
  // rendered stay as they are); throws Error when the file is missing or broken.
  static void setRulesFile(const std::string& path);

  // The glyph set of a font (name, height, style). Never fails: an unknown face falls back
  // to the font rules' default monospace face.
  const GlyphSet& glyphs(const Font& font);

  // The family fontconfig picks for a face name (for tests and the dialog).
  std::string resolveFamily(const std::string& name);

  ~FontEngine();

 private:
  FontEngine();
  struct Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace veltra
