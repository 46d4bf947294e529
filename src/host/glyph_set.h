#pragma once
// Glyph sets: which character each cell code shows. The effects draw cell codes, one byte
// each; a glyph set gives each code its character, and the font engines render whatever
// characters they are given. A new set is one more entry in the list (glyph_set.cpp).
//
// The classic set shows the 256 codes as code page 437. Every other set is a short list of
// characters spread over the codes: code 0 is a blank (kWideBlank) and code c (1..255) shows
// character (c - 1) modulo the list's length. The effects draw their codes at random over all
// 256, so each character of the list comes up about equally often (a list of n characters:
// each 255 div n or one more time in 255), the random sequence the effects draw stays the
// same for every set, and code 0 keeps the blank it has in the classic set: the glyph slots
// of a column never drawn since the start hold 0, and the dialog's preview measures code 0
// for its slot pitch.
#include <array>
#include <cstdint>
#include <span>
#include <string>
#include <string_view>

namespace veltra {

// The character each of the 256 cell codes shows.
using CellCharacters = std::array<char32_t, 256>;

// Not a character: a blank cell as wide as the widest glyph of its set, so that code 0 (the
// blank of a list set) measures as the set's slot pitch wherever code 0 is measured.
inline constexpr char32_t kWideBlank = 0;

struct GlyphSet {
  std::string_view name;
  CellCharacters characters{};
  // Each glyph drawn flipped left to right within its cell.
  bool mirrored = false;
};

// Every set the program offers by name, the default (classic) first.
std::span<const GlyphSet> glyphSets();
// The default: the 256 codes as their code page 437 characters, code 0 as a blank.
const GlyphSet& defaultGlyphSet();
// The set of that name, or null when there is none.
const GlyphSet* findGlyphSet(std::string_view name);

// The sets a user chooses from, as the second settings file and the command line name them.
enum class GlyphSetKind : uint8_t { Classic, Katakana, Digits, Binary, Hex, Custom };
inline constexpr std::array kGlyphSetKinds = {GlyphSetKind::Classic, GlyphSetKind::Katakana,
                                              GlyphSetKind::Digits,  GlyphSetKind::Binary,
                                              GlyphSetKind::Hex,     GlyphSetKind::Custom};
// "classic", "katakana", "digits", "binary", "hex", "custom".
std::string_view glyphSetKindName(GlyphSetKind kind);
// False when the name is none of them.
bool glyphSetKindNamed(std::string_view name, GlyphSetKind& kind);

// What the user chose: a set, mirrored or not, and for the custom set the text whose
// characters it shows.
struct GlyphChoice {
  GlyphSetKind kind = GlyphSetKind::Classic;
  bool mirrored = false;
  std::string text;  // UTF-8; only the custom set reads it
  bool operator==(const GlyphChoice&) const = default;
};

// A custom text is looked at up to this many bytes: 255 characters of four bytes each fit
// four times over, and a text no longer can neither slow a start nor fill the memory.
inline constexpr size_t kMaxGlyphTextBytes = 4096;
// A custom set shows at most this many characters: codes 1..255, code 0 staying the blank.
inline constexpr size_t kMaxCustomCharacters = 255;

// The characters a custom text contributes, in order of first appearance: the distinct ones
// among its first kMaxGlyphTextBytes bytes, at most kMaxCustomCharacters. Not counted:
// what is no UTF-8 (each byte of a broken sequence is passed over), control characters,
// spaces of every kind and the invisible format characters (a cell of nothing would look
// like a gap). Empty when nothing is left.
std::u32string customGlyphCharacters(std::string_view text);

// The text as it is kept (the dialog's field, the second file's glyphs_text): the text cut
// to kMaxGlyphTextBytes at a character's end, its broken sequences and control characters
// (line ends, tabs) left out, so it is one line of UTF-8 that reads back the same.
std::string keptGlyphText(std::string_view text);

// The set a choice stands for. A custom text without one character to show gives the
// classic set (mirrored as chosen), and `fallback` says so; else `fallback` is left alone.
GlyphSet glyphSetFor(const GlyphChoice& choice, std::string* fallback = nullptr);

}  // namespace veltra
