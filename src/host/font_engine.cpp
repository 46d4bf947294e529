// What every platform's font engine shares: one engine per process and its cache of glyph
// sets, each rendered once by the platform's own machinery.
#include <algorithm>

#include "host/font.h"

namespace veltra {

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
                             set.characters);
  auto it = cache_.find(key);
  if (it == cache_.end()) it = cache_.emplace(key, render(rendered, set.characters)).first;
  return *it->second;
}

}  // namespace veltra
