#pragma once
#include <array>
#include <cstdint>
#include <memory>

#include "rain/effect_stage.h"
#include "slideshow/changed_cells.h"
#include "slideshow/picture_search.h"

namespace veltra {

// The slide show of one picture: the reveal (glyph columns take their colours from the
// picture in four stages), the mosaic that resolves it, the hold and the scroll-out, on its
// stage (the picture list is the state's). Each step says when its part is over; who times
// the steps and what comes next is not its concern.
class SlideShow {
 public:
  explicit SlideShow(const EffectStage& stage)
      : s_(stage.state), surface_(stage.surface), window_(stage.window) {}

  // A new slide: the stage flags, and the search for the next picture from the list's
  // current entry (a load still running after a short wait is taken up by setup()).
  void start();
  // The rest of the start once the next picture is found (or none loads): Image1 and the
  // back buffer. False while the load is still running after waitMs.
  bool finishLoad(int waitMs);
  // Lays out the glyph field over the picture (or the screen, solid). False while the
  // picture is still loading: call again later.
  bool setup();
  // One frame of the reveal; true once its last stage is over.
  bool revealFrame();
  enum class MosaicStep { Running, NextPicture, LastPicture };
  // One step of the mosaic; past the finest one the picture stands whole and the list moves on.
  MosaicStep mosaicFrame();
  // The hold before the scroll-out begins.
  void holdScroll();
  // One row of the scroll-out; true once the picture has left the screen.
  bool scrollFrame();
  // The show starts afresh (at start-up and for a new screen size): no buffer of an earlier field.
  void dropBuffer() { backBuffer = std::make_unique<Bitmap>(); }

  // The reveal's colours for a glyph at picture point (xp, yp): the tint of the font colour
  // at the picture's brightness, and the fade from the font colour to the picture's own.
  Color pictureColor(int xp, int yp) const;
  Color revealColor(int xp, int yp) const;

  // Finds and loads the next picture off the UI thread.
  PictureSearch pictureSearch;
  // The field's place on the window surface, as a view of it: what the show draws there is
  // on the screen's pixels already, so a frame is shown without a copy. Empty until a picture
  // is placed; never null, so a set-up without a picture draws nowhere.
  std::unique_ptr<Bitmap> backBuffer = std::make_unique<Bitmap>();

  // --- Stages of the reveal, counted in column restarts.
  bool revealPhase = false;
  bool trueColorPhase = false;
  bool hidePhase = false;
  int32_t restartCount = 0;
  std::array<bool, kMaxColumns + 1> revealDone{};
  std::array<bool, kMaxColumns + 1> hideDone{};

  // --- Where the field and the picture lie on the screen.
  int32_t drawLeft = 0, drawTop = 0;
  int32_t imageLeft = 0, imageTop = 0;

  uint8_t mosaicSize = 0;
  uint16_t scrollOffset = 0;

 private:
  // The buffer becomes the part `area` of the window surface.
  void placeBuffer(Rect area);
  // The window shows what changed in the picture's rectangle (and below it).
  void showPictureArea(bool withBelow);

  FieldState& s_;
  Bitmap& surface_;
  WindowServices& window_;
  ChangedCells changed_;  // the reveal's cells drawn this frame
  int cellWidth_ = 0;       // the widest cell of the field's font (set-up)
  bool showWhole_ = false;  // the set-up cleared the field: the next frame shows all of it
};

}  // namespace veltra
