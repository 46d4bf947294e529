// The saver window's paint: what the window surface holds reaches the window, only where it
// was invalidated, and a grab of the window sees the surface too.
#include <gtest/gtest.h>

#include <QBackingStore>
#include <QImage>
#include <QTest>

#include "app/form_messages.h"
#include "host/qt/qt_host.h"
#include "test_support.h"

namespace veltra {
namespace {

// Pairs a drawing surface with a 200 x 100 window that paints from it, and reads the result back
// from the window's backing store. The constructor brings both to one colour; fill() then changes
// the surface alone, so a test can tell a changed surface from a repainted window.
struct PaintFixture : test::FormFixture {
  FormMessages messages{*form};
  MainWindow saverWindow;

  PaintFixture() {
    saverWindow.attach(form->windowSurface(), messages);
    saverWindow.saverMode = true;
    // Qt then doesn't erase the background before a paint event, so the paint code must cover each
    // invalidated pixel itself.
    saverWindow.setAttribute(Qt::WA_OpaquePaintEvent);
    saverWindow.setWindowFlags(Qt::Window | Qt::FramelessWindowHint);
    saverWindow.setGeometry(0, 0, 200, 100);
    form->windowSurface().setSize(200, 100);
    fill(0, 0, 200, 100, rgb(10, 20, 30));
    saverWindow.show();
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&saverWindow));
    // repaint() paints at once, where update() would wait for the event loop, so shown() can be
    // read straight afterwards.
    saverWindow.repaint();
  }
  void fill(int x1, int y1, int x2, int y2, Color c) {
    Canvas& canvas = form->canvas();
    canvas.brushColor = c;
    canvas.fillRect(x1, y1, x2, y2);
  }
  // What the window shows: its backing store.
  Color shown(int x, int y) {
    QPaintDevice* device = saverWindow.backingStore()->paintDevice();
    const QImage& image = *static_cast<QImage*>(device);
    const QRgb p = image.pixel(x, y);
    return rgb(qRed(p), qGreen(p), qBlue(p));
  }
};

TEST(SaverPaint, OnlyTheInvalidatedPartsAreRepainted) {
  PaintFixture f;
  // shown() casts the paint device to QImage unchecked, so this has to hold before its first call.
  ASSERT_EQ(f.saverWindow.backingStore()->paintDevice()->devType(), QInternal::Image);
  EXPECT_EQ(f.shown(100, 50), rgb(10, 20, 30));
  f.fill(10, 10, 30, 20, rgb(200, 0, 0));
  f.fill(100, 50, 120, 60, rgb(0, 200, 0));
  // QRegion takes a width and height, fill() two corners: this covers x 10..29 and y 10..19,
  // leaving (30, 19) just outside.
  f.saverWindow.repaint(QRegion(10, 10, 20, 10));
  EXPECT_EQ(f.shown(10, 10), rgb(200, 0, 0));
  EXPECT_EQ(f.shown(29, 19), rgb(200, 0, 0));
  EXPECT_EQ(f.shown(30, 19), rgb(10, 20, 30));
  EXPECT_EQ(f.shown(105, 55), rgb(10, 20, 30));  // changed, but not invalidated yet
  f.saverWindow.repaint();
  EXPECT_EQ(f.shown(105, 55), rgb(0, 200, 0));
}

TEST(SaverPaint, GrabSeesTheWindowSurface) {
  PaintFixture f;
  f.fill(50, 20, 60, 30, rgb(0, 0, 255));
  // grab() renders the widget afresh into a pixmap, so the fill needs no repaint() first.
  const QImage grabbed = f.saverWindow.grab().toImage();
  ASSERT_EQ(grabbed.size(), QSize(200, 100));
  EXPECT_EQ(grabbed.pixel(55, 25), qRgb(0, 0, 255));
  EXPECT_EQ(grabbed.pixel(5, 5), qRgb(10, 20, 30));
}

}  // namespace
}  // namespace veltra
