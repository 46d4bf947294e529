#include "slideshow/end_message.h"

#include <gtest/gtest.h>

#include "show_fixture.h"

namespace veltra::test {
namespace {

constexpr Color kGreen = rgb(0, 128, 0);

TEST(EndMessage, TextHasItsPausesOnTheBlanks) {
  ASSERT_EQ(kEndMessage.size(), 64u);
  std::string blanks, marks;
  for (size_t i = 0; i < kEndMessage.size(); ++i) {
    const char c = kEndMessage[i];
    const std::string pos = std::to_string(i + 1) + " ";
    if (c == ' ') blanks += pos;
    if (c == ',' || c == '.') marks += pos + c + " ";
    if (c != ' ' && c != ',' && c != '.') {
      EXPECT_TRUE(std::isalpha(static_cast<unsigned char>(c))) << i + 1;
    }
  }
  EXPECT_EQ(blanks, "5 9 17 21 28 32 39 46 50 56 64 ");
  // A comma at 8; "..." closing sentences 1 (1..16) and 2 (18..38); "." closing 3 (40..63).
  EXPECT_EQ(marks, "8 , 14 . 15 . 16 . 36 . 37 . 38 . 63 . ");
  EXPECT_EQ(kClosingLine, "Knock, knock, User.");
}

// Everything on the window is black but for green text inside the box from the margin,
// as wide as `text` and one line high; some of it is full green.
void expectTextOnBlack(ShowFixture& f, std::string_view text) {
  Canvas& wc = f.screen().canvas();
  const int margin = f.form->session.message.margin();
  const int right = margin + wc.textWidth(text), bottom = margin + wc.textHeight(text);
  int fullGreen = 0;
  for (int y = 0; y < f.screen().height(); ++y) {
    for (int x = 0; x < f.screen().width(); ++x) {
      const Color c = wc.pixel(x, y);
      if (c == 0) continue;
      ASSERT_TRUE(x >= margin && x < right && y >= margin && y < bottom) << x << "," << y << " for " << text;
      ASSERT_TRUE(redOf(c) == 0 && blueOf(c) == 0 && greenOf(c) <= 128) << std::hex << c;
      fullGreen += c == kGreen;
    }
  }
  EXPECT_GT(fullGreen, 0) << text;
}

TEST(EndMessage, TypedCharacterByCharacterWithItsPausesThenTheClosingLine) {
  ShowFixture f;
  f.startShow({f.bmp("p.bmp", 40, 30, positionColor)});
  f.runUntil([&] { return f.form->session.endTimer.enabled(); });
  FieldState& s = f.s();
  const int64_t end = f.clock.nowMs();

  // The first tick waits 5 s on the last picture.
  f.clock.fastForwardBy(100);
  EXPECT_TRUE(f.session().messagePhase);
  EXPECT_FALSE(f.form->session.endTimer.enabled());
  EXPECT_EQ(f.form->dopTimer.interval(), 5000);

  // Tick start of each character: the time after its tick, less the 100 ms sleep of a blank.
  std::vector<int64_t> tickAt(65);
  for (int n = 1; n <= 64; ++n) {
    f.runUntil([&] { return f.session().message.messagePos == n; }, 10000);
    tickAt[n] = f.clock.nowMs() - (kEndMessage[n - 1] == ' ' ? 100 : 0);
    if (n == 1) {
      EXPECT_EQ(tickAt[1] - end, 100 + 5000 + 100);
      EXPECT_EQ(f.screen().canvas().font.name, "courier new");
      EXPECT_EQ(f.screen().canvas().font.height, 19);  // 768 div 40
      EXPECT_EQ(f.form->session.message.margin(), 76);
    } else if (n == 18 || n == 40) {
      // After a sentence: 4 s of the phase timer, then endTimer's period again.
      EXPECT_EQ(tickAt[n] - tickAt[n - 1], 100 + 4000 + 100) << n;
    } else {
      EXPECT_EQ(tickAt[n] - tickAt[n - 1], 100) << n;
    }
    if (n == 17 || n == 39 || n == 64) {
      SCOPED_TRACE(n);
      EXPECT_FALSE(f.form->session.endTimer.enabled());
      EXPECT_TRUE(f.form->dopTimer.enabled());
      EXPECT_EQ(f.form->dopTimer.interval(), 4000);
      const size_t from = n == 17 ? 0 : n == 39 ? 17 : 39;
      expectTextOnBlack(f, kEndMessage.substr(from, n - from));
    }
    if (n == 18) expectTextOnBlack(f, "S");  // the next sentence starts again at the margin
  }
  EXPECT_EQ(std::count(f.window.sleeps.begin(), f.window.sleeps.end(), 100), 11);  // one per blank

  f.runUntil([&] { return f.session().restartPending; }, 10000);
  EXPECT_EQ(f.clock.nowMs() - tickAt[64], 100 + 4000 + 100);
  EXPECT_FALSE(f.session().messagePhase);
  EXPECT_EQ(f.session().message.messagePos, 0);
  EXPECT_TRUE(f.session().message.typedMessage.empty());
  EXPECT_FALSE(f.session().message.firstBreakDone || f.session().message.secondBreakDone);
  EXPECT_EQ(f.form->dopTimer.interval(), 4000);
  EXPECT_FALSE(f.form->session.endTimer.enabled());
  expectTextOnBlack(f, kClosingLine);
  // Both lists stay whole while the closing line stands: an exit now rewrites them.
  EXPECT_EQ(s.picturesBox.size(), 2u);
  EXPECT_EQ(s.musicBox.size(), 1u);
}

TEST(EndMessage, MarginAndFontFollowTheWindowHeight) {
  const std::tuple<int, int, int> cases[] = {{600, 60, 16}, {1200, 120, 30}, {300, 30, 16}};
  for (const auto& [height, margin, fontHeight] : cases) {
    FormFixture f;
    f.form->windowSurface().setSize(800, height);
    f.form->session.messagePhase = true;  // the 5 s on the last picture are over
    f.form->endTimerTimer();
    EXPECT_EQ(f.form->session.message.margin(), margin);
    EXPECT_EQ(f.form->canvas().font.height, fontHeight);
    EXPECT_TRUE(f.form->canvas().font.bold());
    EXPECT_EQ(f.form->session.message.messagePos, 1);
  }
}

// The message's font is the window's for its text only: a show started again at a new window
// size in the middle of the message, or after it from a file whose style is none of the
// four, keeps drawing in the settings' face and style.
TEST(EndMessage, TheMessageFontNeverReachesTheGlyphField) {
  for (const bool resizeDuringMessage : {true, false}) {
    SCOPED_TRACE(resizeDuringMessage ? "resized during the message" : "after the message");
    ShowFixture f;
    f.writeShowSettings({f.bmp("p.bmp", 40, 30, positionColor)});
    std::string text = f.dir.read("VeltraTarnith.dat");
    text.replace(text.find("13 1"), 4, "13 7");  // style 7: the canvas's own style stays
    f.dir.write("VeltraTarnith.dat", text);
    f.start(true);
    ASSERT_EQ(f.s().fieldFont.style, kRegular);
    f.runUntil([&] { return f.form->session.message.messagePos > 3; });
    ASSERT_TRUE(f.form->canvas().font.bold());
    if (resizeDuringMessage) {
      f.window.screen = {900, 700};
      f.form->screenResized();
    } else {
      f.runUntil([&] { return f.form->session.restartPending; });
      f.runUntil([&] { return !f.form->session.restartPending; }, 4001);
    }
    f.runToReveal();
    const Font& drawn = f.form->session.show.backBuffer->canvas().font;
    EXPECT_EQ(drawn.name, "Fixedsys");
    EXPECT_EQ(drawn.style, kRegular);
    EXPECT_EQ(drawn.height, 13);
  }
}

TEST(EndMessage, ShowStartsAgainFromTheReloadedSettings) {
  ShowFixture f;
  const Color c1 = rgb(250, 10, 10), c2 = rgb(10, 250, 10);
  const auto p1 = f.bmp("p1.bmp", 30, 20, [&](int, int) { return c1; });
  const auto p2 = f.file("p2.jpg", jpegFile(16, 16, [&](int, int) { return c2; }));
  f.startShow({p1, p2}, {.density = 2});
  const uint8_t intensity = f.s().intensity;
  // The JPEG comes second, after the first picture's hold and scroll.
  f.runUntil([&] { return f.s().pictureIndex == 1 && f.form->session.ShowTimer.enabled(); });
  EXPECT_LE(channelDistance(f.s().image1.picture.canvas().pixel(8, 8), c2), 8);
  f.runUntil([&] { return f.form->session.restartPending; });
  f.runUntil([&] { return !f.form->session.restartPending; }, 4001);
  // Reloaded once, not appended twice; the same density; the first picture again.
  EXPECT_EQ(f.s().picturesBox, (std::vector<std::string>{p1, p2, "endPictures"}));
  EXPECT_EQ(f.s().musicBox, (std::vector<std::string>{"endMusic"}));
  EXPECT_EQ(f.s().intensity, intensity);
  EXPECT_EQ(f.s().pictureIndex, 0);
  EXPECT_EQ(f.s().image1.picture.canvas().pixel(0, 0), c1);
  f.runToReveal();
  EXPECT_EQ(f.s().image1.width, 30);
  EXPECT_TRUE(f.window.errorBoxes.empty());
}

}  // namespace
}  // namespace veltra::test
