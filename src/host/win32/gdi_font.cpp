// The font engine on Windows: GDI finds and renders the face. Each code's character is drawn
// once, white on black, into a DIB section; its grey levels become the glyph's coverage, so
// the raster above draws exactly as it does with FreeType's glyphs.
#include "host/win32/gdi_font.h"

#include <windows.h>

#include <algorithm>
#include <array>
#include <vector>

#include "host/error.h"
#include "host/font.h"
#include "host/win32/dib.h"
#include "host/win32/wide.h"

namespace veltra {

namespace {

// The widest cell a glyph may claim.
constexpr int kMaxAdvance = 4096;

// The raster's own faces: the terminal faces are OEM (code page 437) fonts.
BYTE charsetFor(const Font& font) {
  if (font.name == "Terminal") return OEM_CHARSET;
  return DEFAULT_CHARSET;
}

// Faces that hold what a chosen face may lack of the 256 characters: the OEM terminal face,
// then monospace faces every Windows since Vista has. A cell whose character the chosen face
// has no glyph for takes it from the first of them that has one, rather than showing the
// face's placeholder box (a bitmap face such as Fixedsys holds the Western set only).
constexpr const char* kCoverageFaces[] = {"Terminal", "Consolas", "Lucida Console", "Courier New"};

HFONT createFont(const Font& font) {
  LOGFONTW lf{};
  // The same sign rule as the program's: positive is the cell's height, negative the
  // characters' alone.
  lf.lfHeight = font.height;
  lf.lfWeight = font.bold() ? FW_BOLD : FW_NORMAL;
  lf.lfItalic = font.italic() ? TRUE : FALSE;
  lf.lfCharSet = charsetFor(font);
  lf.lfOutPrecision = OUT_DEFAULT_PRECIS;
  lf.lfClipPrecision = CLIP_DEFAULT_PRECIS;
  // Grey levels, not colour fringes: the coverage is one value per pixel.
  lf.lfQuality = ANTIALIASED_QUALITY;
  lf.lfPitchAndFamily = FIXED_PITCH | FF_MODERN;
  // The name is UTF-8, as the font dialog returned it.
  lstrcpynW(lf.lfFaceName, widen(font.name).c_str(), LF_FACESIZE);
  return CreateFontIndirectW(&lf);
}

// Which characters the face selected into `dc` has a glyph for, as GDI's glyph indices say.
// Nothing is known of a face GDI gives no indices for: `known` is then false.
std::array<bool, 256> glyphsPresent(HDC dc, const CellCharacters& characters, bool& known) {
  std::array<wchar_t, 256> text{};
  for (int code = 0; code < 256; ++code) text[code] = static_cast<wchar_t>(characters[code]);
  std::array<WORD, 256> indices{};
  known = GetGlyphIndicesW(dc, text.data(), 256, indices.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR;
  std::array<bool, 256> present{};
  for (int code = 0; code < 256; ++code) present[code] = !known || indices[code] != 0xFFFF;
  return present;
}

// The font each cell is drawn with: the chosen face, or for the characters it lacks the first
// coverage face that has them. Owns the coverage faces it made.
class CellFaces {
 public:
  CellFaces(HDC dc, HFONT chosen, const Font& font, const CellCharacters& characters) {
    faces_.fill(chosen);
    HGDIOBJ old = SelectObject(dc, chosen);
    bool known = false;
    std::array<bool, 256> missing = glyphsPresent(dc, characters, known);
    for (bool& m : missing) m = !m;
    // The blank cells (code 0, the spaces) need no glyph.
    for (int code = 0; code < 256; ++code)
      if (characters[code] <= 0x20 || characters[code] == 0xA0) missing[code] = false;
    for (const char* name : kCoverageFaces) {
      if (std::none_of(missing.begin(), missing.end(), [](bool m) { return m; })) break;
      Font other = font;
      other.name = name;
      HFONT f = createFont(other);
      if (!f) continue;
      SelectObject(dc, f);
      bool otherKnown = false;
      const std::array<bool, 256> has = glyphsPresent(dc, characters, otherKnown);
      bool used = false;
      // Only a face that says it has the glyph stands in.
      for (int code = 0; code < 256 && otherKnown; ++code)
        if (missing[code] && has[code]) {
          faces_[code] = f;
          missing[code] = false;
          used = true;
        }
      if (used)
        made_.push_back(f);
      else
        DeleteObject(f);
    }
    SelectObject(dc, old);
  }
  ~CellFaces() {
    for (HFONT f : made_) DeleteObject(f);
  }
  CellFaces(const CellFaces&) = delete;
  CellFaces& operator=(const CellFaces&) = delete;

  HFONT operator[](int code) const { return faces_[code]; }

 private:
  std::array<HFONT, 256> faces_{};
  std::vector<HFONT> made_;
};

// A memory DC with a white-on-black 32-bit drawing area of at least w x h.
class Scratch {
 public:
  Scratch() : dc_(CreateCompatibleDC(nullptr)) {}
  ~Scratch() {
    if (bitmap_) DeleteObject(bitmap_);
    DeleteDC(dc_);
  }
  Scratch(const Scratch&) = delete;
  Scratch& operator=(const Scratch&) = delete;

  HDC dc() const { return dc_; }
  const uint32_t* pixels() const { return pixels_; }
  int width() const { return width_; }

  bool ensure(int w, int h) {
    if (bitmap_ && w <= width_ && h <= height_) return true;
    if (bitmap_) {
      SelectObject(dc_, old_);
      DeleteObject(bitmap_);
      bitmap_ = nullptr;
    }
    const BITMAPINFO bi = topDownDib(w, h);
    void* bits = nullptr;
    bitmap_ = CreateDIBSection(dc_, &bi, DIB_RGB_COLORS, &bits, nullptr, 0);
    if (!bitmap_) return false;
    pixels_ = static_cast<uint32_t*>(bits);
    width_ = w;
    height_ = h;
    old_ = SelectObject(dc_, bitmap_);
    SetTextColor(dc_, RGB(255, 255, 255));
    SetBkColor(dc_, RGB(0, 0, 0));
    SetBkMode(dc_, OPAQUE);
    return true;
  }

 private:
  HDC dc_;
  HBITMAP bitmap_ = nullptr;
  HGDIOBJ old_ = nullptr;
  uint32_t* pixels_ = nullptr;
  int width_ = 0, height_ = 0;
};

void fillBlank(RenderedGlyphs& set, int height) {
  const int h = std::clamp(height < 0 ? -height : height, 1, FontEngine::kMaxCellHeight);
  set.cellHeight = h;
  for (auto& g : set.glyphs) {
    g = Glyph{};
    g.advance = std::max(1, h / 2);
  }
}

// The inked part of the cell at (0, 0) of the scratch area, as the glyph's coverage box.
void takeCoverage(Glyph& g, const Scratch& s, int cellHeight) {
  int x0 = g.advance, x1 = 0, y0 = cellHeight, y1 = 0;
  for (int y = 0; y < cellHeight; ++y) {
    const uint32_t* row = s.pixels() + static_cast<size_t>(y) * s.width();
    for (int x = 0; x < g.advance; ++x)
      if (row[x] & 0xFFFFFF) {
        x0 = std::min(x0, x);
        x1 = std::max(x1, x + 1);
        y0 = std::min(y0, y);
        y1 = std::max(y1, y + 1);
      }
  }
  if (x0 >= x1 || y0 >= y1) return;
  g.left = x0;
  g.top = y0;
  g.width = x1 - x0;
  g.rows = y1 - y0;
  g.coverage.resize(static_cast<size_t>(g.width) * g.rows);
  for (int y = y0; y < y1; ++y) {
    const uint32_t* row = s.pixels() + static_cast<size_t>(y) * s.width();
    for (int x = x0; x < x1; ++x) {
      // The brightest channel: the same grey in each with greyscale smoothing.
      const uint32_t p = row[x];
      const uint8_t c = static_cast<uint8_t>(std::max({p & 0xFF, (p >> 8) & 0xFF, (p >> 16) & 0xFF}));
      g.coverage[static_cast<size_t>(y - y0) * g.width + (x - x0)] = c;
    }
  }
}

}  // namespace

// True when the face has a glyph of its own for every one of the characters (none of them
// beyond the 16-bit characters the wide calls take one at a time).
bool hasEvery(HDC dc, HFONT hf, const CellCharacters& characters) {
  HGDIOBJ old = SelectObject(dc, hf);
  std::array<wchar_t, 256> text{};
  std::array<WORD, 256> indices{};
  bool all = true;
  for (size_t i = 0; i < characters.size(); ++i) {
    all = all && characters[i] <= 0xFFFF;
    text[i] = static_cast<wchar_t>(characters[i]);
  }
  all = all &&
        GetGlyphIndicesW(dc, text.data(), 256, indices.data(), GGI_MARK_NONEXISTING_GLYPHS) != GDI_ERROR &&
        std::find(indices.begin(), indices.end(), WORD{0xFFFF}) == indices.end();
  SelectObject(dc, old);
  return all;
}

// By coverage: the face named, else the Windows faces that have the half-width katakana.
constexpr const char* kCoveringFaces[] = {"MS Gothic", "Yu Gothic", "Meiryo"};

struct FontEngine::Impl {
  std::unique_ptr<RenderedGlyphs> render(const Font& asked, const CellCharacters& characters,
                                         bool byCoverage) {
    auto set = std::make_unique<RenderedGlyphs>();
    Scratch s;
    Font font = asked;
    HFONT hf = createFont(font);
    for (size_t next = 0; byCoverage && hf && !hasEvery(s.dc(), hf, characters); ++next) {
      DeleteObject(hf);
      if (next == std::size(kCoveringFaces)) return nullptr;  // no face has them all
      font.name = kCoveringFaces[next];
      hf = createFont(font);
    }
    if (!hf) {
      fillBlank(*set, font.height);
      return set;
    }
    const CellFaces faces(s.dc(), hf, font, characters);
    HGDIOBJ old = SelectObject(s.dc(), hf);
    TEXTMETRICW tm{};
    GetTextMetricsW(s.dc(), &tm);
    // A cell height asked for is the cell height (GDI rounds large ones a pixel short).
    set->cellHeight = std::clamp<int>(font.height > 0 ? font.height : tm.tmHeight, 1, kMaxCellHeight);
    int widest = 1;
    std::array<int, 256> advances{};
    for (int code = 0; code < 256; ++code) {
      const wchar_t ch = static_cast<wchar_t>(characters[code]);
      SIZE size{};
      SelectObject(s.dc(), faces[code]);
      GetTextExtentPoint32W(s.dc(), &ch, 1, &size);
      advances[code] = std::clamp<int>(size.cx, 1, kMaxAdvance);
      widest = std::max(widest, advances[code]);
    }
    // Room for an overhang to the right (italics): what falls outside the cell is cut off.
    if (!s.ensure(widest * 2, set->cellHeight)) {
      SelectObject(s.dc(), old);
      DeleteObject(hf);
      fillBlank(*set, font.height);
      return set;
    }
    SelectObject(s.dc(), hf);
    for (int code = 0; code < 256; ++code) {
      Glyph& g = set->glyphs[code];
      g.advance = advances[code];
      const RECT all{0, 0, s.width(), set->cellHeight};
      const wchar_t ch = static_cast<wchar_t>(characters[code]);
      SelectObject(s.dc(), faces[code]);
      ExtTextOutW(s.dc(), 0, 0, ETO_OPAQUE, &all, &ch, 1, nullptr);
      GdiFlush();
      takeCoverage(g, s, set->cellHeight);
    }
    SelectObject(s.dc(), old);
    DeleteObject(hf);
    return set;
  }
};

// GDI finds the faces itself: there are no font rules to load.
void FontEngine::setRulesFile(const std::string&) {}

FontEngine::FontEngine() : impl_(std::make_unique<Impl>()) {}
FontEngine::~FontEngine() = default;

std::unique_ptr<RenderedGlyphs> FontEngine::render(const Font& font, const CellCharacters& characters,
                                                   bool byCoverage) {
  return impl_->render(font, characters, byCoverage);
}

std::array<std::string, 256> cellFaceNames(const Font& font, const CellCharacters& characters) {
  std::array<std::string, 256> names;
  HFONT hf = createFont(font);
  if (!hf) return names;
  HDC dc = CreateCompatibleDC(nullptr);
  {
    const CellFaces faces(dc, hf, font, characters);
    HGDIOBJ old = SelectObject(dc, hf);
    for (int code = 0; code < 256; ++code) {
      SelectObject(dc, faces[code]);
      wchar_t face[LF_FACESIZE] = {};
      GetTextFaceW(dc, LF_FACESIZE, face);
      names[code] = narrow(face);
    }
    SelectObject(dc, old);
  }
  DeleteDC(dc);
  DeleteObject(hf);
  return names;
}

std::string FontEngine::resolveFamily(const std::string& name) {
  std::lock_guard lock(mutex_);
  Font font;
  font.name = name;
  font.height = -13;
  HFONT hf = createFont(font);
  if (!hf) return name;
  HDC dc = CreateCompatibleDC(nullptr);
  HGDIOBJ old = SelectObject(dc, hf);
  wchar_t face[LF_FACESIZE] = {};
  GetTextFaceW(dc, LF_FACESIZE, face);
  SelectObject(dc, old);
  DeleteDC(dc);
  DeleteObject(hf);
  return narrow(face);
}

}  // namespace veltra
