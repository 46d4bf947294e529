// The glyph sets: the classic code page, the short lists spread over the codes, and the
// custom set taken from a text.
#include "host/glyph_set.h"

#include <algorithm>
#include <iterator>

#include "host/utf8.h"

namespace veltra {

namespace {

// Code page 437 as Unicode, eight codes a row; code 0 shows as a blank.
// clang-format off
constexpr CellCharacters kCodePage437 = {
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
// clang-format on

// A list of characters spread over the codes: code 0 the wide blank, code c (1..255) the
// list's character (c - 1) modulo its length.
constexpr CellCharacters spread(std::u32string_view list) {
  CellCharacters codes{};
  codes[0] = kWideBlank;
  for (size_t code = 1; code < codes.size(); ++code) codes[code] = list[(code - 1) % list.size()];
  return codes;
}

// The half-width katakana U+FF66..U+FF9D, then the ten digits.
constexpr std::u32string_view kKatakana =
    U"\uFF66\uFF67\uFF68\uFF69\uFF6A\uFF6B\uFF6C\uFF6D\uFF6E\uFF6F\uFF70\uFF71\uFF72\uFF73"
    U"\uFF74\uFF75\uFF76\uFF77\uFF78\uFF79\uFF7A\uFF7B\uFF7C\uFF7D\uFF7E\uFF7F\uFF80\uFF81"
    U"\uFF82\uFF83\uFF84\uFF85\uFF86\uFF87\uFF88\uFF89\uFF8A\uFF8B\uFF8C\uFF8D\uFF8E\uFF8F"
    U"\uFF90\uFF91\uFF92\uFF93\uFF94\uFF95\uFF96\uFF97\uFF98\uFF99\uFF9A\uFF9B\uFF9C\uFF9D"
    U"0123456789";

// The list of sets by name: adding a set is adding an entry (and a kind, where users choose it).
constexpr GlyphSet kGlyphSets[] = {
    {"classic", kCodePage437}, {"katakana", spread(kKatakana)},      {"digits", spread(U"0123456789")},
    {"binary", spread(U"01")}, {"hex", spread(U"0123456789ABCDEF")},
};

constexpr std::string_view kCustomName = "custom";

// The kinds name the sets of the list in its order; the custom set comes last.
static_assert(std::size(kGlyphSets) == static_cast<size_t>(GlyphSetKind::Custom));

// Characters a custom text does not show: controls, spaces, and the invisible ones.
bool shownInCustomSet(char32_t c) {
  if (c < 0x20 || (c >= 0x7F && c <= 0x9F)) return false;  // C0, DEL, C1
  switch (c) {
    case 0x0020:
    case 0x00A0:
    case 0x00AD:
    case 0x1680:
    case 0x180E:
    case 0x2028:
    case 0x2029:
    case 0x202F:
    case 0x205F:
    case 0x3000:
    case 0xFEFF:
    case 0xFFFE:
    case 0xFFFF:
      return false;
    default:
      break;
  }
  if (c >= 0x2000 && c <= 0x200F) return false;  // the typographic spaces and zero-width marks
  if (c >= 0x2060 && c <= 0x2064) return false;  // invisible operators and joiners
  if (c >= 0xFE00 && c <= 0xFE0F) return false;  // variation selectors
  if (c >= 0xFFF9 && c <= 0xFFFB) return false;  // interlinear annotation marks
  return true;
}

// Calls use(character, its bytes) for each well-formed character among the text's first
// kMaxGlyphTextBytes bytes (one cut off there is dropped); broken bytes are passed over.
template <typename Use>
void forEachCharacter(std::string_view text, Use use) {
  text = text.substr(0, kMaxGlyphTextBytes);
  while (!text.empty()) {
    const Utf8Char d = decodeUtf8(text);
    if (d.length == 0) {
      text.remove_prefix(1);
      continue;
    }
    use(d.c, text.substr(0, d.length));
    text.remove_prefix(d.length);
  }
}

}  // namespace

std::span<const GlyphSet> glyphSets() { return kGlyphSets; }

const GlyphSet& defaultGlyphSet() { return kGlyphSets[0]; }

const GlyphSet* findGlyphSet(std::string_view name) {
  for (const GlyphSet& set : kGlyphSets)
    if (set.name == name) return &set;
  return nullptr;
}

std::string_view glyphSetKindName(GlyphSetKind kind) {
  const auto index = static_cast<size_t>(kind);
  return index < std::size(kGlyphSets) ? kGlyphSets[index].name : kCustomName;
}

bool glyphSetKindNamed(std::string_view name, GlyphSetKind& kind) {
  for (GlyphSetKind k : kGlyphSetKinds)
    if (glyphSetKindName(k) == name) {
      kind = k;
      return true;
    }
  return false;
}

std::u32string customGlyphCharacters(std::string_view text) {
  std::u32string shown;
  forEachCharacter(text, [&](char32_t c, std::string_view) {
    if (shown.size() < kMaxCustomCharacters && shownInCustomSet(c) && shown.find(c) == std::u32string::npos)
      shown.push_back(c);
  });
  return shown;
}

std::string keptGlyphText(std::string_view text) {
  std::string kept;
  forEachCharacter(text, [&](char32_t c, std::string_view bytes) {
    if (c >= 0x20 && !(c >= 0x7F && c <= 0x9F)) kept.append(bytes);
  });
  return kept;
}

GlyphSet glyphSetFor(const GlyphChoice& choice, std::string* fallback) {
  GlyphSet set = defaultGlyphSet();
  if (choice.kind == GlyphSetKind::Custom) {
    const std::u32string shown = customGlyphCharacters(choice.text);
    if (shown.empty()) {
      if (fallback) *fallback = "the custom text has no character to show; the classic set is drawn";
    } else {
      set.name = kCustomName;
      set.characters = spread(shown);
    }
  } else {
    set = kGlyphSets[static_cast<size_t>(choice.kind)];
  }
  set.mirrored = choice.mirrored;
  return set;
}

}  // namespace veltra
