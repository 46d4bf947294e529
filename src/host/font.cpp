#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdlib>
#include <vector>

#include "host/error.h"
#include "host/font.h"

namespace veltra {

namespace {

// The default size of a font whose height is 0.
constexpr int kDefaultCharHeight = 13;

// The widest cell a glyph may claim (the widest bitmap there can be).
constexpr FT_Pos kMaxAdvance = 32767;

}  // namespace

struct FontEngine::Impl {
  FT_Library library = nullptr;
  FcConfig* config = nullptr;

  Impl() {
    if (FT_Init_FreeType(&library) != 0) throw Error("FreeType cannot be initialised");
    config = FcInitLoadConfigAndFonts();
    if (!config) throw Error("fontconfig cannot be initialised");
  }
  ~Impl() {
    if (config) FcConfigDestroy(config);
    if (library) FT_Done_FreeType(library);
  }

  struct Match {
    std::string file;
    int index = 0;
    bool embolden = false;
    std::string family;
  };

  static FcPattern* patternFor(FcConfig* config, const std::string& name, uint8_t style) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, (style & kBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (style & kItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    return pattern;
  }

  static Match matchOf(FcPattern* found) {
    Match m;
    if (!found) return m;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    FcBool embolden = FcFalse;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) m.file = reinterpret_cast<char*>(file);
    if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch)
      m.family = reinterpret_cast<char*>(family);
    FcPatternGetInteger(found, FC_INDEX, 0, &m.index);
    if (FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) m.embolden = embolden;
    FcPatternDestroy(found);
    return m;
  }

  Match match(const std::string& name, uint8_t style) {
    FcPattern* pattern = patternFor(config, name, style);
    FcResult result;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    return matchOf(found);
  }

  // The faces that have every one of the characters, best first: fontconfig's order for the
  // font asked for with the characters as its character set, so the face asked for comes
  // first where it has them all, and otherwise the one closest to it in style and kind.
  std::vector<Match> matchesCovering(const std::string& name, uint8_t style,
                                     const CellCharacters& characters) {
    // A few are enough: the first usually is; the next ones stand in for a face whose
    // character map claims more than its glyphs hold.
    constexpr size_t kEnough = 4;
    FcCharSet* need = FcCharSetCreate();
    for (char32_t c : characters) FcCharSetAddChar(need, c);
    FcPattern* pattern = patternFor(config, name, style);
    FcPatternAddCharSet(pattern, FC_CHARSET, need);
    FcResult result;
    FcFontSet* sorted = FcFontSort(config, pattern, FcFalse, nullptr, &result);
    std::vector<Match> matches;
    for (int i = 0; sorted && i < sorted->nfont && matches.size() < kEnough; ++i) {
      FcCharSet* has = nullptr;
      if (FcPatternGetCharSet(sorted->fonts[i], FC_CHARSET, 0, &has) != FcResultMatch ||
          !FcCharSetIsSubset(need, has))
        continue;
      Match m = matchOf(FcFontRenderPrepare(config, pattern, sorted->fonts[i]));
      if (!m.file.empty()) matches.push_back(std::move(m));
    }
    if (sorted) FcFontSetDestroy(sorted);
    FcPatternDestroy(pattern);
    FcCharSetDestroy(need);
    return matches;
  }

  // True when the face, as sized, has a glyph for every one of the characters.
  static bool hasEvery(FT_Face face, const CellCharacters& characters) {
    return std::all_of(characters.begin(), characters.end(),
                       [face](char32_t c) { return FT_Get_Char_Index(face, c) != 0; });
  }

  // Sizes the face: a positive height is the cell height, a negative one the character
  // height. Faces with fixed strikes only take the strike nearest the request. False when
  // the face takes no size at all.
  static bool setSize(FT_Face face, int height) {
    if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0) {
      const int want = std::abs(height == 0 ? kDefaultCharHeight : height);
      int best = 0;
      for (int i = 1; i < face->num_fixed_sizes; ++i)
        if (std::abs(face->available_sizes[i].height - want) <
            std::abs(face->available_sizes[best].height - want))
          best = i;
      return FT_Select_Size(face, best) == 0;
    }
    if (height > 0) {
      FT_Size_RequestRec req{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, static_cast<FT_Long>(height) * 64, 0, 0};
      if (FT_Request_Size(face, &req) == 0) return true;
    }
    return FT_Set_Pixel_Sizes(face, 0, static_cast<FT_UInt>(height < 0 ? -height : kDefaultCharHeight)) == 0;
  }

  static int cellHeightOf(FT_Face face) {
    // The line height, not ascender + descender, which rounds one pixel too tall.
    return std::max(1, static_cast<int>((face->size->metrics.height + 32) >> 6));
  }

  // Sizes the face for the font's height, its cell never taller than kMaxCellHeight.
  static bool sizeFace(FT_Face face, int height) {
    if (!setSize(face, height)) return false;
    if (cellHeightOf(face) <= kMaxCellHeight) return true;
    return setSize(face, kMaxCellHeight);
  }

  // Blank cells of a sane size: what a font that cannot be rendered draws.
  static void fillBlank(RenderedGlyphs& set, int height) {
    const int h = std::clamp(std::abs(height == 0 ? kDefaultCharHeight : height), 1, kMaxCellHeight);
    set.cellHeight = h;
    for (auto& g : set.glyphs) {
      g = Glyph{};
      g.advance = std::max(1, h / 2);
    }
  }

  // The glyph's coverage within its cell, taken from the rendered bitmap: only the part of
  // the bitmap inside the cell is kept, at its own size and offset.
  static void takeCoverage(Glyph& g, const FT_Bitmap& bm, int left, int top, int cellHeight) {
    if (bm.pixel_mode != FT_PIXEL_MODE_GRAY && bm.pixel_mode != FT_PIXEL_MODE_MONO) return;
    const int x0 = std::max(left, 0), x1 = std::min(left + static_cast<int>(bm.width), g.advance);
    const int y0 = std::max(top, 0), y1 = std::min(top + static_cast<int>(bm.rows), cellHeight);
    if (x0 >= x1 || y0 >= y1 || !bm.buffer) return;
    g.left = x0;
    g.top = y0;
    g.width = x1 - x0;
    g.rows = y1 - y0;
    g.coverage.assign(static_cast<size_t>(g.width) * g.rows, 0);
    const ptrdiff_t pitch = std::abs(bm.pitch);
    for (int y = y0; y < y1; ++y) {
      const int r = y - top;
      // A negative pitch stores the bottom row first.
      const unsigned char* src = bm.buffer + (bm.pitch >= 0 ? r : static_cast<int>(bm.rows) - 1 - r) * pitch;
      uint8_t* dst = g.coverage.data() + static_cast<size_t>(y - y0) * g.width;
      for (int x = x0; x < x1; ++x) {
        const int c = x - left;
        dst[x - x0] =
            bm.pixel_mode == FT_PIXEL_MODE_MONO ? ((src[c >> 3] >> (7 - (c & 7))) & 1) * 255 : src[c];
      }
    }
  }

  // The first of the faces that has every character at the font's size, sized; null when none.
  FT_Face coveringFace(const std::vector<Match>& matches, const Font& font, const CellCharacters& characters,
                       Match& chosen) {
    for (const Match& m : matches) {
      FT_Face face = nullptr;
      if (FT_New_Face(library, m.file.c_str(), m.index, &face) != 0) continue;
      if (sizeFace(face, font.height) && hasEvery(face, characters)) {
        chosen = m;
        return face;
      }
      FT_Done_Face(face);
    }
    return nullptr;
  }

  std::unique_ptr<RenderedGlyphs> render(const Font& font, const CellCharacters& characters,
                                         bool byCoverage) {
    auto set = std::make_unique<RenderedGlyphs>();
    FT_Face face = nullptr;
    Match m;
    if (byCoverage) {
      face = coveringFace(matchesCovering(font.name, font.style, characters), font, characters, m);
      if (!face) return nullptr;
    } else {
      m = match(font.name, font.style);
      if (m.file.empty() || FT_New_Face(library, m.file.c_str(), m.index, &face) != 0) {
        // Nothing to draw with: blank cells of a sane size keep the program going.
        fillBlank(*set, font.height);
        return set;
      }
      if (!sizeFace(face, font.height)) {
        FT_Done_Face(face);
        fillBlank(*set, font.height);
        return set;
      }
    }
    set->cellHeight = cellHeightOf(face);
    const int ascender = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
    const bool synthBold = m.embolden || ((font.style & kBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD));
    const bool synthItalic = (font.style & kItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    for (int code = 0; code < 256; ++code) {
      Glyph& g = set->glyphs[code];
      const FT_UInt index = FT_Get_Char_Index(face, characters[code]);
      if (FT_Load_Glyph(face, index, FT_LOAD_DEFAULT) != 0) {
        g.advance = std::max(1, set->cellHeight / 2);
        continue;
      }
      FT_GlyphSlot slot = face->glyph;
      if (synthItalic && slot->format == FT_GLYPH_FORMAT_OUTLINE) FT_GlyphSlot_Oblique(slot);
      if (synthBold) FT_GlyphSlot_Embolden(slot);
      // Bounded, whatever the face claims: the cell is never wider than a bitmap can be.
      g.advance = static_cast<int>(std::clamp<FT_Pos>((slot->advance.x + 32) >> 6, 1, kMaxAdvance));
      // A glyph that does not render stays blank: its cell is drawn as background.
      if (FT_Render_Glyph(slot, FT_RENDER_MODE_NORMAL) != 0) continue;
      takeCoverage(g, slot->bitmap, slot->bitmap_left, ascender - slot->bitmap_top, set->cellHeight);
    }
    FT_Done_Face(face);
    return set;
  }
};

void FontEngine::setRulesFile(const std::string& path) {
  FontEngine& engine = instance();
  std::lock_guard lock(engine.mutex_);
  // Complain on: a missing or broken rules file is an error, not a silent fallback.
  if (!FcConfigParseAndLoad(engine.impl_->config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue))
    throw Error("Font rules cannot be loaded: " + path);
}

FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) {}
FontEngine::~FontEngine() = default;

std::unique_ptr<RenderedGlyphs> FontEngine::render(const Font& font, const CellCharacters& characters,
                                                   bool byCoverage) {
  return impl_->render(font, characters, byCoverage);
}

std::string FontEngine::resolveFamily(const std::string& name) {
  std::lock_guard lock(mutex_);
  return impl_->match(name, kRegular).family;
}

}  // namespace veltra
