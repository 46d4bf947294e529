#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include FT_FREETYPE_H
#include FT_OUTLINE_H
#include FT_SYNTHESIS_H

#include <algorithm>
#include <cstdlib>
#include <map>
#include <mutex>
#include <tuple>

#include "host/error.h"
#include "host/font.h"

namespace veltra {

namespace {

// Code page 437 as Unicode; code 0 shows as a blank.
constexpr char32_t kCp437[256] = {
    0x0020, 0x263A, 0x263B, 0x2665, 0x2666, 0x2663, 0x2660, 0x2022,
    0x25D8, 0x25CB, 0x25D9, 0x2642, 0x2640, 0x266A, 0x266B, 0x263C,
    0x25BA, 0x25C4, 0x2195, 0x203C, 0x00B6, 0x00A7, 0x25AC, 0x21A8,
    0x2191, 0x2193, 0x2192, 0x2190, 0x221F, 0x2194, 0x25B2, 0x25BC,
    0x0020, 0x0021, 0x0022, 0x0023, 0x0024, 0x0025, 0x0026, 0x0027,
    0x0028, 0x0029, 0x002A, 0x002B, 0x002C, 0x002D, 0x002E, 0x002F,
    0x0030, 0x0031, 0x0032, 0x0033, 0x0034, 0x0035, 0x0036, 0x0037,
    0x0038, 0x0039, 0x003A, 0x003B, 0x003C, 0x003D, 0x003E, 0x003F,
    0x0040, 0x0041, 0x0042, 0x0043, 0x0044, 0x0045, 0x0046, 0x0047,
    0x0048, 0x0049, 0x004A, 0x004B, 0x004C, 0x004D, 0x004E, 0x004F,
    0x0050, 0x0051, 0x0052, 0x0053, 0x0054, 0x0055, 0x0056, 0x0057,
    0x0058, 0x0059, 0x005A, 0x005B, 0x005C, 0x005D, 0x005E, 0x005F,
    0x0060, 0x0061, 0x0062, 0x0063, 0x0064, 0x0065, 0x0066, 0x0067,
    0x0068, 0x0069, 0x006A, 0x006B, 0x006C, 0x006D, 0x006E, 0x006F,
    0x0070, 0x0071, 0x0072, 0x0073, 0x0074, 0x0075, 0x0076, 0x0077,
    0x0078, 0x0079, 0x007A, 0x007B, 0x007C, 0x007D, 0x007E, 0x2302,
    0x00C7, 0x00FC, 0x00E9, 0x00E2, 0x00E4, 0x00E0, 0x00E5, 0x00E7,
    0x00EA, 0x00EB, 0x00E8, 0x00EF, 0x00EE, 0x00EC, 0x00C4, 0x00C5,
    0x00C9, 0x00E6, 0x00C6, 0x00F4, 0x00F6, 0x00F2, 0x00FB, 0x00F9,
    0x00FF, 0x00D6, 0x00DC, 0x00A2, 0x00A3, 0x00A5, 0x20A7, 0x0192,
    0x00E1, 0x00ED, 0x00F3, 0x00FA, 0x00F1, 0x00D1, 0x00AA, 0x00BA,
    0x00BF, 0x2310, 0x00AC, 0x00BD, 0x00BC, 0x00A1, 0x00AB, 0x00BB,
    0x2591, 0x2592, 0x2593, 0x2502, 0x2524, 0x2561, 0x2562, 0x2556,
    0x2555, 0x2563, 0x2551, 0x2557, 0x255D, 0x255C, 0x255B, 0x2510,
    0x2514, 0x2534, 0x252C, 0x251C, 0x2500, 0x253C, 0x255E, 0x255F,
    0x255A, 0x2554, 0x2569, 0x2566, 0x2560, 0x2550, 0x256C, 0x2567,
    0x2568, 0x2564, 0x2565, 0x2559, 0x2558, 0x2552, 0x2553, 0x256B,
    0x256A, 0x2518, 0x250C, 0x2588, 0x2584, 0x258C, 0x2590, 0x2580,
    0x03B1, 0x00DF, 0x0393, 0x03C0, 0x03A3, 0x03C3, 0x00B5, 0x03C4,
    0x03A6, 0x0398, 0x03A9, 0x03B4, 0x221E, 0x03C6, 0x03B5, 0x2229,
    0x2261, 0x00B1, 0x2265, 0x2264, 0x2320, 0x2321, 0x00F7, 0x2248,
    0x00B0, 0x2219, 0x00B7, 0x221A, 0x207F, 0x00B2, 0x25A0, 0x00A0,
};

// The default size of a font whose height is 0.
constexpr int kDefaultCharHeight = 13;

// The widest cell a glyph may claim (the widest bitmap there can be).
constexpr FT_Pos kMaxAdvance = 32767;

// The height a font is looked up and rendered with: beyond kMaxCellHeight, as cell or as
// character height, every height gives the same glyphs, so they share one glyph set.
int renderedHeight(int height) {
  return std::clamp(height, -FontEngine::kMaxCellHeight, FontEngine::kMaxCellHeight);
}

}  // namespace

struct FontEngine::Impl {
  std::mutex mutex;
  FT_Library library = nullptr;
  FcConfig* config = nullptr;
  std::map<std::tuple<std::string, int, int>, std::unique_ptr<GlyphSet>> cache;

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

  Match match(const std::string& name, uint8_t style) {
    FcPattern* pattern = FcPatternCreate();
    FcPatternAddString(pattern, FC_FAMILY, reinterpret_cast<const FcChar8*>(name.c_str()));
    FcPatternAddInteger(pattern, FC_WEIGHT, (style & kBold) ? FC_WEIGHT_BOLD : FC_WEIGHT_REGULAR);
    FcPatternAddInteger(pattern, FC_SLANT, (style & kItalic) ? FC_SLANT_ITALIC : FC_SLANT_ROMAN);
    FcConfigSubstitute(config, pattern, FcMatchPattern);
    FcDefaultSubstitute(pattern);
    FcResult result;
    FcPattern* found = FcFontMatch(config, pattern, &result);
    FcPatternDestroy(pattern);
    Match m;
    if (!found) return m;
    FcChar8* file = nullptr;
    FcChar8* family = nullptr;
    FcBool embolden = FcFalse;
    if (FcPatternGetString(found, FC_FILE, 0, &file) == FcResultMatch) m.file = reinterpret_cast<char*>(file);
    if (FcPatternGetString(found, FC_FAMILY, 0, &family) == FcResultMatch) m.family = reinterpret_cast<char*>(family);
    FcPatternGetInteger(found, FC_INDEX, 0, &m.index);
    if (FcPatternGetBool(found, FC_EMBOLDEN, 0, &embolden) == FcResultMatch) m.embolden = embolden;
    FcPatternDestroy(found);
    return m;
  }

  // Sizes the face: a positive height is the cell height, a negative one the character
  // height. Faces with fixed strikes only take the strike nearest the request. False when
  // the face takes no size at all.
  static bool setSize(FT_Face face, int height) {
    if (!FT_IS_SCALABLE(face) && face->num_fixed_sizes > 0) {
      const int want = std::abs(height == 0 ? kDefaultCharHeight : height);
      int best = 0;
      for (int i = 1; i < face->num_fixed_sizes; ++i)
        if (std::abs(face->available_sizes[i].height - want) < std::abs(face->available_sizes[best].height - want))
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
  static void fillBlank(GlyphSet& set, int height) {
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

  std::unique_ptr<GlyphSet> render(const Font& font) {
    auto set = std::make_unique<GlyphSet>();
    const Match m = match(font.name, font.style);
    FT_Face face = nullptr;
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
    set->cellHeight = cellHeightOf(face);
    const int ascender = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
    const bool synthBold = m.embolden || ((font.style & kBold) && !(face->style_flags & FT_STYLE_FLAG_BOLD));
    const bool synthItalic = (font.style & kItalic) && !(face->style_flags & FT_STYLE_FLAG_ITALIC);
    for (int code = 0; code < 256; ++code) {
      Glyph& g = set->glyphs[code];
      const FT_UInt index = FT_Get_Char_Index(face, kCp437[code]);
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

FontEngine& FontEngine::instance() {
  static FontEngine engine;
  return engine;
}

void FontEngine::setRulesFile(const std::string& path) {
  FontEngine& engine = instance();
  std::lock_guard lock(engine.impl_->mutex);
  // Complain on: a missing or broken rules file is an error, not a silent fallback.
  if (!FcConfigParseAndLoad(engine.impl_->config, reinterpret_cast<const FcChar8*>(path.c_str()), FcTrue))
    throw Error("Font rules cannot be loaded: " + path);
}

FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) {}
FontEngine::~FontEngine() = default;

const GlyphSet& FontEngine::glyphs(const Font& font) {
  std::lock_guard lock(impl_->mutex);
  Font rendered = font;
  rendered.height = renderedHeight(font.height);
  auto key = std::make_tuple(rendered.name, rendered.height, static_cast<int>(rendered.style & kBoldItalic));
  auto it = impl_->cache.find(key);
  if (it == impl_->cache.end()) it = impl_->cache.emplace(key, impl_->render(rendered)).first;
  return *it->second;
}

std::string FontEngine::resolveFamily(const std::string& name) {
  std::lock_guard lock(impl_->mutex);
  return impl_->match(name, kRegular).family;
}

}  // namespace veltra
