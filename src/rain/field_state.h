#pragma once
#include <array>
#include <cstdint>
#include <cstdlib>
#include <memory>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "host/color.h"
#include "host/font.h"
#include "host/window_services.h"
#include "rain/random.h"
#include "settings/settings.h"

namespace veltra {

// Capacity of the glyph field: columns and static glyphs are indexed 1..6000, each column
// owns glyph slots 0..6000.
inline constexpr int kMaxColumns = 6000;
inline constexpr int kMaxStatics = 6000;
inline constexpr int kGlyphSlots = 6001;

// Per-column glyph codes, kGlyphSlots per column. Allocated zeroed and lazily by the
// system (36 MB of address space, touched only where columns live).
class ColumnSymbols {
 public:
  ColumnSymbols() : data_(static_cast<uint8_t*>(std::calloc(size_t{kMaxColumns + 1} * kGlyphSlots, 1))) {
    if (!data_) throw std::bad_alloc();
  }
  uint8_t* operator[](int column) { return data_.get() + size_t(column) * kGlyphSlots; }
  const uint8_t* operator[](int column) const { return data_.get() + size_t(column) * kGlyphSlots; }

 private:
  struct Free {
    void operator()(uint8_t* p) const { std::free(p); }
  };
  std::unique_ptr<uint8_t, Free> data_;
};

// The hidden image control holding the current picture: its bitmap, and the part of it
// the show uses (width, height) placed at (left, top) on the screen.
struct ImageControl {
  Bitmap picture;
  int left = 0, top = 0;
  int width = 0, height = 0;
};

// Every unit-level variable of the program, owned by one TForm1: the stored settings, and
// the field's own state. All zero, false or empty at program start. Widths are behaviour:
// 8- and 16-bit fields wrap on purpose.
struct FieldState : StoredSettings {
  // --- Per-column arrays, index 1..columnCount (0 unused).
  std::array<int32_t, kMaxColumns + 1> headY{};
  std::array<uint16_t, kMaxColumns + 1> columnX{};
  std::array<uint16_t, kMaxColumns + 1> columnLength{};
  std::array<uint16_t, kMaxColumns + 1> glowIndex{};
  std::array<uint8_t, kMaxColumns + 1> prevHead{};
  std::array<bool, kMaxColumns + 1> revealDone{};
  std::array<bool, kMaxColumns + 1> hideDone{};
  ColumnSymbols columnSymbols;

  // --- Static glyphs, index 1..staticCount.
  std::array<uint16_t, kMaxStatics + 1> staticX{};
  std::array<uint16_t, kMaxStatics + 1> staticY{};
  std::array<uint8_t, kMaxStatics + 1> staticSymbol{};

  // --- Field geometry.
  uint16_t columnCount = 0;
  uint16_t maxLength = 0;
  uint16_t staticCount = 0;
  int16_t rowCount = 0;
  int16_t slotCount = 0;
  uint8_t widestGlyph = 0;
  uint8_t mosaicSize = 0;
  int32_t drawLeft = 0, drawTop = 0;
  int32_t imageLeft = 0, imageTop = 0;
  int32_t fontHeight = 0;  // row pitch
  int32_t glyphWidth = 0;  // slot pitch

  // --- Colours besides the stored ones. fontColor is the colour dialog's Color: the font
  // colour as loaded, or the last one picked.
  Color windowColor = 0;  // the main window's Color: backColor while the saver runs
  Color glowColor = 0;
  std::array<Color, 6> fadeColors{};  // 1..5

  // --- Fonts. fieldFont is the main window's font: the settings' face, size and style
  // that the glyph field and the preview draw with and the widest glyph is measured in. It is
  // kept apart from the window canvas's own font, which the exit box and the end message set
  // for their text. fontDialogFont is the font dialog's.
  Font fieldFont;
  Font fontDialogFont;

  // --- Drawing objects.
  std::unique_ptr<Bitmap> backBuffer;
  ImageControl image1;

  // --- Phase flags.
  bool closing = false;
  bool scrollPhase = false;
  bool messagePhase = false;
  bool restartPending = false;
  bool configMode = false;

  // --- Slide show.
  bool revealPhase = false;
  bool trueColorPhase = false;
  bool hidePhase = false;
  bool pictureShown = false;
  int32_t restartCount = 0;
  uint16_t scrollOffset = 0;

  // --- Where the picture list stands.
  uint16_t pictureIndex = 0;

  // --- End-of-show message.
  uint8_t messagePos = 0;
  std::string typedMessage;
  bool firstBreakDone = false;
  bool secondBreakDone = false;

  // --- Start-up and exit.
  std::string programDir;  // with its trailing separator

  Random random;
};

}  // namespace veltra
