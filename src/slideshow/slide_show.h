#pragma once
#include <array>
#include <cstdint>
#include <memory>
#include <vector>

#include "effect/effect.h"
#include "effect/effect_stage.h"
#include "rain/glyph_field.h"
#include "rain/random.h"
#include "slideshow/end_message.h"
#include "slideshow/picture_search.h"
#include "slideshow/reveal_raster.h"
#include "slideshow/slide_common.h"

namespace veltra {

// The slide show: for each picture of the list the reveal (glyph columns take their colours
// from the picture in four stages), the mosaic that resolves it, the hold and the scroll-out;
// after the list's last picture the end message, and then it is done. Every wait is a frame
// asked for later, never a pause of the loop.
class SlideShow : public Effect {
 public:
  explicit SlideShow(const EffectStage& stage)
      : message(stage.surface, stage.window),
        run_(stage.run),
        surface_(stage.surface),
        random_(stage.random),
        window_(stage.window) {}

  // A new slide: the stage flags, and the search for the next picture from the list's
  // current entry (a load still running after a short wait is taken up by setup()).
  void start() override;
  // Lays out the glyph field over the picture (or the screen, solid); nothing while the
  // picture is still loading.
  std::optional<int> setup() override;
  NextFrame frame() override;
  // The show starts afresh at a new size: no buffer of the earlier field, no message begun.
  void resize() override {
    dropBuffer();
    message.reset();
    messageStep_ = MessageStep::LastPicture;
  }

  // --- The steps of a slide, by the names of the timers that ran them.
  // One frame of the reveal; true once its last stage is over.
  bool ShowTimerTimer();
  // One step of the mosaic, then the wait and the picture itself.
  NextFrame digitTimerTimer();
  // The hold, then one row of the scroll-out per frame; then the next slide.
  NextFrame changeTimerTimer();
  // The end message after the list's last picture, with its pauses.
  NextFrame endTimerTimer();

  // The rest of the start once the next picture is found (or none loads): Image1 and the
  // back buffer. False while the load is still running after waitMs.
  bool finishLoad(int waitMs);
  // The list has no picture that can be shown, and the host keeps the screen as it stands
  // instead of ending the program (it draws into a window or a connection handed over):
  // the show stays still until the host ends the run.
  bool stalled() const override { return nothingToShow_; }
  void dropBuffer() { backBuffer = std::make_unique<Bitmap>(); }

  // The reveal's colours for a glyph at picture point (xp, yp): the tint of the font colour
  // at the picture's brightness, and the fade from the font colour to the picture's own.
  Color pictureColor(int xp, int yp) const;
  Color revealColor(int xp, int yp) const;

  // What a step of the show is doing.
  enum class Step { SetUp, Reveal, Mosaic, MosaicWait, Hold, Scroll, Message };
  Step step() const { return step_; }
  // Where the end message stands between its frames: on the list's last picture, at the end
  // of a pause, typing, before a blank, or on the closing line.
  enum class MessageStep { LastPicture, PauseOver, Typing, BlankWaited, ClosingLine };
  MessageStep messageStep() const { return messageStep_; }
  // The glyph columns as the last set-up or frame left them.
  GlyphField& field() { return field_; }
  // The picture shown and where the list stands.
  PictureCursor& cursor() { return cursor_; }
  const PictureCursor& cursor() const { return cursor_; }

  // Finds and loads the next picture off the UI thread.
  PictureSearch pictureSearch;
  // Draws the reveal's cells into the field and tells the window what changed.
  RevealRaster raster;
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

  // The message typed after the list's last picture.
  EndMessage message;

  static constexpr int kRevealFrameMs = 50;
  static constexpr int kMosaicFrameMs = 100;
  static constexpr int kScrollFrameMs = 1;
  static constexpr int kMessageFrameMs = 100;
  static constexpr int kHoldMs = 5000;          // the picture, and the list's last one, stand this long
  static constexpr int kMessagePauseMs = 4000;  // after each sentence, and the closing line
  static constexpr int kBlankWaitMs = 100;      // before each blank of the message

 private:
  enum class PictureEnd { NextPicture, LastPicture };
  // One mosaic a pixel finer than the last (none on the normal variant's first tick).
  void mosaicFrame();
  PictureEnd mosaicFinish();
  void holdScroll();
  bool scrollFrame();
  // The buffer becomes the part `area` of the window surface.
  void placeBuffer(Rect area);
  void pourRow(Canvas& wc, int source);
  // The window shows what changed in the picture's rectangle (and below it).
  void showPictureArea(bool withBelow);
  // The next slide from the list's current entry; its set-up a tick later.
  NextFrame nextSlide();

  const RunSettings& run_;
  Bitmap& surface_;
  Random& random_;
  WindowServices& window_;
  GlyphField field_;
  PictureCursor cursor_;
  Step step_ = Step::SetUp;
  MessageStep messageStep_ = MessageStep::LastPicture;
  bool nothingToShow_ = false;
  bool showWhole_ = false;   // the set-up cleared the field: the next frame shows all of it
  std::vector<Pixel> line_;  // one row of the scroll-out's pour
};

}  // namespace veltra
