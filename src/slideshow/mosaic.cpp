// After the reveal: the picture resolves from a shrinking block mosaic, is held, and pours
// down off the screen before the next slide.
#include <vector>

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
    drawMosaic(bc, image, mosaicSize, image.left, image.top);
    window_.invalidate();
    placeBuffer({image.left, image.top, image.width, image.height});
    return;
  }
  drawMosaic(bc, image, mosaicSize, 0, 0);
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
  if (screen.height > image.height) {
    // The row that just left the rectangle pours down the screen below it.
    const int bottom = image.top + image.height, clientHeight = surface_.height();
    for (int i = 0; i < image.width; ++i) {
      wc.penColor = pictureSample(image.picture, i, image.height - offset);
      wc.moveTo(image.left + i, bottom);
      wc.lineTo(image.left + i, clientHeight);
    }
  }
  showPictureArea(screen.height > image.height);
  if (screen.height < 2 * image.top + offset) {
    scrollOffset = 0;
    return true;
  }
  return false;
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
