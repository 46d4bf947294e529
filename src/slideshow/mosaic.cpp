// After the reveal: the picture resolves from a shrinking block mosaic, is held, and pours
// down off the screen before the next slide.
#include <algorithm>
#include <cstring>
#include <vector>

#include "slideshow/slide_show.h"

namespace veltra {

namespace {

// Blocks of size m over the picture, each the colour of its own top-left pixel, moved by
// (dx, dy). Both grid bounds are included, so the last blocks reach past the picture's
// edges; their samples lie outside it and are black. Drawn a row of blocks at a time: one row
// of pixels made from the blocks' colours and copied to each of the m rows, each pixel written
// once; the target's pen and brush end in the last block's colour, as drawing the blocks one by
// one leaves them.
void drawMosaic(Bitmap& target, const ImageControl& image, int m, int dx, int dy) {
  const int cols = image.width / m + 1, rows = image.height / m + 1;
  const int x0 = std::max(dx, 0), x1 = std::min(dx + cols * m, target.width());
  std::vector<Pixel> line(static_cast<size_t>(std::max(x1 - x0, 0)));
  for (int j = 0; j < rows && x0 < x1; ++j) {
    const int y0 = std::max(dy + j * m, 0), y1 = std::min(dy + j * m + m, target.height());
    if (y0 >= y1) continue;
    for (int i = 0; i < cols; ++i) {
      const int bx0 = std::max(dx + i * m, x0), bx1 = std::min(dx + i * m + m, x1);
      if (bx0 < bx1)
        fillPixels(line.data() + (bx0 - x0), bx1 - bx0, toNative(pictureSample(image.picture, m * i, m * j)));
    }
    for (int y = y0; y < y1; ++y) std::memcpy(target.row(y) + x0, line.data(), sizeof(Pixel) * line.size());
  }
  Canvas& canvas = target.canvas();
  canvas.penColor = canvas.brushColor = pictureSample(image.picture, m * (cols - 1), m * (rows - 1));
}

}  // namespace

NextFrame SlideShow::digitTimerTimer() {
  if (step_ == Step::MosaicWait) {
    if (mosaicFinish() == PictureEnd::LastPicture) {
      step_ = Step::Message;
      messageStep_ = MessageStep::LastPicture;
      return NextFrame::after(kMessageFrameMs);
    }
    step_ = Step::Hold;
    return NextFrame::after(kScrollFrameMs);
  }
  // Past the finest mosaic, the window keeps it a millisecond per pixel of the picture's
  // width before the picture itself is drawn: a wait the loop keeps, not a pause of it.
  if (mosaicSize < 4) {
    step_ = Step::MosaicWait;
    return NextFrame::after(cursor_.image1.width);
  }
  mosaicFrame();
  return NextFrame::after(kMosaicFrameMs);
}

void SlideShow::mosaicFrame() {
  const Settings& s = run_.settings;
  ImageControl& image = cursor_.image1;
  Canvas& bc = backBuffer->canvas();
  const bool firstTick = mosaicSize == static_cast<uint8_t>(field_.glyphWidth + 1);
  --mosaicSize;
  if (firstTick) {
    if (!s.solidMode) return;
    // Solid: clear the rain around the picture, draw the mosaic at the picture's place on the
    // screen, then shrink the buffer to the picture.
    bc.penColor = bc.brushColor = run_.windowColor;
    bc.rectangle(0, 0, backBuffer->width(), backBuffer->height());
    drawMosaic(*backBuffer, image, mosaicSize, image.left, image.top);
    window_.invalidate();
    placeBuffer({image.left, image.top, image.width, image.height});
    return;
  }
  drawMosaic(*backBuffer, image, mosaicSize, 0, 0);
  showPictureArea(false);
}

// After the wait on the finest mosaic: the picture itself, and the list moves on.
SlideShow::PictureEnd SlideShow::mosaicFinish() {
  const ImageControl& image = cursor_.image1;
  Canvas& wc = surface_.canvas();
  wc.draw(image.left, image.top, image.picture);
  if (run_.settings.solidMode) {
    // Blocks of the solid variant's first tick may reach past the picture's edges.
    const Size screen = window_.screenSize();
    wc.penColor = wc.brushColor = run_.windowColor;
    wc.rectangle(image.left + image.width, image.top, screen.width, screen.height);
    wc.rectangle(image.left, image.top + image.height, screen.width, screen.height);
    window_.invalidateRects(
        {clippedTo({image.left, image.top, screen.width - image.left, screen.height - image.top},
                   {surface_.width(), surface_.height()})});
  } else {
    showPictureArea(false);
  }
  ++cursor_.pictureIndex;
  if (run_.settings.picturesBox.entryOrMarker(cursor_.pictureIndex) == kPicturesMarker) {
    cursor_.pictureIndex = 0;
    return PictureEnd::LastPicture;
  }
  return PictureEnd::NextPicture;
}

NextFrame SlideShow::changeTimerTimer() {
  if (step_ == Step::Hold) {
    // The picture stands whole, then the scroll-out begins a tick after the hold.
    holdScroll();
    step_ = Step::Scroll;
    return NextFrame::after(kHoldMs + kScrollFrameMs);
  }
  if (!scrollFrame()) return NextFrame::after(kScrollFrameMs);
  return nextSlide();
}

void SlideShow::holdScroll() {
  Canvas& bc = backBuffer->canvas();
  bc.brushColor = bc.penColor = run_.windowColor;
}

bool SlideShow::scrollFrame() {
  const ImageControl& image = cursor_.image1;
  Canvas& bc = backBuffer->canvas();
  ++scrollOffset;
  const int offset = scrollOffset;
  bc.moveTo(0, offset - 1);
  bc.lineTo(image.width, offset - 1);
  bc.draw(0, offset, image.picture);
  Canvas& wc = surface_.canvas();
  const Size screen = window_.screenSize();
  if (screen.height > image.height) pourRow(wc, image.height - offset);
  showPictureArea(screen.height > image.height);
  if (screen.height < 2 * image.top + offset) {
    scrollOffset = 0;
    return true;
  }
  return false;
}

// The picture's row `source` pours down the screen below the picture's rectangle: each of its
// pixels a vertical line from the rectangle's bottom to the window's, end excluded. Made as
// one row of pixels copied to every row the lines cover, each pixel written once; the pen
// ends as the last line leaves it.
void SlideShow::pourRow(Canvas& wc, int source) {
  const ImageControl& image = cursor_.image1;
  const int bottom = image.top + image.height, clientHeight = surface_.height();
  // A line drawn upwards (a window lower than the rectangle's bottom) leaves out its end too.
  const int y0 = std::max(clientHeight >= bottom ? bottom : clientHeight + 1, 0);
  const int y1 = std::min(clientHeight >= bottom ? clientHeight : bottom + 1, surface_.height());
  const int x0 = std::max(image.left, 0), x1 = std::min(image.left + image.width, surface_.width());
  if (x0 < x1 && y0 < y1) {
    line_.resize(static_cast<size_t>(x1 - x0));
    for (int x = x0; x < x1; ++x)
      line_[x - x0] = toNative(pictureSample(image.picture, x - image.left, source));
    for (int y = y0; y < y1; ++y)
      std::memcpy(surface_.row(y) + x0, line_.data(), sizeof(Pixel) * line_.size());
  }
  if (image.width > 0) {
    wc.penColor = pictureSample(image.picture, image.width - 1, source);
    wc.moveTo(image.left + image.width - 1, clientHeight);
  }
}

void SlideShow::showPictureArea(bool withBelow) {
  const ImageControl& image = cursor_.image1;
  const Size surface{surface_.width(), surface_.height()};
  std::vector<Rect> rects{clippedTo({image.left, image.top, image.width, image.height}, surface)};
  if (withBelow) {
    const int bottom = image.top + image.height;
    rects.push_back(clippedTo({image.left, bottom, image.width, surface.height - bottom}, surface));
  }
  std::erase_if(rects, [](const Rect& r) { return r.empty(); });
  window_.invalidateRects(rects);
}

}  // namespace veltra
