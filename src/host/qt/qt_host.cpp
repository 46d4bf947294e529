#include "host/qt/qt_host.h"

#include <QBackingStore>
#include <QCloseEvent>
#include <QCursor>
#include <QGuiApplication>
#include <QImage>
#include <QMessageBox>
#include <QPainter>
#include <QRegion>
#include <QScreen>
#include <QWindow>
#include <cmath>
#include <cstdio>
#include <cstdlib>
#include <cstring>

#include "host/bitmap.h"
#include "host/message_sink.h"
#include "host/qt/embedded_window.h"

namespace veltra {

namespace {
// The window surface as an image, without a copy: the raster's pixels are RGB32 already.
QImage surfaceImage(const Bitmap& surface) {
  return QImage(reinterpret_cast<const uchar*>(surface.nativeData()), surface.width(), surface.height(),
                surface.width() * 4, QImage::Format_RGB32);
}
}  // namespace

// The window's backing store as an image of our own pixel layout, when it is one (the raster
// backing stores of xcb and offscreen are, unscaled): null otherwise.
QImage* MainWindow::rasterStore() {
  QBackingStore* store = backingStore();
  if (!store || !isWindow() || devicePixelRatio() != 1 || sharedPainter()) return nullptr;
  QPaintDevice* device = store->paintDevice();
  // Painting goes to the backing store by redirection; when it goes elsewhere (grab, render)
  // a painter must draw.
  QPoint offset;
  if (!device || redirected(&offset) != device || !offset.isNull()) return nullptr;
  if (device->devType() != QInternal::Image) return nullptr;
  auto* image = static_cast<QImage*>(device);
  const QImage::Format f = image->format();
  if (f != QImage::Format_RGB32 && f != QImage::Format_ARGB32 && f != QImage::Format_ARGB32_Premultiplied)
    return nullptr;
  return image;
}

void MainWindow::paintEvent(QPaintEvent* event) {
  if (!saverMode || !surface_) return QWidget::paintEvent(event);
  const Bitmap& surface = *surface_;
  if (QImage* store = rasterStore()) {
    // Straight from the window surface into the backing store, only where it changed: a frame
    // of the rain changes a few hundred small cells.
    const QRect bounds = store->rect() & QRect(0, 0, surface.width(), surface.height());
    for (const QRect& changed : event->region()) {
      const QRect r = changed & bounds;
      for (int y = r.top(); y <= r.bottom(); ++y)
        std::memcpy(store->scanLine(y) + 4 * r.left(), surface.row(y) + r.left(), 4 * size_t(r.width()));
    }
    return;
  }
  // The surface is in device pixels: each logical rectangle takes its device pixels one to
  // one, so a scaled screen gets sharp glyphs rather than an enlarged picture.
  QPainter painter(this);
  painter.setCompositionMode(QPainter::CompositionMode_Source);
  const qreal dpr = devicePixelRatioF();
  QImage image = surfaceImage(surface);
  image.setDevicePixelRatio(dpr);
  for (const QRect& r : event->region())
    painter.drawImage(QRectF(r), image, QRectF(r.x() * dpr, r.y() * dpr, r.width() * dpr, r.height() * dpr));
}

void MainWindow::closeEvent(QCloseEvent* event) {
  // The close box: the form's close handler runs first, as for every close.
  if (!closingFromLogic && sink_) sink_->message({msg::kClose, 0});
  event->accept();
}

QtHost::QtHost() : window_(std::make_unique<MainWindow>()) {
  window_->setAttribute(Qt::WA_OpaquePaintEvent);
  setBoxes(&boxes_);
}

QtHost::~QtHost() = default;

void QtHost::showMainWindow() {
  if (window_->saverMode && parent_) {
    window_->show();
  } else if (window_->saverMode) {
    window_->setGeometry(saverGeometry());
    window_->showFullScreen();
  } else {
    window_->show();
  }
}

// The saver window's place: its screen, or the whole inside of its parent window.
QRect QtHost::saverGeometry() const {
  if (parent_) return QRect(QPoint(0, 0), parent_->size());
  return (screen_ ? screen_ : QGuiApplication::primaryScreen())->geometry();
}

void QtHost::fitSaverWindow() { window_->setGeometry(saverGeometry()); }

Size QtHost::screenSize() {
  const QRect r = saverGeometry();
  const double dpr = scale();
  return {static_cast<int>(std::lround(r.width() * dpr)), static_cast<int>(std::lround(r.height() * dpr))};
}

double QtHost::scale() const {
  if (parent_) return window_->devicePixelRatioF();
  return (screen_ ? screen_ : QGuiApplication::primaryScreen())->devicePixelRatio();
}

Point QtHost::cursorPos() {
  const QPoint p = QCursor::pos();
  return {p.x(), p.y()};
}

void QtHost::hideCursor() {
  if (!parent_) window_->setCursor(Qt::BlankCursor);
}

void QtHost::makeSaverWindow(Color background) {
  window_->saverMode = true;
  window_->setWindowFlags(parent_ ? Qt::Window | Qt::FramelessWindowHint
                                  : Qt::Window | Qt::FramelessWindowHint | Qt::WindowStaysOnTopHint);
  QPalette pal = window_->palette();
  pal.setColor(QPalette::Window, QColor(redOf(background), greenOf(background), blueOf(background)));
  window_->setPalette(pal);
  if (parent_) {
    // Made a child of the other program's window before it is ever shown: it never appears
    // as a window of its own.
    window_->winId();
    window_->windowHandle()->setParent(parent_->window());
  }
  // Without a window manager the full-screen state is only a hint: set the geometry too.
  window_->setGeometry(saverGeometry());
}

void QtHost::makeDialogWindow() {
  window_->saverMode = false;
  window_->setWindowTitle(kWindowCaption);
  window_->setWindowFlags(Qt::Window | Qt::CustomizeWindowHint | Qt::WindowTitleHint |
                          Qt::WindowCloseButtonHint | Qt::WindowStaysOnTopHint |
                          Qt::MSWindowsFixedSizeDialogHint);
  window_->setFixedSize(kDialogClientWidth, kDialogClientHeight);
  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  window_->move(screen.center() - QPoint(kDialogClientWidth / 2, kDialogClientHeight / 2));
}

void QtHost::invalidate() { window_->update(); }

void QtHost::invalidateRects(const std::vector<Rect>& rects) {
  QRegion region;
  const double dpr = window_->devicePixelRatioF();
  if (dpr == 1) {
    // The rectangles come banded as a region wants them (disjoint, sorted, one height per
    // top), so they are taken over as they are instead of being merged one by one.
    std::vector<QRect> qrects;
    qrects.reserve(rects.size());
    for (const Rect& r : rects) qrects.emplace_back(r.x, r.y, r.width, r.height);
    region.setRects(qrects.data(), static_cast<int>(qrects.size()));
  } else {
    // In device pixels, and the window counts in logical ones: rounded outwards they may
    // overlap, so they are merged.
    for (const Rect& r : rects) {
      const int left = static_cast<int>(std::floor(r.x / dpr)), top = static_cast<int>(std::floor(r.y / dpr));
      const int right = static_cast<int>(std::ceil((r.x + r.width) / dpr));
      const int bottom = static_cast<int>(std::ceil((r.y + r.height) / dpr));
      region += QRect(left, top, right - left, bottom - top);
    }
  }
  window_->update(region);
}

void QtHost::present(const Bitmap&) { window_->repaint(); }

void QtBoxes::information(const std::string& text) {
  QMessageBox box(QMessageBox::Information, "Information", QString::fromLocal8Bit(text.c_str()),
                  QMessageBox::Ok);
  box.exec();
}

void QtBoxes::error(const std::string& text) {
  QMessageBox box(QMessageBox::Critical, kApplicationTitle, QString::fromLocal8Bit(text.c_str()),
                  QMessageBox::Ok, owner_.isVisible() ? &owner_ : nullptr);
  box.exec();
}

void QtHost::destroyWindow() {
  window_->closingFromLogic = true;
  window_->close();
  // The saver's run ends its loop itself; the dialog's ends here.
  if (!onClose) QCoreApplication::quit();
}

}  // namespace veltra
