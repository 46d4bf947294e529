// Slide loading and placement, and the slide-show set-up of the glyph field.
#include <algorithm>
#include <cstring>

#include "app/form.h"
#include "rain/field_math.h"
#include "slideshow/picture_decode.h"
#include "slideshow/slide_common.h"

namespace veltra {

namespace {

// The font height rule over a field of width W, applied to the back buffer's font.
void applyFontHeight(FieldState& s, Canvas& buffer, int fieldWidth) {
  s.fontHeight = fieldFontHeight(s.autoFontSize, buffer.font.height, fieldWidth);
  buffer.font.height = s.fontHeight;
}

void layColumns(FieldState& s) {
  for (int i = 1; i <= s.columnCount; ++i) {
    s.columnLength[i] = static_cast<uint16_t>(s.random.next(s.maxLength) + s.speed);
    s.columnX[i] = static_cast<uint16_t>(s.glyphWidth * s.random.next(s.slotCount));
    s.headY[i] = -s.random.next(s.rowCount + s.columnLength[i]) * s.fontHeight;
    s.revealDone[i] = false;
    s.hideDone[i] = false;
  }
  for (int i = 1; i <= s.columnCount; ++i) {
    uint8_t* symbols = s.columnSymbols[i];
    for (int k = 0; k <= s.columnLength[i]; ++k) symbols[k] = static_cast<uint8_t>(s.random.next(256));
  }
  for (int i = 1; i <= s.columnCount; ++i) s.prevHead[i] = s.columnSymbols[i][0];
}

}  // namespace

void placePicture(ImageControl& image, const PictureBuffer& decoded, Size screen) {
  const PictureRect keep = keptPart(decoded.width(), decoded.height(), screen);
  image.width = keep.width;
  image.height = keep.height;
  // Only the part the show uses is kept: every later read and draw of the picture stays
  // inside it or lands off the screen. A picture of the last one's size reuses its memory.
  image.picture.setSize(image.width, image.height);
  for (int y = 0; y < image.height; ++y)
    std::memcpy(image.picture.row(y), decoded.row(keep.y + y) + keep.x, sizeof(uint32_t) * image.width);
}

void TForm1::veltraShow() {
  FieldState& s = state;
  s.revealPhase = true;
  s.restartCount = 0;
  s.hidePhase = false;
  s.trueColorPhase = false;
  pictureSearch.restart(s);
  // A load still running after the wait is taken up by the set-up's ticks.
  finishSlideLoad(PictureSearch::kStartWaitMs);
  dopTimer.setEnabled(true);
}

bool TForm1::finishSlideLoad(int waitMs) {
  FieldState& s = state;
  const Size screen = host().window.screenSize();
  {
    // Only the part kept on the screen is decoded.
    PictureBuffer decoded;
    switch (pictureSearch.resume(s, screen, waitMs, decoded)) {
      case PictureSearch::Result::Pending:
        return false;
      case PictureSearch::Result::NoPictureAtAll:
        host().window.terminate();
        return false;
      case PictureSearch::Result::Found:
        s.pictureShown = true;
        placePicture(s.image1, decoded, screen);
        break;
      case PictureSearch::Result::NothingLoads:
        break;  // after a picture was shown: the current one goes round again
    }
  }
  s.backBuffer = std::make_unique<Bitmap>(s.image1.width, s.image1.height);
  Canvas& buffer = s.backBuffer->canvas();
  buffer.penColor = buffer.brushColor = s.windowColor;
  buffer.rectangle(0, 0, s.image1.width, s.image1.height);
  return true;
}

void TForm1::slideShowSetup() {
  // The picture is still loading: this timer looks again on its next tick.
  if (pictureSearch.active() && !finishSlideLoad(PictureSearch::kPollWaitMs)) return;
  FieldState& s = state;
  ImageControl& image = s.image1;
  Bitmap& buffer = *s.backBuffer;
  Canvas& bc = buffer.canvas();
  const Size screen = host().window.screenSize();
  bc.font = s.fieldFont;
  int fieldW, fieldH;
  if (s.solidMode) {
    buffer.setHeight(screen.height);
    buffer.setWidth(screen.width);
    applyFontHeight(s, bc, screen.width);
    s.drawLeft = s.drawTop = 0;
    s.imageLeft = (screen.width - image.width) / 2;
    s.imageTop = (screen.height - image.height) / 2;
    fieldW = screen.width, fieldH = screen.height;
  } else {
    applyFontHeight(s, bc, image.width);
    s.drawLeft = (screen.width - image.width) / 2;
    s.drawTop = (screen.height - image.height) / 2;
    s.imageLeft = s.imageTop = 0;
    fieldW = image.width, fieldH = image.height;
  }
  const char widest = static_cast<char>(s.widestGlyph);
  s.glyphWidth = bc.textWidth({&widest, 1});
  const FieldGeometry g =
      fieldGeometry(fieldW, fieldH, s.fontHeight, s.glyphWidth, s.intensity, s.lengthFactor);
  // A picture narrower than one row pitch still gets a column, or no column would ever
  // restart and the reveal would never end.
  s.columnCount = std::min<int>(std::max<int>(g.columnCount, s.solidMode ? 0 : 1), kMaxColumns);
  // Column lengths (random(maxLength) + speed) must fit the glyph slots 0..6000.
  s.maxLength = static_cast<uint16_t>(std::min<int>(g.maxLength, kGlyphSlots - s.speed));
  s.rowCount = g.rowCount;
  s.slotCount = g.slotCount;
  s.mosaicSize = static_cast<uint8_t>(s.glyphWidth + 1);
  layColumns(s);
  image.left = (screen.width - image.width) / 2;
  image.top = (screen.height - image.height) / 2;
  bc.brushColor = bc.penColor = s.windowColor;
  bc.rectangle(0, 0, windowSurface().width(), windowSurface().height());
  dopTimer.setEnabled(false);
  ShowTimer.setEnabled(true);
}

}  // namespace veltra
