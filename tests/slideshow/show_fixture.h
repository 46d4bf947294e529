#pragma once
// A slide show on the virtual clock: settings written as a user would, pictures made here.
#include <string>
#include <vector>

#include "picture_fixtures.h"
#include "slideshow/slide_show.h"
#include "test_support.h"

namespace veltra::test {

struct ShowSettings {
  bool solid = false;
  int density = 3, length = 1, speed = 1;
  std::string font = "Fixedsys";
  int fontSize = 13;  // 0: automatic size
  Color head = rgb(255, 255, 255);
  Color font_ = rgb(0, 128, 0);
  Color back = rgb(0, 0, 0);
};

class ShowFixture : public FormFixture {
 public:
  // The settings the show runs with; its glyph field and picture cursor.
  Settings& settings() { return form->run.settings; }
  GlyphField& field() { return show().field(); }
  PictureCursor& cursor() { return show().cursor(); }
  SlideShow& show() { return *form->session.effect<SlideShow>(); }
  SaverSession& session() { return form->session; }
  Bitmap& screen() { return form->windowSurface(); }
  // The show is at this step (and running its frames).
  bool at(SlideShow::Step step) {
    return session().phase() == SaverSession::Phase::Running && show().step() == step;
  }

  // A picture file in the program folder; returns its full path.
  std::string bmp(const std::string& name, int width, int height, const PixelFn& fn);
  std::string file(const std::string& name, const std::string& content);

  // The settings file for a slide show of these entries, then the saver's start.
  void writeShowSettings(const std::vector<std::string>& pictures, const ShowSettings& settings = {});
  void startShow(const std::vector<std::string>& pictures, const ShowSettings& settings = {});

  // Runs ticks until done() holds; ends the test as failed when limitMs of virtual time pass first.
  void runUntil(const std::function<bool()>& done, int64_t limitMs = 600000);
  // The reveal is on (the set-up has run).
  void runToReveal() {
    runUntil([&] { return at(SlideShow::Step::Reveal); });
  }
  void runToMosaic() {
    runUntil([&] { return at(SlideShow::Step::Mosaic); });
  }
};

// The colour of a picture pixel that encodes its own position (x, y < 4096), so any pixel
// shown tells where in the picture it came from.
Color positionColor(int x, int y);

}  // namespace veltra::test
