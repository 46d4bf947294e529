#include "dialog/qt/qt_dialog_services.h"

#include <QColorDialog>
#include <QFileDialog>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QImageReader>
#include <QLabel>
#include <cmath>

#include "dialog/qt/about_box.h"

namespace veltra {

QStringList pictureFilters() {
  return {QStringLiteral("All images (*.bmp *.jpg *.jpeg *.jpe *.jfif *.png)"), QStringLiteral("Bitmaps (*.bmp)"),
          QStringLiteral("JPeg (*.jpg *.jpeg *.jpe *.jfif)"), QStringLiteral("PNG (*.png)"),
          QStringLiteral("All files (*)")};
}

QStringList musicFilters() {
  return {
      QStringLiteral("Audio files (*.wav *.snd *.au *.aif *.aifc *.aiff *.wma *.mp3)"),
      QStringLiteral("MPEG audio files (*.mp3 *.mp2 *.mp1)"),
      QStringLiteral("Windows Media Files (*.asf *.wm *.wma *.wmv)"),
      QStringLiteral("Video files (*.avi *.wmv)"),
      QStringLiteral("Film files (MPEG) (*.mpeg *.mpg *.m1v *.mp2 *.mpa *.mpe)"),
      QStringLiteral(
          "All supported formats (*.wav *.snd *.au *.aif *.aifc *.aiff *.mp3 *.mp2 *.mp1 *.asf *.wm *.wma "
          "*.wmv *.avi *.mpeg *.mpg *.m1v *.mpa *.mpe *.ogg *.opus *.flac *.m4a)"),
      QStringLiteral("All files (*)"),
  };
}

namespace {
constexpr double kDotsPerInch = 96.0;
constexpr int kDefaultCharHeight = 13;  // what a font of height 0 shows
}  // namespace

QFont qFontOf(const Font& font) {
  QFont q(QString::fromLocal8Bit(font.name.c_str()));
  const int pixels = font.height == 0 ? kDefaultCharHeight : std::abs(font.height);
  q.setPointSize(std::max(1, static_cast<int>(std::lround(pixels * 72.0 / kDotsPerInch))));
  q.setBold(font.bold());
  q.setItalic(font.italic());
  // The installed face a classic name stands for, so a font dialog can select it.
  q.setFamily(QFontInfo(q).family());
  return q;
}

Font fontFromDialog(const QFont& chosen, const Font& opened) {
  Font font = opened;
  if (chosen.family() != QFontInfo(qFontOf(opened)).family())
    font.name = chosen.family().toLocal8Bit().toStdString();
  const double points = chosen.pointSizeF();
  const int pixels =
      points > 0 ? static_cast<int>(std::lround(points * kDotsPerInch / 72.0)) : chosen.pixelSize();
  font.height = -std::max(pixels, 1);
  font.style = static_cast<uint8_t>((chosen.bold() ? kBold : 0) | (chosen.italic() ? kItalic : 0));
  return font;
}

bool QtDialogServices::executeColorDialog(Color& color) {
  QColorDialog dialog(QColor(redOf(color), greenOf(color), blueOf(color)), owner_);
  if (dialog.exec() != QDialog::Accepted) return false;
  const QColor chosen = dialog.selectedColor();
  color = rgb(chosen.red(), chosen.green(), chosen.blue());
  return true;
}

bool QtDialogServices::executeFontDialog(Font& font) {
  QFontDialog dialog(qFontOf(font), owner_);
  // Face, style and size only: the effects (underline, strike-out) are not offered.
  for (QGroupBox* box : dialog.findChildren<QGroupBox*>())
    if (box->title().remove('&') == QStringLiteral("Effects")) box->hide();
  if (dialog.exec() != QDialog::Accepted) return false;
  font = fontFromDialog(dialog.selectedFont(), font);
  return true;
}

namespace {
// Shows the picture under the cursor beside the file list.
void addPicturePreview(QFileDialog& dialog) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!grid) return;
  auto* preview = new QLabel(&dialog);
  preview->setFixedSize(180, 180);
  preview->setAlignment(Qt::AlignCenter);
  preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
    QImageReader reader(path);
    reader.setAutoTransform(true);
    const QSize size = reader.size();
    if (size.isValid()) reader.setScaledSize(size.scaled(170, 170, Qt::KeepAspectRatio).boundedTo(size));
    const QImage image = reader.read();
    preview->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
  });
}
}  // namespace

void QtDialogServices::executeOpenDialog(FileDialogKind kind, FileDialogState& state) {
  QFileDialog dialog(owner_);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setNameFilters(kind == FileDialogKind::Pictures ? pictureFilters() : musicFilters());
  if (kind == FileDialogKind::Pictures) addPicturePreview(dialog);
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList chosen = dialog.selectedFiles();
  if (chosen.isEmpty()) return;
  state.files.clear();
  for (const QString& path : chosen) state.files.push_back(path.toLocal8Bit().toStdString());
  state.fileName = state.files.front();
}

void QtDialogServices::showAboutBox() {
  TAboutBox box(owner_);
  box.exec();
}

}  // namespace veltra
