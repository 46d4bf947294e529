// What every platform's font engine shares: one engine per process and its cache of glyph
// sets, each rendered once by the platform's own machinery.
#include <algorithm>
#include <cstdio>

#include "host/font.h"

namespace veltra {

namespace {

// The set's characters as the platform renders them: the wide blank as a space, whose cell
// finishSet then widens.
CellCharacters renderedCharacters(const CellCharacters& characters) {
  CellCharacters out = characters;
  for (char32_t& c : out)
    if (c == kWideBlank) c = U' ';
  return out;
}

// Flips a glyph left to right within its cell.
void mirror(Glyph& g) {
  g.left = g.advance - g.left - g.width;
  for (int r = 0; r < g.rows; ++r) {
    uint8_t* row = g.coverage.data() + static_cast<size_t>(r) * g.width;
    std::reverse(row, row + g.width);
  }
}

// What the platforms leave to this file: the wide blanks get the widest advance of the set
// and no ink, and a mirrored set's glyphs are flipped.
void finishSet(RenderedGlyphs& rendered, const GlyphSet& set) {
  int widest = 1;
  for (const Glyph& g : rendered.glyphs) widest = std::max(widest, g.advance);
  for (size_t code = 0; code < rendered.glyphs.size(); ++code) {
    Glyph& g = rendered.glyphs[code];
    if (set.characters[code] == kWideBlank) {
      g = Glyph{};
      g.advance = widest;
    }
    if (set.mirrored) mirror(g);
  }
}

}  // namespace

FontEngine& FontEngine::instance() {
  static FontEngine engine;
  return engine;
}

const RenderedGlyphs& FontEngine::glyphs(const Font& font, const GlyphSet& set) {
  std::lock_guard lock(mutex_);
  // Beyond kMaxCellHeight, as cell or as character height, every height gives the same
  // glyphs: they share one rendering.
  Font rendered = font;
  rendered.height = std::clamp(font.height, -kMaxCellHeight, kMaxCellHeight);
  auto key = std::make_tuple(rendered.name, rendered.height, static_cast<int>(rendered.style & kBoldItalic),
                             set.characters, set.mirrored);
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(key, renderSet(rendered, set)).first;
  return *it->second;
}

std::unique_ptr<RenderedGlyphs> FontEngine::renderSet(const Font& font, const GlyphSet& set) {
  const CellCharacters& classic = defaultGlyphSet().characters;
  const bool byCoverage = set.characters != classic;
  std::unique_ptr<RenderedGlyphs> glyphs = render(font, renderedCharacters(set.characters), byCoverage);
  if (glyphs) {
    finishSet(*glyphs, set);
    return glyphs;
  }
  // No face has every character: the classic set, drawn as it always is, rather than boxes.
  const std::string name(set.name);
  if (std::find(saidUncovered_.begin(), saidUncovered_.end(), name) == saidUncovered_.end()) {
    saidUncovered_.push_back(name);
    std::fprintf(stderr, "%s\n", uncoveredNote(set).c_str());
  }
  GlyphSet instead = defaultGlyphSet();
  instead.mirrored = set.mirrored;
  glyphs = render(font, classic, false);
  finishSet(*glyphs, instead);
  glyphs->classicInstead = true;
  return glyphs;
}

std::string FontEngine::uncoveredNote(const GlyphSet& set) {
  return "Veltra Tarnith: no installed font has every character of the " + std::string(set.name) +
         " glyph set; the classic set is drawn";
}

}  // namespace veltra
