// After the reveal: the picture resolves from a shrinking block mosaic, is held, and pours
// down off the screen before the next slide.
#include "app/form.h"
#include "slideshow/slide_common.h"

namespace veltra {

namespace {

// Blocks of size m over the picture, each the colour of its own top-left pixel, moved by
// (dx, dy). Both grid bounds are included, so the last blocks reach past the picture's
// edges; their samples lie outside it and are black.
void drawMosaic(Canvas& target, const ImageControl& image, int m, int dx, int dy) {
  for (int j = 0; j <= image.height / m; ++j) {
    for (int i = 0; i <= image.width / m; ++i) {
      const int x = m * i, y = m * j;
      target.penColor = target.brushColor = pictureSample(image.picture, x, y);
      target.rectangle(x + dx, y + dy, x + dx + m, y + dy + m);
    }
  }
}

}  // namespace

void TForm1::digitTimerTimer() {
  FieldState& s = state;
  ImageControl& image = s.image1;
  Canvas& bc = s.backBuffer->canvas();
  if (s.mosaicSize < 4) {
    // The window keeps the finest mosaic meanwhile (drawn and shown on the last tick).
    host().window.sleep(image.width);
    canvas().draw(image.left, image.top, image.picture);
    if (s.solidMode) {
      // Blocks of the solid variant's first tick may reach past the picture's edges.
      const Size screen = host().window.screenSize();
      canvas().penColor = canvas().brushColor = s.windowColor;
      canvas().rectangle(image.left + image.width, image.top, screen.width, screen.height);
      canvas().rectangle(image.left, image.top + image.height, screen.width, screen.height);
    }
    host().window.invalidate();
    digitTimer.setEnabled(false);
    ++s.pictureIndex;
    if (s.picturesBox.entryOrMarker(s.pictureIndex) == kPicturesMarker) {
      s.pictureIndex = 0;
      endTimer.setEnabled(true);
    } else {
      changeTimer.setEnabled(true);
    }
    return;
  }
  const bool firstTick = s.mosaicSize == static_cast<uint8_t>(s.glyphWidth + 1);
  --s.mosaicSize;
  if (firstTick) {
    if (!s.solidMode) return;
    // Solid: clear the rain around the picture, draw the mosaic at the picture's place on the
    // screen, then shrink the buffer to the picture.
    Bitmap& buffer = *s.backBuffer;
    bc.penColor = bc.brushColor = s.windowColor;
    bc.rectangle(0, 0, buffer.width(), buffer.height());
    drawMosaic(bc, image, s.mosaicSize, image.left, image.top);
    canvas().draw(0, 0, buffer);
    host().window.invalidate();
    buffer.setHeight(image.height);
    buffer.setWidth(image.width);
    return;
  }
  drawMosaic(bc, image, s.mosaicSize, 0, 0);
  canvas().draw(image.left, image.top, *s.backBuffer);
  host().window.invalidate();
}

void TForm1::changeTimerTimer() {
  FieldState& s = state;
  ImageControl& image = s.image1;
  Canvas& bc = s.backBuffer->canvas();
  if (!s.scrollPhase) {
    // Hold: the phase timer comes back after 5 s and starts the scroll.
    s.scrollPhase = true;
    bc.brushColor = bc.penColor = s.windowColor;
    dopTimer.setInterval(5000);
    dopTimer.setEnabled(true);
    changeTimer.setEnabled(false);
    return;
  }
  ++s.scrollOffset;
  const int offset = s.scrollOffset;
  bc.moveTo(0, offset - 1);
  bc.lineTo(image.width, offset - 1);
  bc.draw(0, offset, image.picture);
  canvas().draw(image.left, image.top, *s.backBuffer);
  const Size screen = host().window.screenSize();
  if (screen.height > image.height) {
    // The row that just left the rectangle pours down the screen below it.
    Canvas& wc = canvas();
    const int bottom = image.top + image.height, clientHeight = windowSurface().height();
    for (int i = 0; i < image.width; ++i) {
      wc.penColor = pictureSample(image.picture, i, image.height - offset);
      wc.moveTo(image.left + i, bottom);
      wc.lineTo(image.left + i, clientHeight);
    }
  }
  host().window.invalidate();
  if (screen.height < 2 * image.top + offset) {
    s.scrollPhase = false;
    s.scrollOffset = 0;
    changeTimer.setEnabled(false);
    veltraShow();
  }
}

}  // namespace veltra
