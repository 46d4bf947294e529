// After the reveal: the picture resolves from a shrinking block mosaic, is held, and pours
// down off the screen before the next slide.
#include "slideshow/slide_common.h"
#include "slideshow/slide_show.h"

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

SlideShow::MosaicStep SlideShow::mosaicFrame() {
  FieldState& s = s_;
  ImageControl& image = s.image1;
  Canvas& bc = backBuffer->canvas();
  Canvas& wc = surface_.canvas();
  if (mosaicSize < 4) {
    // The window keeps the finest mosaic meanwhile (drawn and shown on the last tick).
    window_.sleep(image.width);
    wc.draw(image.left, image.top, image.picture);
    if (s.solidMode) {
      // Blocks of the solid variant's first tick may reach past the picture's edges.
      const Size screen = window_.screenSize();
      wc.penColor = wc.brushColor = s.windowColor;
      wc.rectangle(image.left + image.width, image.top, screen.width, screen.height);
      wc.rectangle(image.left, image.top + image.height, screen.width, screen.height);
    }
    window_.invalidate();
    ++s.pictureIndex;
    if (s.picturesBox.entryOrMarker(s.pictureIndex) == kPicturesMarker) {
      s.pictureIndex = 0;
      return MosaicStep::LastPicture;
    }
    return MosaicStep::NextPicture;
  }
  const bool firstTick = mosaicSize == static_cast<uint8_t>(s.glyphWidth + 1);
  --mosaicSize;
  if (firstTick) {
    if (!s.solidMode) return MosaicStep::Running;
    // Solid: clear the rain around the picture, draw the mosaic at the picture's place on the
    // screen, then shrink the buffer to the picture.
    Bitmap& buffer = *backBuffer;
    bc.penColor = bc.brushColor = s.windowColor;
    bc.rectangle(0, 0, buffer.width(), buffer.height());
    drawMosaic(bc, image, mosaicSize, image.left, image.top);
    wc.draw(0, 0, buffer);
    window_.invalidate();
    buffer.setHeight(image.height);
    buffer.setWidth(image.width);
    return MosaicStep::Running;
  }
  drawMosaic(bc, image, mosaicSize, 0, 0);
  wc.draw(image.left, image.top, *backBuffer);
  window_.invalidate();
  return MosaicStep::Running;
}

void SlideShow::holdScroll() {
  Canvas& bc = backBuffer->canvas();
  bc.brushColor = bc.penColor = s_.windowColor;
}

bool SlideShow::scrollFrame() {
  const ImageControl& image = s_.image1;
  Canvas& bc = backBuffer->canvas();
  ++scrollOffset;
  const int offset = scrollOffset;
  bc.moveTo(0, offset - 1);
  bc.lineTo(image.width, offset - 1);
  bc.draw(0, offset, image.picture);
  Canvas& wc = surface_.canvas();
  wc.draw(image.left, image.top, *backBuffer);
  const Size screen = window_.screenSize();
  if (screen.height > image.height) {
    // The row that just left the rectangle pours down the screen below it.
    const int bottom = image.top + image.height, clientHeight = surface_.height();
    for (int i = 0; i < image.width; ++i) {
      wc.penColor = pictureSample(image.picture, i, image.height - offset);
      wc.moveTo(image.left + i, bottom);
      wc.lineTo(image.left + i, clientHeight);
    }
  }
  window_.invalidate();
  if (screen.height < 2 * image.top + offset) {
    scrollOffset = 0;
    return true;
  }
  return false;
}

}  // namespace veltra
