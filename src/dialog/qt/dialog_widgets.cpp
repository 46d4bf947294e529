/*
 * Turns host bitmaps into Qt images and paints the dialog's small custom widgets. A picture shows
 * its live bitmap if it has one, otherwise its stored image; setting either schedules no repaint,
 * whereas a changed swatch fill does. Mouse events without a callback, or released outside the
 * widget, are ignored so that Qt offers them to the parent.
 */
#include "dialog/qt/dialog_widgets.h"

#include <qdrawutil.h>

#include <QMouseEvent>
#include <QPainter>
#include <QStyle>

#include "dialog/builtin_pictures.h"

namespace veltra {

QImage imageOf(const Bitmap& bitmap) {
  // The image only borrows the pixels, so the bitmap must outlive it.
  return QImage(reinterpret_cast<const uchar*>(bitmap.nativeData()), bitmap.width(), bitmap.height(),
                bitmap.width() * 4, QImage::Format_RGB32);
}

QImage transparentImageOf(const Bitmap& bitmap) {
  // The conversion gives every pixel alpha 255, as qRgb does for the key, so whole values can be
  // compared below.
  QImage image = imageOf(bitmap).convertToFormat(QImage::Format_ARGB32);
  const QRgb key = qRgb(redOf(kTransparentKey), greenOf(kTransparentKey), blueOf(kTransparentKey));
  for (int y = 0; y < image.height(); ++y) {
    auto* line = reinterpret_cast<QRgb*>(image.scanLine(y));
    for (int x = 0; x < image.width(); ++x)
      if (line[x] == key) line[x] = qRgba(0, 0, 0, 0);
  }
  return image;
}

void PictureWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  if (bitmap_)
    painter.drawImage(0, 0, imageOf(*bitmap_));
  else
    painter.drawImage(0, 0, image_);
}

void PictureWidget::mouseMoveEvent(QMouseEvent* event) {
  if (onMouseMove)
    onMouseMove();
  else
    event->ignore();
}

void PictureWidget::mouseReleaseEvent(QMouseEvent* event) {
  // A click: the button went up over the picture.
  if (onClick && event->button() == Qt::LeftButton && rect().contains(event->position().toPoint()))
    onClick();
  else
    event->ignore();
}

void SwatchWidget::setFill(const QColor& fill) {
  if (fill == fill_) return;
  fill_ = fill;
  update();
}

void SwatchWidget::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  painter.setPen(QColor(0, 0, 0));
  painter.setBrush(fill_);
  // A one-pixel outline extends one past the rectangle's size: a 20-wide swatch needs 19 here to
  // keep its right edge visible.
  painter.drawRect(rect().adjusted(0, 0, -1, -1));
}

void SwatchWidget::mouseReleaseEvent(QMouseEvent* event) {
  if (onMouseUp && rect().contains(event->position().toPoint()))
    onMouseUp();
  else
    event->ignore();
}

void GroupBox::paintEvent(QPaintEvent*) {
  QPainter painter(this);
  const QFontMetrics metrics = fontMetrics();
  const int indent = metrics.averageCharWidth();
  const QRect titleRect(indent, 0, metrics.horizontalAdvance(title()) + indent, metrics.height());
  // An etched frame, broken where the title sits.
  painter.save();
  // Only the frame is clipped; restore lifts the clip before the title is drawn into the gap.
  if (!title().isEmpty()) painter.setClipRegion(QRegion(rect()).subtracted(titleRect));
  qDrawShadeRect(&painter, rect().adjusted(0, frameTop(), 0, 0), palette(), true, 1, 0);
  painter.restore();
  style()->drawItemText(&painter, titleRect, Qt::AlignCenter | Qt::TextShowMnemonic, palette(), isEnabled(),
                        title(), QPalette::WindowText);
}

}  // namespace veltra
