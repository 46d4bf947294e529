// The saver's message hook over Qt: which events become which messages, each input once,
// and what never reaches the input watch (modal boxes, the window's own closing).
#include "host/qt/message_hook.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QDialog>
#include <QKeyEvent>
#include <QMouseEvent>
#include <QTest>
#include <QTimer>
#include <QWindow>
#include <optional>

#include "app/form_messages.h"
#include "host/qt/qt_host.h"
#include "test_support.h"

namespace veltra {
namespace {

// A running saver (virtual clock, recording window services) whose main window is a
// real Qt window on the offscreen platform, with the hook installed application-wide.
struct HookFixture : test::FormFixture {
  FormMessages messages{*form, FormMessages::Mode::InputWatch};
  MainWindow saverWindow;
  MessageHook hook{messages, saverWindow};

  HookFixture() {
    saverWindow.attach(form->windowSurface(), messages);
    start(true);
    form->inputWatch.startCursor = {100, 100};
    saverWindow.saverMode = true;
    saverWindow.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    saverWindow.setGeometry(0, 0, 400, 300);
    saverWindow.show();
    QApplication::setActiveWindow(&saverWindow);
    qApp->installEventFilter(&hook);
  }
  ~HookFixture() { qApp->removeEventFilter(&hook); }

  QWindow* handle() { return saverWindow.windowHandle(); }
  int exits() const { return static_cast<int>(window.closeHolds.size()); }
};

std::optional<uint32_t> idOf(const std::optional<Message>& m) {
  if (!m) return std::nullopt;
  return m->id;
}

TEST(MessageHook, TranslatesEventsReachingAWindow) {
  HookFixture f;
  QWindow* w = f.handle();
  const QPointF local(5, 6), global(250, 260);
  struct Case {
    const char* name;
    QEvent* event;
    std::optional<uint32_t> id;
  };
  QKeyEvent keyDown(QEvent::KeyPress, Qt::Key_A, Qt::NoModifier);
  QKeyEvent keyUp(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  QKeyEvent shiftDown(QEvent::KeyPress, Qt::Key_Shift, Qt::ShiftModifier);
  QKeyEvent altDown(QEvent::KeyPress, Qt::Key_Alt, Qt::AltModifier);
  QKeyEvent altXDown(QEvent::KeyPress, Qt::Key_X, Qt::AltModifier);
  QKeyEvent altXUp(QEvent::KeyRelease, Qt::Key_X, Qt::AltModifier);
  QKeyEvent neverPressedUp(QEvent::KeyRelease, Qt::Key_Return, Qt::NoModifier);
  QKeyEvent againUp(QEvent::KeyRelease, Qt::Key_A, Qt::NoModifier);
  QKeyEvent f10Down(QEvent::KeyPress, Qt::Key_F10, Qt::NoModifier);
  QKeyEvent ctrlAltX(QEvent::KeyPress, Qt::Key_X, Qt::ControlModifier | Qt::AltModifier);
  auto mouse = [&](QEvent::Type t, Qt::MouseButton b) {
    return QMouseEvent(t, local, local, global, b, t == QEvent::MouseButtonRelease ? Qt::NoButton : b,
                       Qt::NoModifier);
  };
  QMouseEvent move = mouse(QEvent::MouseMove, Qt::NoButton);
  QMouseEvent left = mouse(QEvent::MouseButtonPress, Qt::LeftButton);
  QMouseEvent right = mouse(QEvent::MouseButtonPress, Qt::RightButton);
  QMouseEvent middle = mouse(QEvent::MouseButtonPress, Qt::MiddleButton);
  QMouseEvent back = mouse(QEvent::MouseButtonPress, Qt::BackButton);
  QMouseEvent leftUp = mouse(QEvent::MouseButtonRelease, Qt::LeftButton);
  QMouseEvent rightUp = mouse(QEvent::MouseButtonRelease, Qt::RightButton);
  QMouseEvent middleUp = mouse(QEvent::MouseButtonRelease, Qt::MiddleButton);
  QMouseEvent dbl = mouse(QEvent::MouseButtonDblClick, Qt::LeftButton);
  QWheelEvent wheel(local, global, {}, {0, 120}, Qt::NoButton, Qt::NoModifier, Qt::NoScrollPhase, false);
  QTimerEvent timer(1);
  QEvent paint(QEvent::Paint);
  const Case cases[] = {
      {"key down", &keyDown, msg::kKeyDown},
      {"key up", &keyUp, msg::kKeyUp},
      {"shift alone", &shiftDown, msg::kKeyDown},
      {"alt", &altDown, msg::kSysKeyDown},
      {"alt+x down", &altXDown, msg::kSysKeyDown},
      {"alt+x up", &altXUp, msg::kSysKeyUp},
      // A release whose press the saver never saw (the Enter that started it) is no input,
      // and a press is released once.
      {"release of a key pressed before", &neverPressedUp, std::nullopt},
      {"a second release", &againUp, std::nullopt},
      {"F10", &f10Down, msg::kSysKeyDown},
      {"ctrl+alt+x", &ctrlAltX, msg::kKeyDown},
      {"move", &move, msg::kMouseMove},
      {"left press", &left, msg::kLButtonDown},
      {"right press", &right, msg::kRButtonDown},
      {"middle press", &middle, msg::kMButtonDown},
      {"back button", &back, std::nullopt},
      {"left release", &leftUp, msg::kLButtonUp},
      {"right release", &rightUp, msg::kRButtonUp},
      {"middle release", &middleUp, msg::kMButtonUp},
      {"double click", &dbl, msg::kLButtonDblClk},
      {"wheel", &wheel, msg::kMouseWheel},
      {"timer", &timer, msg::kTimer},
      {"paint", &paint, std::nullopt},
  };
  for (const Case& c : cases) EXPECT_EQ(idOf(f.hook.translate(w, c.event)), c.id) << c.name;

  // Mouse messages carry the global position, x low and y high.
  EXPECT_EQ(f.hook.translate(w, &move)->lParam, msg::pointParam(250, 260));
  EXPECT_EQ(f.hook.translate(w, &left)->lParam, msg::pointParam(250, 260));
  // The copies Qt forwards to widgets are the same input: not messages of their own.
  EXPECT_FALSE(f.hook.translate(&f.saverWindow, &keyDown));
  EXPECT_FALSE(f.hook.translate(&f.saverWindow, &left));
  EXPECT_FALSE(f.hook.translate(&f.saverWindow, &move));
}

TEST(MessageHook, EachKeyAndButtonFromTheWindowSystemReachesTheWatchOnce) {
  HookFixture f;
  QTest::keyPress(f.handle(), Qt::Key_A);
  EXPECT_EQ(f.exits(), 1);
  QTest::keyRelease(f.handle(), Qt::Key_A);  // a second qualifying message: runs again
  EXPECT_EQ(f.exits(), 2);
  // At the start position: Qt sends no move of its own before the press.
  QTest::mousePress(f.handle(), Qt::RightButton, {}, {100, 100});
  EXPECT_EQ(f.exits(), 3);
  QTest::mouseRelease(f.handle(), Qt::RightButton, {}, {100, 100});
  EXPECT_EQ(f.exits(), 3);
  EXPECT_TRUE(f.form->session.closing());
}

TEST(MessageHook, PointerMovesAreMeasuredInScreenCoordinates) {
  HookFixture f;
  f.saverWindow.move(40, 30);  // window-local (60, 70) is screen (100, 100)
  QTest::mouseMove(f.handle(), {65, 75});
  QTest::mouseMove(f.handle(), {55, 65});
  EXPECT_EQ(f.exits(), 0);
  QTest::mouseMove(f.handle(), {66, 70});
  EXPECT_EQ(f.exits(), 1);
}

TEST(MessageHook, OnlyLosingActivationToAnotherProgramEndsTheSaver) {
  HookFixture f;
  QWidget box;  // another window of the program itself
  box.show();
  QApplication::setActiveWindow(&box);
  EXPECT_EQ(f.exits(), 0);

  QApplication::setActiveWindow(&f.saverWindow);
  EXPECT_EQ(f.exits(), 0);  // being activated is no user action
  QApplication::setActiveWindow(nullptr);
  EXPECT_EQ(f.exits(), 1);
}

TEST(MessageHook, LosingActivationFromTheSaverWindowOfAnotherScreenEndsTheSaver) {
  HookFixture f;
  MainWindow otherScreen;
  otherScreen.saverMode = true;
  otherScreen.setGeometry(400, 0, 400, 300);
  otherScreen.show();
  QApplication::setActiveWindow(&otherScreen);
  EXPECT_EQ(f.exits(), 0);  // from one saver window to another: no switch
  QApplication::setActiveWindow(nullptr);
  EXPECT_EQ(f.exits(), 1);
}

TEST(MessageHook, TheWindowsOwnClosingIsNoSwitch) {
  HookFixture f;
  f.saverWindow.closingFromLogic = true;
  QApplication::setActiveWindow(nullptr);
  EXPECT_EQ(f.exits(), 0);
}

TEST(MessageHook, NothingPassesWhileAModalBoxIsOpen) {
  HookFixture f;
  QDialog box;
  box.setWindowModality(Qt::ApplicationModal);
  box.show();
  // The box's own keys and clicks: its loop does not pass the hook.
  QTest::keyClick(box.windowHandle(), Qt::Key_A);
  QTest::mouseClick(box.windowHandle(), Qt::LeftButton, {}, {5, 5});
  EXPECT_EQ(f.exits(), 0);
  box.hide();
  QTest::mouseClick(f.handle(), Qt::LeftButton, {}, {100, 100});
  EXPECT_EQ(f.exits(), 1);
}

TEST(MessageHook, WithoutAScreenPositionTheFirstPointerEventIsTheStart) {
  HookFixture f;
  f.hook.takeStartFromFirstPointerEvent([&f](Point p) { f.form->inputWatch.startCursor = p; });
  QEnterEvent enter({10, 10}, {10, 10}, {400, 300});
  QCoreApplication::sendEvent(f.handle(), &enter);
  EXPECT_EQ(f.form->inputWatch.startCursor, (Point{400, 300}));
  QTest::mouseMove(f.handle(), {105, 105});  // window at 0,0: screen (105, 105), far from 400,300
  EXPECT_EQ(f.exits(), 1);

  HookFixture g;
  g.hook.takeStartFromFirstPointerEvent([&g](Point p) { g.form->inputWatch.startCursor = p; });
  QTest::mouseMove(g.handle(), {300, 200});
  QTest::mouseMove(g.handle(), {305, 195});
  EXPECT_EQ(g.exits(), 0);
  EXPECT_EQ(g.form->inputWatch.startCursor, (Point{300, 200}));
  QTest::mouseMove(g.handle(), {294, 200});
  EXPECT_EQ(g.exits(), 1);
}

}  // namespace
}  // namespace veltra
