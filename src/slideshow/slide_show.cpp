// Slide loading and placement, and the slide-show set-up of the glyph field.
#include "slideshow/slide_show.h"

#include <algorithm>
#include <cstring>

#include "rain/field_math.h"
#include "slideshow/picture_decode.h"
#include "slideshow/slide_common.h"

namespace veltra {

namespace {

// The font height rule over a field of width W, applied to the back buffer's font.
void applyFontHeight(GlyphField& s, bool autoFontSize, Canvas& buffer, int fieldWidth, double scale) {
  s.fontHeight = fieldFontHeight(autoFontSize, buffer.font.height, fieldWidth, scale);
  buffer.font.height = s.fontHeight;
}

void layColumns(GlyphField& s, Random& random, int speed, std::array<bool, kMaxColumns + 1>& revealDone,
                std::array<bool, kMaxColumns + 1>& hideDone) {
  for (int i = 1; i <= s.columnCount; ++i) {
    s.columnLength[i] = static_cast<uint16_t>(random.next(s.maxLength) + speed);
    s.columnX[i] = static_cast<uint16_t>(s.glyphWidth * random.next(s.slotCount));
    s.headY[i] = -random.next(s.rowCount + s.columnLength[i]) * s.fontHeight;
    revealDone[i] = false;
    hideDone[i] = false;
  }
  for (int i = 1; i <= s.columnCount; ++i) {
    uint8_t* symbols = s.columnSymbols[i];
    for (int k = 0; k <= s.columnLength[i]; ++k) symbols[k] = static_cast<uint8_t>(random.next(256));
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

void SlideShow::start() {
  revealPhase = true;
  restartCount = 0;
  hidePhase = false;
  trueColorPhase = false;
  step_ = Step::SetUp;
  nothingToShow_ = false;
  pictureSearch.restart(run_.settings.picturesBox, cursor_.pictureIndex);
  // A load still running after the wait is taken up by the set-up's ticks.
  finishLoad(PictureSearch::kStartWaitMs);
}

bool SlideShow::finishLoad(int waitMs) {
  PictureCursor& s = cursor_;
  const Size screen = window_.screenSize();
  {
    // Only the part kept on the screen is decoded.
    PictureBuffer decoded;
    switch (pictureSearch.resume(run_.settings.picturesBox, s.pictureIndex, s.pictureShown, screen,
                                 run_.settings.extensions.pictureSize(), waitMs, decoded)) {
      case PictureSearch::Result::Pending:
        return false;
      case PictureSearch::Result::NoPictureAtAll:
        window_.terminate();
        // Still here: the host keeps the screen (see stalled()).
        nothingToShow_ = true;
        return false;
      case PictureSearch::Result::Found:
        s.pictureShown = true;
        placePicture(s.image1, decoded, screen);
        break;
      case PictureSearch::Result::NothingLoads:
        break;  // after a picture was shown: the current one goes round again
    }
  }
  // The buffer is not filled here: it lies on the screen, where the old picture's place may
  // still be shown meanwhile, and the set-up clears it before the first frame anyway.
  backBuffer = std::make_unique<Bitmap>();
  placeBuffer({(screen.width - s.image1.width) / 2, (screen.height - s.image1.height) / 2, s.image1.width,
               s.image1.height});
  Canvas& buffer = backBuffer->canvas();
  buffer.penColor = buffer.brushColor = run_.windowColor;
  return true;
}

std::optional<int> SlideShow::setup() {
  if (nothingToShow_) return std::nullopt;
  // The picture is still loading: the caller looks again later.
  if (pictureSearch.active() && !finishLoad(PictureSearch::kPollWaitMs)) return std::nullopt;
  GlyphField& s = field_;
  const Settings& set = run_.settings;
  ImageControl& image = cursor_.image1;
  Canvas& bc = backBuffer->canvas();
  const Size screen = window_.screenSize();
  bc.font = set.font;
  bc.setGlyphSet(run_.glyphs);
  int fieldW, fieldH;
  if (set.solidMode) {
    placeBuffer({0, 0, screen.width, screen.height});
    applyFontHeight(s, set.autoFontSize, bc, screen.width, run_.scale);
    drawLeft = drawTop = 0;
    imageLeft = (screen.width - image.width) / 2;
    imageTop = (screen.height - image.height) / 2;
    fieldW = screen.width, fieldH = screen.height;
  } else {
    applyFontHeight(s, set.autoFontSize, bc, image.width, run_.scale);
    drawLeft = (screen.width - image.width) / 2;
    drawTop = (screen.height - image.height) / 2;
    placeBuffer({drawLeft, drawTop, image.width, image.height});
    imageLeft = imageTop = 0;
    fieldW = image.width, fieldH = image.height;
  }
  s.glyphWidth = bc.glyphWidth(run_.widestGlyph);
  const FieldGeometry g =
      fieldGeometry(fieldW, fieldH, s.fontHeight, s.glyphWidth, set.intensity, set.lengthFactor);
  // A picture narrower than one row pitch still gets a column, or no column would ever
  // restart and the reveal would never end.
  s.columnCount = std::min<int>(std::max<int>(g.columnCount, set.solidMode ? 0 : 1), kMaxColumns);
  // Column lengths (random(maxLength) + speed) must fit the glyph slots 0..6000.
  s.maxLength = static_cast<uint16_t>(std::min<int>(g.maxLength, kGlyphSlots - set.speed));
  s.rowCount = g.rowCount;
  s.slotCount = g.slotCount;
  mosaicSize = static_cast<uint8_t>(s.glyphWidth + 1);
  layColumns(s, random_, set.speed, revealDone, hideDone);
  image.left = (screen.width - image.width) / 2;
  image.top = (screen.height - image.height) / 2;
  bc.brushColor = bc.penColor = run_.windowColor;
  bc.rectangle(0, 0, surface_.width(), surface_.height());
  raster.forget();
  showWhole_ = true;
  step_ = Step::Reveal;
  return kRevealFrameMs;
}

NextFrame SlideShow::frame() {
  switch (step_) {
    case Step::SetUp:
      // The next slide's picture: laid out once it has loaded, looked for again a tick later.
      if (const std::optional<int> first = setup()) return NextFrame::after(*first);
      return NextFrame::after(1);
    case Step::Reveal:
      if (!ShowTimerTimer()) return NextFrame::after(kRevealFrameMs);
      step_ = Step::Mosaic;
      return NextFrame::after(kMosaicFrameMs);
    case Step::Mosaic:
    case Step::MosaicWait:
      return digitTimerTimer();
    case Step::Hold:
    case Step::Scroll:
      return changeTimerTimer();
    case Step::Message:
      return endTimerTimer();
  }
  return NextFrame::done();
}

NextFrame SlideShow::nextSlide() {
  start();
  return NextFrame::after(1);
}

void SlideShow::placeBuffer(Rect area) {
  // A picture placed for a larger screen (kept after a resize when no other one loads) is
  // cut at the screen's top-left instead of reaching past it.
  area.x = std::max(area.x, 0);
  area.y = std::max(area.y, 0);
  backBuffer->viewOf(surface_, area);
}

}  // namespace veltra
