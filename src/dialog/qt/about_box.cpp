/*
 * Builds the whole window in the constructor: the picture is drawn once into a local bitmap and
 * copied into a label that the window owns as its child, so there is nothing to repaint by hand
 * later.
 */
#include "dialog/qt/about_box.h"

#include <QGuiApplication>
#include <QLabel>
#include <QScreen>

#include "dialog/builtin_pictures.h"
#include "dialog/qt/dialog_widgets.h"

namespace veltra {

TAboutBox::TAboutBox(QWidget* owner)
    : QDialog(owner, Qt::Dialog | Qt::CustomizeWindowHint | Qt::WindowTitleHint | Qt::WindowCloseButtonHint |
                         Qt::MSWindowsFixedSizeDialogHint) {
  setObjectName(QStringLiteral("AboutBox"));
  setWindowTitle(QStringLiteral("About"));
  setFixedSize(kAboutPictureWidth, kAboutPictureHeight);
  QPalette black = palette();
  black.setColor(QPalette::Window, Qt::black);
  setPalette(black);
  setAutoFillBackground(true);

  Bitmap picture;
  drawAboutPicture(picture);
  auto* image = new QLabel(this);
  image->setObjectName(QStringLiteral("Image1"));
  image->setGeometry(0, 0, kAboutPictureWidth, kAboutPictureHeight);
  // A copy: the bitmap goes when this constructor ends.
  image->setPixmap(QPixmap::fromImage(imageOf(picture).copy()));

  const QRect screen = QGuiApplication::primaryScreen()->availableGeometry();
  // The available area leaves out task bars and docks. Taking half the picture's size from its
  // centre gives the window's top left corner.
  move(screen.center() - QPoint(kAboutPictureWidth / 2, kAboutPictureHeight / 2));
}

}  // namespace veltra
