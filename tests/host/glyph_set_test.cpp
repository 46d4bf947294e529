// Glyph sets as data: the default set's characters, and the font engine and the canvas
// drawing whatever characters a set gives the codes.
#include "host/glyph_set.h"

#include <fontconfig/fontconfig.h>
#include <ft2build.h>
#include <gtest/gtest.h>
#include FT_FREETYPE_H

#include <map>
#include <set>
#include <string>

#include "host/bitmap.h"
#include "test_support.h"

namespace veltra {
namespace {

TEST(GlyphSets, TheDefaultShowsTheCodesAsCodePage437WithZeroBlank) {
  const GlyphSet& cp437 = defaultGlyphSet();
  const struct {
    int code;
    char32_t shown;
  } cases[] = {{0, U' '},        {1, U'\u263A'},   {7, U'\u2022'},   {31, U'\u25BC'},
               {32, U' '},       {'A', U'A'},      {'~', U'~'},      {127, U'\u2302'},
               {128, U'\u00C7'}, {155, U'\u00A2'}, {176, U'\u2591'}, {196, U'\u2500'},
               {219, U'\u2588'}, {224, U'\u03B1'}, {254, U'\u25A0'}, {255, U'\u00A0'}};
  for (const auto& c : cases) EXPECT_EQ(cp437.characters[c.code], c.shown) << "code " << c.code;
  // The printable ASCII codes show themselves.
  for (int code = 32; code < 127; ++code) EXPECT_EQ(cp437.characters[code], char32_t(code)) << code;
}

TEST(GlyphSets, TheListStartsWithTheDefaultAndNamesEachSetOnce) {
  ASSERT_FALSE(glyphSets().empty());
  EXPECT_EQ(&glyphSets().front(), &defaultGlyphSet());
  std::set<std::string_view> names;
  for (const GlyphSet& set : glyphSets()) {
    EXPECT_FALSE(set.name.empty());
    EXPECT_TRUE(names.insert(set.name).second) << "two sets named " << set.name;
    EXPECT_EQ(findGlyphSet(set.name), &set);
  }
  EXPECT_EQ(findGlyphSet("classic"), &defaultGlyphSet());
  EXPECT_EQ(findGlyphSet(""), nullptr);
  EXPECT_EQ(findGlyphSet("no such set"), nullptr);
}

// A set that shows the default set backwards: code c shows what code 255 - c shows there.
GlyphSet backwards() {
  GlyphSet set{"backwards", {}};
  for (int code = 0; code < 256; ++code) set.characters[code] = defaultGlyphSet().characters[255 - code];
  return set;
}

// The engine renders the characters it is given: each code of the backwards set has the
// glyph of its mirror code in the default set.
TEST(GlyphSets, TheFontEngineRendersTheCharactersOfTheSetItIsGiven) {
  const Font font{"Fixedsys", 16, kRegular, 0};
  const GlyphSet reversed = backwards();
  FontEngine& fonts = FontEngine::instance();
  const RenderedGlyphs& normal = fonts.glyphs(font, defaultGlyphSet());
  const RenderedGlyphs& mirrored = fonts.glyphs(font, reversed);
  ASSERT_NE(&normal, &mirrored);
  EXPECT_EQ(mirrored.cellHeight, normal.cellHeight);
  int inked = 0;
  for (int code = 0; code < 256; ++code) {
    const Glyph &got = mirrored.glyphs[code], &want = normal.glyphs[255 - code];
    EXPECT_EQ(got.advance, want.advance) << code;
    EXPECT_EQ(std::tie(got.left, got.top, got.width, got.rows),
              std::tie(want.left, want.top, want.width, want.rows))
        << code;
    EXPECT_EQ(got.coverage, want.coverage) << code;
    inked += !got.coverage.empty();
  }
  EXPECT_GT(inked, 200);
  // The same characters under another name are the same rendering.
  GlyphSet sameCharacters = defaultGlyphSet();
  sameCharacters.name = "copy";
  EXPECT_EQ(&fonts.glyphs(font, sameCharacters), &normal);
}

// A canvas draws its codes through its glyph set, and finds the default's glyphs again when
// the set is put back, finished cells included.
TEST(GlyphSets, ACanvasDrawsItsCodesThroughItsSet) {
  const GlyphSet reversed = backwards();
  Bitmap byDefault(24, 20), bySet(24, 20);
  for (Bitmap* b : {&byDefault, &bySet}) b->canvas().font = Font{"Fixedsys", 16, kRegular, 0};
  const Color ink = rgb(255, 255, 255), cell = rgb(0, 0, 128);
  byDefault.canvas().drawGlyph(2, 1, 'A', ink, cell);
  Canvas& c = bySet.canvas();
  c.drawGlyph(2, 1, 'A', ink, cell);
  c.drawGlyph(2, 1, 'A', ink, cell);  // a repeated pair is drawn from its finished cell
  c.setGlyphSet(reversed);
  EXPECT_EQ(&c.glyphSet(), &reversed);
  c.drawGlyph(2, 1, 255 - 'A', ink, cell);
  c.drawGlyph(2, 1, 255 - 'A', ink, cell);
  const auto pixelsOf = [](Bitmap& b) {
    std::vector<Color> out;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) out.push_back(b.canvas().pixel(x, y));
    return out;
  };
  EXPECT_EQ(pixelsOf(bySet), pixelsOf(byDefault));
  // Code 'A' of the backwards set is code 190 of the default: something else than an A.
  c.drawGlyph(2, 1, 'A', ink, cell);
  EXPECT_NE(pixelsOf(bySet), pixelsOf(byDefault));
  c.setGlyphSet(defaultGlyphSet());
  c.drawGlyph(2, 1, 'A', ink, cell);
  EXPECT_EQ(pixelsOf(bySet), pixelsOf(byDefault));
}

// --- The sets a user chooses.

TEST(GlyphSets, EachListSetSpreadsItsCharactersOverCodes1To255WithCode0Blank) {
  const struct {
    GlyphSetKind kind;
    std::u32string list;
  } cases[] = {
      {GlyphSetKind::Katakana,
       U"\uFF66\uFF67\uFF68\uFF69\uFF6A\uFF6B\uFF6C\uFF6D\uFF6E\uFF6F\uFF70\uFF71\uFF72\uFF73"
       U"\uFF74\uFF75\uFF76\uFF77\uFF78\uFF79\uFF7A\uFF7B\uFF7C\uFF7D\uFF7E\uFF7F\uFF80\uFF81"
       U"\uFF82\uFF83\uFF84\uFF85\uFF86\uFF87\uFF88\uFF89\uFF8A\uFF8B\uFF8C\uFF8D\uFF8E\uFF8F"
       U"\uFF90\uFF91\uFF92\uFF93\uFF94\uFF95\uFF96\uFF97\uFF98\uFF99\uFF9A\uFF9B\uFF9C\uFF9D"
       U"0123456789"},
      {GlyphSetKind::Digits, U"0123456789"},
      {GlyphSetKind::Binary, U"01"},
      {GlyphSetKind::Hex, U"0123456789ABCDEF"},
      {GlyphSetKind::Custom, U"WAKEUP"},
  };
  for (const auto& c : cases) {
    const GlyphSet set = glyphSetFor({c.kind, false, "WAKE UP"});
    SCOPED_TRACE(std::string(set.name));
    EXPECT_EQ(set.name, glyphSetKindName(c.kind));
    EXPECT_EQ(set.characters[0], kWideBlank);
    std::map<char32_t, int> times;
    for (int code = 1; code < 256; ++code) {
      ASSERT_EQ(set.characters[code], c.list[(code - 1) % c.list.size()]) << "code " << code;
      ++times[set.characters[code]];
    }
    // Drawn uniformly over the codes, every character comes up as often as the next, give or take one.
    ASSERT_EQ(times.size(), c.list.size());
    for (const auto& [character, n] : times) {
      EXPECT_GE(n, 255 / static_cast<int>(c.list.size()));
      EXPECT_LE(n, 255 / static_cast<int>(c.list.size()) + 1);
    }
  }
  // The classic set is the code page; mirrored is a flag on the same characters.
  EXPECT_EQ(glyphSetFor({}).characters, defaultGlyphSet().characters);
  EXPECT_EQ(glyphSetFor({}).name, "classic");
  EXPECT_TRUE(glyphSetFor({GlyphSetKind::Katakana, true, ""}).mirrored);
  EXPECT_EQ(glyphSetFor({GlyphSetKind::Katakana, true, ""}).characters, findGlyphSet("katakana")->characters);
}

TEST(GlyphSets, KindNamesReadBackAndNothingElseReads) {
  for (GlyphSetKind kind : kGlyphSetKinds) {
    GlyphSetKind read = GlyphSetKind::Classic;
    ASSERT_TRUE(glyphSetKindNamed(glyphSetKindName(kind), read)) << glyphSetKindName(kind);
    EXPECT_EQ(read, kind);
  }
  GlyphSetKind untouched = GlyphSetKind::Hex;
  for (std::string_view bad : {"", "Katakana", "cp437", "hex ", "custom2"})
    EXPECT_FALSE(glyphSetKindNamed(bad, untouched)) << bad;
  EXPECT_EQ(untouched, GlyphSetKind::Hex);
}

// Bad custom texts: each gives the documented result, quickly and in bounded memory.
TEST(GlyphSets, CustomTextsBadAndLarge) {
  std::string megabyte;
  // 1 MB: 300 distinct characters first (the first 255 count), then the same one over and over.
  for (char32_t c = 0x4E00; c < 0x4E00 + 300; ++c) {
    megabyte += static_cast<char>(0xE0 | (c >> 12));
    megabyte += static_cast<char>(0x80 | ((c >> 6) & 0x3F));
    megabyte += static_cast<char>(0x80 | (c & 0x3F));
  }
  megabyte.resize(size_t{1} << 20, 'x');
  std::u32string first255;
  for (char32_t c = 0x4E00; c < 0x4E00 + 255; ++c) first255 += c;
  // A character beyond the first 4 KB does not count.
  const std::string lateCharacter = std::string(kMaxGlyphTextBytes, 'a') + "b";

  const struct {
    const char* what;
    std::string text;
    std::u32string shown;  // empty: the classic set, said so
  } cases[] = {
      {"words", "WAKE UP, NEO", U"WAKEUP,NO"},
      {"1 MB", megabyte, first255},
      {"spaces only", " \u00A0\u3000 \u2003 ", U""},
      {"empty", "", U""},
      {"invalid UTF-8",
       "A\xFF"
       "B\xC0\xAF"
       "C\xED\xA0\x80"
       "D\xF4\x90\x80\x80"
       "E\xE3\x81",
       U"ABCDE"},
      {"only invalid bytes", "\xFF\xFE\x80\x80\xC1", U""},
      {"control characters",
       "\t\n\r\x01"
       "A\x7F\u0085\u200B\uFEFF",
       U"A"},
      {"control characters only", "\x01\x02\x1B[0m\x7F", U"[0m"},
      {"a character past 4 KB", lateCharacter, U"a"},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.what);
    EXPECT_EQ(customGlyphCharacters(c.text), c.shown);
    std::string fallback;
    const GlyphSet set = glyphSetFor({GlyphSetKind::Custom, false, c.text}, &fallback);
    if (c.shown.empty()) {
      EXPECT_EQ(set.characters, defaultGlyphSet().characters);
      EXPECT_NE(fallback, "");
    } else {
      EXPECT_EQ(set.name, "custom");
      EXPECT_EQ(fallback, "");
      EXPECT_EQ(set.characters[1], c.shown[0]);
      EXPECT_EQ(set.characters[c.shown.size()], c.shown.back());
    }
    // What is kept is one line of UTF-8 that gives the same characters.
    const std::string kept = keptGlyphText(c.text);
    EXPECT_LE(kept.size(), kMaxGlyphTextBytes);
    EXPECT_EQ(kept.find_first_of("\r\n\t"), std::string::npos);
    EXPECT_EQ(customGlyphCharacters(kept), c.shown);
    EXPECT_EQ(keptGlyphText(kept), kept);
  }
}

// --- Rendering the sets.

// The glyph FreeType gives the character in that face at that size, straight from the face
// file fontconfig names for the family: the reference the cells are compared with.
struct DirectGlyph {
  int advance = 0;
  std::vector<uint8_t> cell;  // advance x height, row by row, the glyph's coverage in its cell
};

DirectGlyph renderDirectly(const std::string& family, int cellHeight, char32_t c) {
  FcPattern* pattern = FcNameParse(reinterpret_cast<const FcChar8*>(family.c_str()));
  FcConfigSubstitute(nullptr, pattern, FcMatchPattern);
  FcDefaultSubstitute(pattern);
  FcResult result;
  FcPattern* found = FcFontMatch(nullptr, pattern, &result);
  FcChar8* file = nullptr;
  int index = 0;
  FcPatternGetString(found, FC_FILE, 0, &file);
  FcPatternGetInteger(found, FC_INDEX, 0, &index);
  FT_Library library;
  FT_Init_FreeType(&library);
  FT_Face face;
  EXPECT_EQ(FT_New_Face(library, reinterpret_cast<const char*>(file), index, &face), 0);
  FT_Size_RequestRec req{FT_SIZE_REQUEST_TYPE_REAL_DIM, 0, static_cast<FT_Long>(cellHeight) * 64, 0, 0};
  FT_Request_Size(face, &req);
  const int height = static_cast<int>((face->size->metrics.height + 32) >> 6);
  const int ascender = static_cast<int>((face->size->metrics.ascender + 32) >> 6);
  FT_Load_Char(face, c, FT_LOAD_RENDER);
  DirectGlyph g;
  g.advance = static_cast<int>((face->glyph->advance.x + 32) >> 6);
  g.cell.assign(static_cast<size_t>(g.advance) * height, 0);
  const FT_Bitmap& bm = face->glyph->bitmap;
  for (int r = 0; r < static_cast<int>(bm.rows); ++r)
    for (int x = 0; x < static_cast<int>(bm.width); ++x) {
      const int cx = face->glyph->bitmap_left + x, cy = ascender - face->glyph->bitmap_top + r;
      if (cx >= 0 && cx < g.advance && cy >= 0 && cy < height)
        g.cell[static_cast<size_t>(cy) * g.advance + cx] = bm.buffer[r * bm.pitch + x];
    }
  FT_Done_Face(face);
  FT_Done_FreeType(library);
  FcPatternDestroy(found);
  FcPatternDestroy(pattern);
  return g;
}

// The coverage of a rendered glyph over its whole cell.
std::vector<uint8_t> cellOf(const Glyph& g, int height) {
  std::vector<uint8_t> cell(static_cast<size_t>(g.advance) * height, 0);
  for (int r = 0; r < g.rows; ++r)
    for (int x = 0; x < g.width; ++x)
      cell[static_cast<size_t>(g.top + r) * g.advance + g.left + x] =
          g.coverage[static_cast<size_t>(r) * g.width + x];
  return cell;
}

// A cell of each set shows its character: the same pixels as the face renders for that code
// point; mirrored, the exact mirror of them.
TEST(GlyphSets, ACellOfEachSetShowsItsCharacterAndMirroredIsItsExactMirror) {
  const std::string face = "IPAGothic";  // from fonts-ipafont-gothic: every list set's characters
  const Font font{face, 20, kRegular, 0};
  const struct {
    GlyphSetKind kind;
    int code;
    char32_t shown;
  } cases[] = {{GlyphSetKind::Katakana, 1, U'\uFF66'}, {GlyphSetKind::Katakana, 23, U'\uFF7C'},
               {GlyphSetKind::Katakana, 57, U'0'},     {GlyphSetKind::Digits, 8, U'7'},
               {GlyphSetKind::Binary, 2, U'1'},        {GlyphSetKind::Hex, 16, U'F'},
               {GlyphSetKind::Custom, 3, U'\u30DE'}};
  FontEngine& fonts = FontEngine::instance();
  for (const auto& c : cases) {
    const GlyphChoice choice{c.kind, false, "\u30C8\u30EA\u30DE"};
    const GlyphSet upright = glyphSetFor(choice);
    GlyphChoice mirroredChoice = choice;
    mirroredChoice.mirrored = true;
    const GlyphSet mirrored = glyphSetFor(mirroredChoice);
    SCOPED_TRACE(std::string(upright.name) + " code " + std::to_string(c.code));
    ASSERT_EQ(upright.characters[c.code], c.shown);
    const RenderedGlyphs& set = fonts.glyphs(font, upright);
    const DirectGlyph want = renderDirectly(face, font.height, c.shown);
    const Glyph& got = set.glyphs[c.code];
    ASSERT_EQ(got.advance, want.advance);
    const std::vector<uint8_t> cell = cellOf(got, set.cellHeight);
    EXPECT_EQ(cell, want.cell);
    EXPECT_GT(std::count_if(cell.begin(), cell.end(), [](uint8_t a) { return a > 128; }), 4) << "no ink";

    const RenderedGlyphs& flipped = fonts.glyphs(font, mirrored);
    ASSERT_EQ(flipped.cellHeight, set.cellHeight);
    const Glyph& m = flipped.glyphs[c.code];
    ASSERT_EQ(m.advance, got.advance);
    const std::vector<uint8_t> mirroredCell = cellOf(m, set.cellHeight);
    for (int y = 0; y < set.cellHeight; ++y)
      for (int x = 0; x < got.advance; ++x)
        ASSERT_EQ(mirroredCell[static_cast<size_t>(y) * got.advance + x],
                  cell[static_cast<size_t>(y) * got.advance + (got.advance - 1 - x)])
            << x << "," << y;
  }
}

// Code 0 of a list set is a blank as wide as the set's widest glyph: measured there (as the
// dialog's preview does), it gives the slot pitch the widest glyph needs.
TEST(GlyphSets, TheBlankOfAListSetIsAsWideAsItsWidestGlyph) {
  const Font font{"IPAGothic", 18, kRegular, 0};
  // Full-width and half-width characters together: the full-width ones are wider.
  const GlyphSet set = glyphSetFor({GlyphSetKind::Custom, false, "\uFF71\u30A2x"});
  const RenderedGlyphs& glyphs = FontEngine::instance().glyphs(font, set);
  int widest = 0;
  for (int code = 1; code < 256; ++code) widest = std::max(widest, glyphs.glyphs[code].advance);
  EXPECT_GT(widest, glyphs.glyphs[1].advance);
  EXPECT_EQ(glyphs.glyphs[0].advance, widest);
  EXPECT_TRUE(glyphs.glyphs[0].coverage.empty());
}

// Texts stay in the text set (the classic one) while the cells show the cell set; with both
// the default, a glyph cell and a one-character text are the same pixels.
TEST(GlyphSets, TextsKeepTheTextSetWhileCellsShowTheCellSet) {
  const GlyphSet katakana = glyphSetFor({GlyphSetKind::Katakana, false, ""});
  const auto pixelsOf = [](Bitmap& b) {
    std::vector<Color> out;
    for (int y = 0; y < b.height(); ++y)
      for (int x = 0; x < b.width(); ++x) out.push_back(b.canvas().pixel(x, y));
    return out;
  };
  const auto draw = [&](const GlyphSet* cells, bool asText, uint8_t code) {
    auto b = std::make_unique<Bitmap>(24, 24);
    Canvas& c = b->canvas();
    c.font = Font{"IPAGothic", 20, kRegular, rgb(0, 255, 0)};
    c.brushColor = 0;
    if (cells) c.setGlyphSet(*cells);
    const char text = static_cast<char>(code);
    if (asText)
      c.textOut(1, 1, {&text, 1});
    else
      c.glyphOut(1, 1, code);
    return pixelsOf(*b);
  };
  // The default: either way the same.
  EXPECT_EQ(draw(nullptr, true, 'A'), draw(nullptr, false, 'A'));
  // Katakana cells: the text still shows an A, the cell its katakana.
  EXPECT_EQ(draw(&katakana, true, 'A'), draw(nullptr, true, 'A'));
  EXPECT_NE(draw(&katakana, false, 'A'), draw(nullptr, false, 'A'));
  Bitmap probe(1, 1);
  probe.canvas().font = Font{"IPAGothic", 20, kRegular, 0};
  probe.canvas().setGlyphSet(katakana);
  EXPECT_EQ(&probe.canvas().textSet(), &defaultGlyphSet());
  EXPECT_EQ(probe.canvas().textWidth("A"),
            FontEngine::instance().glyphs(probe.canvas().font, defaultGlyphSet()).glyphs['A'].advance);
}

}  // namespace
}  // namespace veltra
