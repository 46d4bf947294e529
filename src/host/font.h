#pragma once
#include <array>
#include <cstdint>
#include <map>
#include <memory>
#include <mutex>
#include <string>
#include <tuple>
#include <vector>

#include "host/color.h"
#include "host/glyph_set.h"

namespace veltra {

enum FontStyle : uint8_t { kRegular = 0, kBold = 1, kItalic = 2, kBoldItalic = 3 };

// The classic face names the settings file and the dialog use. The font rules file maps
// each to an installed family; everything that needs the mapping asks resolveFamily.
inline constexpr std::array<const char*, 4> kClassicFaces = {"Fixedsys", "Terminal", "Courier New",
                                                             "MS Sans Serif"};

// A canvas font. A positive height is the height of the whole character cell, a negative
// one the height of the characters alone; 0 means the face's default size.
struct Font {
  std::string name = "MS Sans Serif";
  int height = -11;
  uint8_t style = kRegular;
  Color color = 0;

  bool operator==(const Font&) const = default;
  bool sameFace(const Font& o) const { return height == o.height && style == o.style && name == o.name; }
  bool bold() const { return style & kBold; }
  bool italic() const { return style & kItalic; }
};

// One rendered glyph: its advance (the cell's width) and its coverage (0..255) over the
// part of the cell its bitmap covers, a box of width x rows at (left, top) in the cell;
// the rest of the cell is uncovered. Only the box is stored, so a glyph costs what its
// ink needs, not the whole cell.
struct Glyph {
  int advance = 0;
  int left = 0, top = 0, width = 0, rows = 0;
  std::vector<uint8_t> coverage;  // width * rows bytes, row by row

  // Row y of the cell (0 = the cell's top) in the box, or nullptr when the row is empty.
  const uint8_t* boxRow(int y) const {
    const int r = y - top;
    return r >= 0 && r < rows ? coverage.data() + static_cast<size_t>(r) * width : nullptr;
  }
};

// The glyphs of one (face, size, style) for the 256 cell codes of one glyph set, each code
// shown as the set's character for it. Rendered once, then only blitted.
struct RenderedGlyphs {
  int cellHeight = 0;
  std::array<Glyph, 256> glyphs;
  // No installed face has every character of the set asked for: these are the classic set's
  // glyphs instead (never boxes for missing characters).
  bool classicInstead = false;
};

// Finds and renders fonts through fontconfig and FreeType. The rules that map the classic
// face names to installed fonts come from the project's own file, loaded by the program.
class FontEngine {
 public:
  // No glyph cell is taller than this: a font asked for taller (by cell or by character
  // height) is rendered at this cell height. It is the height of a full-HD screen, so the
  // sizes such a screen shows whole keep their look; one glyph set at it takes some 100 MB,
  // and a taller one would take gigabytes for glyphs no screen shows whole.
  static constexpr int kMaxCellHeight = 1080;

  // The process-wide engine. Its cache is a pure function of the font, so sharing it keeps
  // every drawing deterministic.
  static FontEngine& instance();

  // Loads the font rules. Call it before the first glyph set is asked for (glyph sets already
  // rendered stay as they are); throws Error when the file is missing or broken.
  static void setRulesFile(const std::string& path);

  // The glyphs of a font (name, height, style) for a glyph set's characters, by cell code.
  // Never fails: an unknown face falls back to the font rules' default monospace face. The
  // classic set is drawn in the face the font names; any other set in the face that has every
  // one of its characters at that style and size, the one named where it has them, else the
  // one the font rules rank closest. Where no face has them all, the glyphs are the classic
  // set's (classicInstead), said once on stderr.
  const RenderedGlyphs& glyphs(const Font& font, const GlyphSet& set);

  // What is said when no face has every character of the set (stderr, the dialog's hint).
  static std::string uncoveredNote(const GlyphSet& set);

  // The family fontconfig picks for a face name (for tests and the dialog).
  std::string resolveFamily(const std::string& name);

  ~FontEngine();

 private:
  FontEngine();
  // The platform's own rendering of the characters in a font whose height is already within
  // kMaxCellHeight; called with mutex_ held. By coverage: in a face that has every one of the
  // characters, or null when no face has; else in the face the font names.
  std::unique_ptr<RenderedGlyphs> render(const Font& font, const CellCharacters& characters, bool byCoverage);
  // What render gives the set, the classic set's glyphs where no face covers it.
  std::unique_ptr<RenderedGlyphs> renderSet(const Font& font, const GlyphSet& set);
  std::vector<std::string> saidUncovered_;

  struct Impl;  // the platform's font machinery
  std::unique_ptr<Impl> impl_;
  std::mutex mutex_;
  // By face, height, style, the characters and their mirroring: two sets showing the same
  // characters the same way share.
  std::map<std::tuple<std::string, int, int, CellCharacters, bool>, std::unique_ptr<RenderedGlyphs>> cache_;
};

}  // namespace veltra
