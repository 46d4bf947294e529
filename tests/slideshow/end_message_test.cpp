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
  const int margin = f.show().message.margin();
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
  f.runUntil([&] { return f.at(SlideShow::Step::Message); });
  const Settings& s = f.settings();
  const int64_t end = f.clock.nowMs();
  using MessageStep = SlideShow::MessageStep;

  // The first frame waits 5 s on the last picture: nothing drawn meanwhile.
  f.clock.fastForwardBy(100);
  EXPECT_EQ(f.show().messageStep(), MessageStep::PauseOver);
  f.clock.fastForwardBy(4999);
  EXPECT_EQ(f.show().messageStep(), MessageStep::PauseOver);

  // When each character is typed. A blank waits 100 ms before it is typed; after a sentence
  // the window stands 4 s, turns black, and the typing goes on a frame later.
  std::vector<int64_t> typedAt(65);
  for (int n = 1; n <= 64; ++n) {
    f.runUntil([&] { return f.show().message.messagePos == n; }, 10000);
    typedAt[n] = f.clock.nowMs();
    if (n == 1) {
      EXPECT_EQ(typedAt[1] - end, 100 + 5000 + 100);
      EXPECT_EQ(f.screen().canvas().font.name, "courier new");
      EXPECT_EQ(f.screen().canvas().font.height, 19);  // 768 div 40
      EXPECT_EQ(f.show().message.margin(), 76);
    } else if (n == 18 || n == 40) {
      EXPECT_EQ(typedAt[n] - typedAt[n - 1], 4000 + 100) << n;
    } else if (kEndMessage[n - 1] == ' ') {
      EXPECT_EQ(typedAt[n] - typedAt[n - 1], 100 + 100) << n;
    } else {
      EXPECT_EQ(typedAt[n] - typedAt[n - 1], 100) << n;
    }
    if (n == 17 || n == 39 || n == 64) {
      SCOPED_TRACE(n);
      EXPECT_EQ(f.show().messageStep(), MessageStep::PauseOver);
      const size_t from = n == 17 ? 0 : n == 39 ? 17 : 39;
      expectTextOnBlack(f, kEndMessage.substr(from, n - from));
    }
    if (n == 18) expectTextOnBlack(f, "S");  // the next sentence starts again at the margin
  }
  // The waits were the loop's: nothing slept.
  EXPECT_EQ(f.clock.sleptMs(), 0);

  f.runUntil([&] { return f.show().messageStep() == MessageStep::ClosingLine; }, 10000);
  EXPECT_EQ(f.clock.nowMs() - typedAt[64], 4000 + 100);
  EXPECT_EQ(f.show().message.messagePos, 0);
  EXPECT_TRUE(f.show().message.typedMessage.empty());
  EXPECT_FALSE(f.show().message.firstBreakDone || f.show().message.secondBreakDone);
  expectTextOnBlack(f, kClosingLine);
  // Both lists stay whole while the closing line stands: an exit now rewrites them.
  EXPECT_EQ(s.picturesBox.size(), 2u);
  EXPECT_EQ(s.musicBox.size(), 1u);
  // It stands 4 s, then the show starts again.
  f.clock.fastForwardBy(3999);
  EXPECT_EQ(f.show().messageStep(), MessageStep::ClosingLine);
  f.clock.fastForwardBy(1);
  EXPECT_EQ(f.session().phase(), SaverSession::Phase::SetUp);
}

TEST(EndMessage, MarginAndFontFollowTheWindowHeight) {
  // The message on a surface of its own: no form, no settings file.
  const std::tuple<int, int, int> cases[] = {{600, 60, 16}, {1200, 120, 30}, {300, 30, 16}};
  for (const auto& [height, margin, fontHeight] : cases) {
    VirtualClock clock;
    FakeWindow window(clock);
    Bitmap surface(800, height);
    EndMessage message(surface, window);
    EXPECT_EQ(message.type(), EndMessage::Step::Typed);
    EXPECT_EQ(message.margin(), margin);
    EXPECT_EQ(surface.canvas().font.height, fontHeight);
    EXPECT_TRUE(surface.canvas().font.bold());
    EXPECT_EQ(message.messagePos, 1);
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
    ASSERT_EQ(f.settings().font.style, kRegular);
    f.runUntil([&] { return f.show().message.messagePos > 3; });
    ASSERT_TRUE(f.form->canvas().font.bold());
    if (resizeDuringMessage) {
      f.window.screen = {900, 700};
      f.form->screenResized();
    } else {
      f.runUntil([&] { return (f.show().messageStep() == SlideShow::MessageStep::ClosingLine); });
      f.runUntil([&] { return !(f.show().messageStep() == SlideShow::MessageStep::ClosingLine); }, 4001);
    }
    f.runToReveal();
    const Font& drawn = f.show().backBuffer->canvas().font;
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
  const uint8_t intensity = f.settings().intensity;
  // The JPEG comes second, after the first picture's hold and scroll.
  f.runUntil([&] { return f.cursor().pictureIndex == 1 && f.at(SlideShow::Step::Reveal); });
  EXPECT_LE(channelDistance(f.cursor().image1.picture.canvas().pixel(8, 8), c2), 8);
  f.runUntil([&] { return (f.show().messageStep() == SlideShow::MessageStep::ClosingLine); });
  f.runUntil([&] { return !(f.show().messageStep() == SlideShow::MessageStep::ClosingLine); }, 4001);
  // Reloaded once, not appended twice; the same density; the first picture again.
  EXPECT_EQ(f.settings().picturesBox, (std::vector<std::string>{p1, p2, "endPictures"}));
  EXPECT_EQ(f.settings().musicBox, (std::vector<std::string>{"endMusic"}));
  EXPECT_EQ(f.settings().intensity, intensity);
  EXPECT_EQ(f.cursor().pictureIndex, 0);
  EXPECT_EQ(f.cursor().image1.picture.canvas().pixel(0, 0), c1);
  f.runToReveal();
  EXPECT_EQ(f.cursor().image1.width, 30);
  EXPECT_TRUE(f.window.errorBoxes.empty());
}

}  // namespace
}  // namespace veltra::test
