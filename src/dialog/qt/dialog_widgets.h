#pragma once
// Small widgets the settings dialog needs beyond Qt's own: a picture (the preview and the
// about pictures), a colour swatch and a group box with its frame where the layout expects it.
#include <QGroupBox>
#include <QImage>
#include <QWidget>
#include <functional>

#include "host/bitmap.h"

namespace veltra {

// The raster's pixels as an image, without a copy (they are RGB32 already).
QImage imageOf(const Bitmap& bitmap);
// A copy in which the transparent key colour has become transparent.
QImage transparentImageOf(const Bitmap& bitmap);

// Shows an image unscaled at its top-left; reports pointer moves and clicks.
class PictureWidget : public QWidget {
  Q_OBJECT
 public:
  explicit PictureWidget(QWidget* parent) : QWidget(parent) {}
  // A picture that changes in place (the preview): drawn from the bitmap at every paint.
  void showBitmap(const Bitmap* bitmap) { bitmap_ = bitmap; }
  void setImage(QImage image) { image_ = std::move(image); }
  std::function<void()> onMouseMove;
  std::function<void()> onClick;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseMoveEvent(QMouseEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  const Bitmap* bitmap_ = nullptr;
  QImage image_;
};

// A filled rectangle with a thin dark outline; reports the release of any mouse button.
class SwatchWidget : public QWidget {
  Q_OBJECT
 public:
  explicit SwatchWidget(QWidget* parent) : QWidget(parent) {}
  void setFill(const QColor& fill);
  QColor fill() const { return fill_; }
  std::function<void()> onMouseUp;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void mouseReleaseEvent(QMouseEvent* event) override;

 private:
  QColor fill_;
};

// A group box whose frame's top line runs through the middle of its title, as the dialog's
// layout expects it, whatever the style: styles that draw it below the title would run it
// through the labels placed just under the title.
class GroupBox : public QGroupBox {
  Q_OBJECT
 public:
  using QGroupBox::QGroupBox;
  // The row of the frame's top line.
  int frameTop() const { return fontMetrics().height() / 2; }

 protected:
  void paintEvent(QPaintEvent* event) override;
};

}  // namespace veltra
