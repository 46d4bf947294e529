// The live preview: its frame checked against the drawing rules, replayed from the same
// point of the random sequence, and chosen cells against hand-computed colours.
#include <gtest/gtest.h>

#include <algorithm>
#include <cstdlib>

#include "dialog/builtin_pictures.h"
#include "dialog_fixture.h"

namespace veltra::test {
namespace {

struct Draw {
  int x, y;
  uint8_t code;
  Color color;
};

struct Look {
  bool slideShow = false;
  bool solid = false;
  int density = 0;  // bar positions 0..4
  int length = 0;
  Color head = rgb(255, 255, 255);
  Color font = rgb(0, 128, 0);
  Color back = rgb(0, 0, 0);
  int fontHeight = 13;  // the font dialog's height
  bool autoSize = false;
};

// A form whose dialog controls hold `setup`, without a settings file: the preview reads
// nothing else.
class PreviewTest : public ::testing::Test {
 protected:
  void apply(const Look& setup) {
    drawSamplePhoto(s.image1.picture);
    f.form->canvas().font = Font{"Fixedsys", setup.fontHeight, kBold, 0};
    s.fontDialogFont = f.form->canvas().font;
    s.autoFontSize = setup.autoSize;
    d.firstSymbColorShape.fill = setup.head;
    d.fontColorShape.fill = setup.font;
    d.backColorShape.fill = setup.back;
    if (setup.slideShow) {
      d.veltraShowRadio.setChecked(true);
      d.solid.setChecked(setup.solid);
    } else {
      d.veltraScreenRadio.setChecked(true);
    }
    d.dopIntensivityBar.setPosition(setup.density);
    d.dopXtensivityBar.setPosition(setup.length);
  }

  // The preview font's height and slot pitch, measured as the rules say.
  int height(const Look& setup) const {
    return setup.autoSize ? std::max(f.window.screen.width / 80, 5) : std::abs(setup.fontHeight);
  }
  int slotPitch(int h) {
    Bitmap scratch(1, 1);
    scratch.canvas().font = f.form->canvas().font;
    scratch.canvas().font.height = h;
    const char zero = 0;
    return scratch.canvas().textWidth({&zero, 1});
  }

  // The frame drawn from these glyphs over the background, in order.
  void render(const std::vector<Draw>& draws, const Look& setup, int h) {
    auto out = std::make_unique<Bitmap>(400, 304);
    Canvas& c = out->canvas();
    c.brushColor = setup.back;
    c.fillRect(0, 0, 400, 304);
    c.font = f.form->canvas().font;
    c.font.height = h;
    for (const Draw& g : draws) {
      c.font.color = g.color;
      const char code = static_cast<char>(g.code);
      c.textOut(g.x, g.y, {&code, 1});
    }
    expected_ = std::move(out);
  }

  // The tint rule: the font colour scaled so its reference channel matches the picture's.
  static Color tint(Color font, Color picture) {
    const int cr = redOf(font), cg = greenOf(font), cb = blueOf(font);
    const int ratio = cr > 0   ? redOf(picture) * 100 / cr
                      : cg > 0 ? greenOf(picture) * 100 / cg
                      : cb > 0 ? blueOf(picture) * 100 / cb
                               : 0;
    auto ch = [ratio](int v) { return std::min(v * ratio / 100, 255); };
    return rgb(ch(cr), ch(cg), ch(cb));
  }

  // The slide-show frame replayed from `seed`; checks the state the preview left.
  std::vector<Draw> replaySlideShow(const Look& setup, uint32_t seed) {
    Random r{seed};
    const int h = height(setup), tw = slotPitch(h);
    const int rows = setup.solid ? 300 : 190;
    const int columns = (setup.density + 1) * (400 / h);
    const int maxLength = (setup.length + 1) * (rows / h);
    EXPECT_EQ(s.columnCount, columns);
    EXPECT_EQ(s.maxLength, maxLength);
    std::vector<int> len(columns + 1), x(columns + 1), headY(columns + 1);
    std::vector<std::vector<uint8_t>> sym(columns + 1);
    for (int c = 1; c <= columns; ++c) {
      len[c] = r.next(maxLength);
      x[c] = r.next(400 / tw) * tw;
      headY[c] = r.next(rows / h + len[c]) * h;
    }
    for (int c = 1; c <= columns; ++c)
      for (int k = 0; k <= len[c]; ++k) sym[c].push_back(static_cast<uint8_t>(r.next(256)));
    EXPECT_EQ(s.random.seed, r.seed) << "the frame took other random numbers";
    for (int c = 1; c <= columns; ++c) {
      EXPECT_EQ(s.columnLength[c], len[c]);
      EXPECT_EQ(s.columnX[c], x[c]);
      EXPECT_EQ(s.headY[c], headY[c]);
    }
    auto drawn = [&](int y) { return setup.solid ? (-10 < y && y < 300) : (0 < y && y < 180); };
    auto tinted = [&](int y) { return setup.solid ? (60 <= y && y <= 240) : (0 <= y && y <= 180); };
    const int offset = setup.solid ? 0 : 55;
    std::vector<Draw> draws;
    for (int c = 1; c <= columns; ++c) {
      if (drawn(headY[c])) draws.push_back({x[c], headY[c] + offset, sym[c][0], setup.head});
      for (int j = 1; j <= len[c]; ++j) {
        const int y = headY[c] - h * j;
        if (!drawn(y)) continue;
        const int pictureRow = setup.solid ? y - 55 : y;
        const Color color =
            tinted(y) ? tint(setup.font, s.image1.picture.canvas().pixel(x[c], pictureRow)) : setup.font;
        draws.push_back({x[c], y + offset, sym[c][j], color});
      }
    }
    return draws;
  }

  // The code-emulation frame replayed from `seed`, the wandering glow included.
  std::vector<Draw> replayCodeRain(const Look& setup, uint32_t seed) {
    Random r{seed};
    const int h = height(setup), tw = slotPitch(h);
    const int columns = (setup.density + 1) * (400 / h);
    const int maxLength = (setup.length + 1) * (300 / h);
    const int statics = 300 / (h * (10 / (setup.density + 1)));
    EXPECT_EQ(s.columnCount, columns);
    EXPECT_EQ(s.staticCount, statics);
    std::vector<Draw> staticDraws;
    for (int i = 1; i <= statics; ++i) {
      const uint8_t code = static_cast<uint8_t>(r.next(256));
      const int sx = r.next(400 / tw) * tw;
      const int sy = r.next(300 / h) * h;
      staticDraws.push_back({sx, sy, code, setup.font / 2});
    }
    std::vector<int> len(columns + 1), x(columns + 1), headY(columns + 1);
    std::vector<uint16_t> glow(columns + 1);
    std::vector<std::vector<uint8_t>> sym(columns + 1);
    for (int c = 1; c <= columns; ++c) len[c] = r.next(maxLength) + 6;
    for (int c = 1; c <= columns; ++c) {
      x[c] = r.next(400 / tw) * tw;
      headY[c] = r.next(300 / h + len[c]) * h;
      for (int k = 0; k <= len[c]; ++k) sym[c].push_back(static_cast<uint8_t>(r.next(256)));
      glow[c] = static_cast<uint16_t>(static_cast<uint32_t>(r.next(len[c] - 7)) + 2);
    }
    const int gr = greenOf(setup.font), rr = redOf(setup.font), br = blueOf(setup.font);
    const int dominant = (rr > gr && rr > br)   ? rr
                         : (gr > rr && gr > br) ? gr
                         : (br > rr && br > gr) ? br
                                                : 0;
    const int factor = dominant ? 25500 / dominant : 0;
    auto glowCh = [factor](int v) { return std::min(v * factor / 100, 255); };
    const Color glowColor = rgb(glowCh(rr), glowCh(gr), glowCh(br));
    auto fade = [&](int k) {
      auto step = [k](int from, int to) { return from + k * ((to - from) / 5); };
      return rgb(step(rr, redOf(setup.back)), step(gr, greenOf(setup.back)), step(br, blueOf(setup.back)));
    };
    std::vector<Draw> draws;
    for (int c = 1; c <= columns; ++c) {
      const int n = len[c] - 5;
      if (0 < headY[c] && headY[c] < 300) draws.push_back({x[c], headY[c], sym[c][0], setup.head});
      for (int j = 1; j <= n; ++j) {
        const int y = headY[c] - h * j;
        if (y <= -10 || y >= 300) continue;
        Color color = setup.font;
        if (glow[c] == j) {
          color = glowColor;
          const int roll = r.next(10);
          if (roll < 4 && glow[c] < n) ++glow[c];
          if (roll >= 4 && glow[c] > 1) --glow[c];
        }
        draws.push_back({x[c], y, sym[c][j], color});
      }
      for (int k = 1; k <= 5; ++k) {
        const int y = headY[c] - h * (n + k);
        if (y > -10 && y < 300) draws.push_back({x[c], y, sym[c][n + k], fade(k)});
      }
    }
    EXPECT_EQ(s.random.seed, r.seed) << "the frame took other random numbers";
    for (int c = 1; c <= columns; ++c) {
      EXPECT_EQ(s.columnLength[c], len[c]);
      EXPECT_EQ(s.glowIndex[c], glow[c]);
    }
    draws.insert(draws.end(), staticDraws.begin(), staticDraws.end());
    return draws;
  }

  // Draws the preview from a known point of the sequence; returns the draws the rules ask for.
  std::vector<Draw> drawAndReplay(const Look& setup) {
    apply(setup);
    s.random.seed = 12345u;
    f.form->customization();
    return setup.slideShow ? replaySlideShow(setup, 12345u) : replayCodeRain(setup, 12345u);
  }

  void expectFrame(const std::vector<Draw>& draws, const Look& setup) {
    render(draws, setup, height(setup));
    int differing = 0;
    for (int y = 0; y < 304; ++y)
      for (int x = 0; x < 400; ++x)
        if (d.bkImage.row(y)[x] != expected_->row(y)[x] && differing++ < 5)
          ADD_FAILURE() << "pixel " << x << "," << y << ": " << std::hex << fromNative(d.bkImage.row(y)[x])
                        << " expected " << fromNative(expected_->row(y)[x]);
    EXPECT_EQ(differing, 0);
  }

  Color at(int x, int y) { return fromNative(d.bkImage.row(y)[x]); }

  DialogFixture f;
  DialogControls& d = f.d;
  FieldState& s = f.s;
  std::unique_ptr<Bitmap> expected_;
};

TEST_F(PreviewTest, CodeEmulationFrameFollowsTheRules) {
  for (const Look setup :
       {Look{}, Look{.density = 4, .length = 2, .font = rgb(200, 100, 50), .back = rgb(10, 20, 200)},
        Look{.density = 2, .length = 4, .head = rgb(255, 0, 0), .fontHeight = -9}}) {
    SCOPED_TRACE("density " + std::to_string(setup.density) + " height " + std::to_string(setup.fontHeight));
    expectFrame(drawAndReplay(setup), setup);
  }
}

TEST_F(PreviewTest, SlideShowFramesFollowTheRulesInBothLayouts) {
  for (const bool solid : {false, true})
    for (const Look setup :
         {Look{.slideShow = true, .solid = solid, .density = 3, .length = 1},
          Look{.slideShow = true, .solid = solid, .density = 1, .font = rgb(255, 40, 0)},
          Look{.slideShow = true, .solid = solid, .font = rgb(0, 0, 90), .fontHeight = 8}}) {
      SCOPED_TRACE(std::string(solid ? "solid" : "normal") + " height " + std::to_string(setup.fontHeight));
      expectFrame(drawAndReplay(setup), setup);
    }
}

TEST_F(PreviewTest, AutomaticSizeTakesTheScreenWidth) {
  f.window.screen = {1024, 768};  // 1024 div 80 = 12
  const Look setup{.autoSize = true};
  expectFrame(drawAndReplay(setup), setup);
  f.window.screen = {300, 200};  // 3, raised to 5
  expectFrame(drawAndReplay(setup), setup);
  EXPECT_EQ(s.columnCount, 80);
}

// --- Chosen cells against colours worked out by hand.

TEST_F(PreviewTest, NormalLayoutDrawsOnlyOverThePictureBandAndTintsAll) {
  const Look setup{.slideShow = true, .density = 4, .length = 4, .fontHeight = 5};
  const std::vector<Draw> draws = drawAndReplay(setup);
  for (int y = 0; y < 60; ++y)
    for (int x = 0; x < 400; ++x) ASSERT_EQ(at(x, y), rgb(0, 0, 0)) << x << "," << y;
  for (int y = 240; y < 304; ++y)
    for (int x = 0; x < 400; ++x) ASSERT_EQ(at(x, y), rgb(0, 0, 0)) << x << "," << y;
  // Every body glyph is tinted: over the sample's bright sun the green channel is scaled up.
  int tinted = 0;
  for (const Draw& g : draws)
    if (g.color != setup.head && g.color != setup.font) ++tinted;
  EXPECT_GT(tinted, 100);
  expectFrame(draws, setup);
}

TEST_F(PreviewTest, SolidLayoutTintsRows60To240AndRowsBelowThePictureReadWhite) {
  const Look setup{.slideShow = true, .solid = true, .density = 4, .length = 4, .fontHeight = 5};
  const std::vector<Draw> draws = drawAndReplay(setup);
  int belowPicture = 0, untintedTop = 0;
  for (const Draw& g : draws) {
    if (g.color == setup.head) continue;
    // Rows 235..240 sample picture rows 180..185: outside, 255 in every channel; the green
    // font (0,128,0) scaled by 255*100 div 128 = 199 percent gives (0,254,0).
    if (g.y >= 235 && g.y <= 240) {
      EXPECT_EQ(g.color, rgb(0, 254, 0)) << "row " << g.y;
      ++belowPicture;
    }
    if (g.y < 60 || g.y > 240) {
      EXPECT_EQ(g.color, setup.font) << "row " << g.y;
      ++untintedTop;
    }
  }
  EXPECT_GT(belowPicture, 0);
  EXPECT_GT(untintedTop, 0);
  // The frame shows exactly these glyphs.
  expectFrame(draws, setup);
}

TEST_F(PreviewTest, BlackFontColourTintsEveryGlyphBlack) {
  const Look setup{
      .slideShow = true, .solid = true, .density = 2, .font = rgb(0, 0, 0), .back = rgb(0, 0, 80)};
  const std::vector<Draw> draws = drawAndReplay(setup);
  for (const Draw& g : draws) {
    if (g.color != setup.head) {
      EXPECT_EQ(g.color, rgb(0, 0, 0));
    }
  }
  expectFrame(draws, setup);
}

TEST_F(PreviewTest, StaticGlyphsHalveThePackedFontColour) {
  const Look setup{.density = 4, .font = rgb(0, 255, 0)};
  const std::vector<Draw> draws = drawAndReplay(setup);
  ASSERT_GT(s.staticCount, 0);
  // The statics are drawn last, in (128, 127, 0): the packed value halved as one integer.
  EXPECT_EQ(draws.back().color, rgb(128, 127, 0));
  expectFrame(draws, setup);
}

TEST_F(PreviewTest, TailFadesThroughTheFiveSteps) {
  const Look setup{.density = 4, .length = 4};
  const std::vector<Draw> draws = drawAndReplay(setup);
  // (0, 128, 0) toward black: green 103, 78, 53, 28, 3.
  for (const int green : {103, 78, 53, 28, 3})
    EXPECT_TRUE(std::any_of(draws.begin(), draws.end(), [green](const Draw& g) {
      return g.color == rgb(0, green, 0);
    })) << green;
  // The glow of (0, 128, 0) is (0, 254, 0).
  EXPECT_EQ(s.glowColor, rgb(0, 254, 0));
  expectFrame(draws, setup);
}

TEST_F(PreviewTest, SharedLargestChannelGivesABlackGlow) {
  for (const Color font : {rgb(255, 255, 0), rgb(200, 200, 200)}) {
    const Look setup{.density = 4, .length = 4, .font = font, .fontHeight = 6};
    expectFrame(drawAndReplay(setup), setup);
    EXPECT_EQ(s.glowColor, rgb(0, 0, 0));
  }
}

TEST_F(PreviewTest, FontTallerThanThePreviewLeavesOnlyTheBackground) {
  const Look setup{.back = rgb(9, 8, 7), .fontHeight = 401};
  apply(setup);
  const uint32_t seed = s.random.seed;
  f.form->customization();
  EXPECT_EQ(s.columnCount, 0);
  EXPECT_EQ(s.staticCount, 0);
  EXPECT_EQ(s.random.seed, seed);
  for (int y = 0; y < 304; ++y)
    for (int x = 0; x < 400; ++x) ASSERT_EQ(at(x, y), rgb(9, 8, 7));
}

TEST_F(PreviewTest, FontTallerThanTheFieldGivesColumnsOfLengthSix) {
  const Look setup{.density = 2, .fontHeight = -301};
  expectFrame(drawAndReplay(setup), setup);
  EXPECT_EQ(s.maxLength, 0);
  ASSERT_EQ(s.columnCount, 3);
  for (int c = 1; c <= 3; ++c) EXPECT_EQ(s.columnLength[c], 6);
}

TEST_F(PreviewTest, EveryRedrawShowsNewColumns) {
  const Look setup{};
  apply(setup);
  f.form->customization();
  const std::vector<uint32_t> first(d.bkImage.nativeData(), d.bkImage.nativeData() + 400 * 304);
  f.form->customization();
  const std::vector<uint32_t> second(d.bkImage.nativeData(), d.bkImage.nativeData() + 400 * 304);
  EXPECT_NE(first, second);
}

}  // namespace
}  // namespace veltra::test
