#include "dialog/qt/qt_dialog_services.h"

#include <QCheckBox>
#include <QColorDialog>
#include <QComboBox>
#include <QDateTime>
#include <QDir>
#include <QFileDialog>
#include <QFileInfo>
#include <QFontDialog>
#include <QFontInfo>
#include <QGridLayout>
#include <QGroupBox>
#include <QGuiApplication>
#include <QHeaderView>
#include <QImageReader>
#include <QLabel>
#include <QLineEdit>
#include <QLocale>
#include <QMimeDatabase>
#include <QRegularExpression>
#include <QScreen>
#include <QSplitter>
#include <QStandardPaths>
#include <QStyle>
#include <QTreeView>
#include <algorithm>
#include <cmath>

#include "dialog/qt/about_box.h"

namespace veltra {

QStringList pictureFilters() {
  return {QStringLiteral("All images (*.bmp *.jpg *.jpeg *.jpe *.jfif *.png)"),
          QStringLiteral("Bitmaps (*.bmp)"), QStringLiteral("JPeg (*.jpg *.jpeg *.jpe *.jfif)"),
          QStringLiteral("PNG (*.png)"), QStringLiteral("All files (*)")};
}

QStringList musicFilters() {
  return {
      QStringLiteral(
          "All supported formats (*.wav *.snd *.au *.aif *.aifc *.aiff *.mp3 *.mp2 *.mp1 *.asf *.wm *.wma "
          "*.wmv *.avi *.mpeg *.mpg *.m1v *.mpa *.mpe *.ogg *.oga *.opus *.flac *.m4a *.mp4 *.m4v *.mkv "
          "*.webm "
          "*.mov)"),
      QStringLiteral("Audio files (*.wav *.snd *.au *.aif *.aifc *.aiff *.wma *.mp3)"),
      QStringLiteral("MPEG audio files (*.mp3 *.mp2 *.mp1)"),
      QStringLiteral("Windows Media Files (*.asf *.wm *.wma *.wmv)"),
      QStringLiteral("Video files (*.avi *.wmv)"),
      QStringLiteral("Film files (MPEG) (*.mpeg *.mpg *.m1v *.mp2 *.mpa *.mpe)"),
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

void prepareFontDialog(QFontDialog& dialog) {
  // Face, style and size only: the effects (underline, strike-out) are not offered. Their
  // group keeps its place, though: the sample shares its row and would shrink to nothing.
  for (QGroupBox* box : dialog.findChildren<QGroupBox*>()) {
    if (box->title().remove('&') != QStringLiteral("Effects")) continue;
    for (QCheckBox* effect : box->findChildren<QCheckBox*>()) effect->hide();
    QSizePolicy policy = box->sizePolicy();
    policy.setRetainSizeWhenHidden(true);
    box->setSizePolicy(policy);
    box->hide();
  }
}

bool QtDialogServices::executeFontDialog(Font& font) {
  QFontDialog dialog(qFontOf(font), owner_);
  prepareFontDialog(dialog);
  if (dialog.exec() != QDialog::Accepted) return false;
  font = fontFromDialog(dialog.selectedFont(), font);
  return true;
}

namespace {

constexpr int kPreviewSide = 180;

// Shows the picture under the cursor beside the file list. Only regular files are read: a
// FIFO or a device would block the dialog.
void addPicturePreview(QFileDialog& dialog) {
  auto* grid = qobject_cast<QGridLayout*>(dialog.layout());
  if (!grid) return;
  auto* preview = new QLabel(&dialog);
  preview->setObjectName(QStringLiteral("picturePreview"));
  preview->setFixedSize(kPreviewSide, kPreviewSide);
  preview->setAlignment(Qt::AlignCenter);
  preview->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
  grid->addWidget(preview, 0, grid->columnCount(), grid->rowCount(), 1);
  QObject::connect(&dialog, &QFileDialog::currentChanged, preview, [preview](const QString& path) {
    QImage image;
    if (QFileInfo(path).isFile()) {
      QImageReader reader(path);
      reader.setAutoTransform(true);
      const QSize size = reader.size();
      const int side = kPreviewSide - 10;
      if (size.isValid()) reader.setScaledSize(size.scaled(side, side, Qt::KeepAspectRatio).boundedTo(size));
      image = reader.read();
    }
    preview->setPixmap(image.isNull() ? QPixmap() : QPixmap::fromImage(image));
  });
}

// The longest text a font draws among these.
int widestText(const QFontMetrics& metrics, const QStringList& texts) {
  int widest = 0;
  for (const QString& text : texts) widest = std::max(widest, metrics.horizontalAdvance(text));
  return widest;
}

// What the Type column says for the files a filter list shows, and for folders.
QStringList fileTypesOf(const QStringList& filters) {
  static const QRegularExpression pattern(QStringLiteral("\\*\\.(\\w+)"));
  QMimeDatabase mimes;
  QStringList types{QStringLiteral("Folder")};
  for (const QString& filter : filters)
    for (const QRegularExpressionMatch& m : pattern.globalMatch(filter))
      types << mimes.mimeTypeForFile(QStringLiteral("x.") + m.captured(1), QMimeDatabase::MatchExtension)
                   .comment();
  return types;
}

// The size, type and date columns follow what they hold; the name column takes the rest.
void fitColumnsToContents(QTreeView& tree) {
  QHeaderView* header = tree.header();
  header->setStretchLastSection(false);
  header->setSectionResizeMode(0, QHeaderView::Stretch);
  for (int column = 1; column <= 3; ++column)
    header->setSectionResizeMode(column, QHeaderView::ResizeToContents);
}

// The width the file list needs to show a fair part of every name and the size, type and
// date columns whole, for the files the filters show.
int fileListWidth(const QTreeView& tree, const QStringList& filters) {
  const QHeaderView* header = tree.header();
  const QFontMetrics metrics(tree.font());
  const QLocale locale = QLocale::system();
  const QDateTime late(QDate(2000, 12, 28), QTime(23, 58, 58));
  const QStringList samples[] = {
      {locale.formattedDataSize(999), locale.formattedDataSize((1 << 20) - 1),
       locale.formattedDataSize((qint64{1} << 40) - 1)},
      fileTypesOf(filters),
      {locale.toString(late, QLocale::ShortFormat)},
  };
  // What a view adds around a cell's text: focus frame and margins, generously.
  const int padding = 2 * metrics.averageCharWidth() + 8;
  int width = 26 * metrics.horizontalAdvance(QLatin1Char('w'));  // the name column
  for (int column = 1; column <= 3; ++column)
    width += std::max(header->sectionSizeHint(column), widestText(metrics, samples[column - 1]) + padding);
  return width + 2 * tree.frameWidth() +
         tree.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &tree);
}

// The width at which a list box shows its longest entry (before it is first shown, it tells
// only a small default).
int fullWidth(QComboBox& box) {
  const QComboBox::SizeAdjustPolicy policy = box.sizeAdjustPolicy();
  box.setSizeAdjustPolicy(QComboBox::AdjustToContents);
  const int width = box.sizeHint().width();
  box.setSizeAdjustPolicy(policy);
  return width;
}

// The width a list of places needs to show its entries whole.
int placesWidth(QAbstractItemView& places) {
  return places.sizeHintForColumn(0) + 2 * places.frameWidth() +
         places.style()->pixelMetric(QStyle::PM_ScrollBarExtent, nullptr, &places);
}

// Sizes the dialog so that it shows its places, its file list and its list of file types
// whole, as far as the screen allows: the layout's own minimum with those at their full
// widths. They go back to their own minimums afterwards, so the user may still shrink it.
void fitOpenDialog(QFileDialog& dialog, const QStringList& filters, const QRect& available) {
  auto* places = dialog.findChild<QAbstractItemView*>(QStringLiteral("sidebar"));
  auto* tree = dialog.findChild<QTreeView*>(QStringLiteral("treeView"));
  auto* types = dialog.findChild<QComboBox*>(QStringLiteral("fileTypeCombo"));
  auto* splitter = dialog.findChild<QSplitter*>(QStringLiteral("splitter"));
  QSize size = dialog.sizeHint();
  int placesSide = 0;
  if (places && tree && types && splitter && dialog.layout()) {
    fitColumnsToContents(*tree);
    placesSide = placesWidth(*places);
    struct Wanted {
      QWidget* widget;
      int width;
      int ownMinimum;
    } wanted[] = {{places, placesSide, places->minimumWidth()},
                  {tree, fileListWidth(*tree, filters), tree->minimumWidth()},
                  {types, fullWidth(*types), types->minimumWidth()}};
    for (const Wanted& w : wanted) w.widget->setMinimumWidth(std::max(w.width, w.ownMinimum));
    dialog.layout()->invalidate();
    size = size.expandedTo(dialog.minimumSizeHint());
    for (const Wanted& w : wanted) w.widget->setMinimumWidth(w.ownMinimum);
    dialog.layout()->invalidate();
  }
  size.setHeight(std::max(size.height(), kPreviewSide + 300));
  // Room for the window's frame and title bar.
  dialog.resize(size.boundedTo(available.size() - QSize(16, 48)));
  if (splitter && placesSide > 0) splitter->setSizes({placesSide, size.width()});
}

}  // namespace

QString openingFolder(FileDialogKind kind, const std::string& lastFolder) {
  const QString last = QString::fromLocal8Bit(lastFolder.c_str());
  if (!last.isEmpty() && QFileInfo(last).isDir()) return last;
  const QString standard = QStandardPaths::writableLocation(
      kind == FileDialogKind::Pictures ? QStandardPaths::PicturesLocation : QStandardPaths::MusicLocation);
  if (!standard.isEmpty() && QFileInfo(standard).isDir()) return standard;
  return {};
}

void prepareOpenDialog(QFileDialog& dialog, FileDialogKind kind, const QRect& available,
                       const std::string& lastFolder) {
  if (const QString folder = openingFolder(kind, lastFolder); !folder.isEmpty()) dialog.setDirectory(folder);
  dialog.setFileMode(QFileDialog::ExistingFiles);
  dialog.setAcceptMode(QFileDialog::AcceptOpen);
  dialog.setOption(QFileDialog::DontUseNativeDialog);
  dialog.setViewMode(QFileDialog::Detail);
  const QStringList filters = kind == FileDialogKind::Pictures ? pictureFilters() : musicFilters();
  dialog.setNameFilters(filters);
  if (kind == FileDialogKind::Pictures) addPicturePreview(dialog);
  fitOpenDialog(dialog, filters, available);
}

QStringList typedFileNames(const QString& text) {
  if (!text.contains(QLatin1Char('"'))) return text.trimmed().isEmpty() ? QStringList{} : QStringList{text};
  // "one" "two" "three": every second piece between the quotes is a name.
  QStringList names;
  const QStringList pieces = text.split(QLatin1Char('"'));
  for (qsizetype i = 1; i < pieces.size(); i += 2)
    if (!pieces[i].isEmpty()) names << pieces[i];
  return names;
}

QStringList chosenFiles(const QFileDialog& dialog) {
  // The dialog itself takes the names typed only when none of them is listed: a name its
  // filter hides would be dropped.
  QStringList files;
  if (auto* edit = dialog.findChild<QLineEdit*>(QStringLiteral("fileNameEdit"))) {
    const QDir folder = dialog.directory();
    for (QString name : typedFileNames(edit->text())) {
      if (name == QLatin1String("~") || name.startsWith(QLatin1String("~/")))
        name.replace(0, 1, QDir::homePath());
      const QFileInfo file(QDir::cleanPath(folder.absoluteFilePath(name)));
      if (file.exists() && !file.isDir()) files << file.absoluteFilePath();
    }
  }
  return files.isEmpty() ? dialog.selectedFiles() : files;
}

void QtDialogServices::executeOpenDialog(FileDialogKind kind, FileDialogState& state) {
  QFileDialog dialog(owner_);
  const QScreen* screen = owner_ ? owner_->screen() : QGuiApplication::primaryScreen();
  prepareOpenDialog(dialog, kind, screen ? screen->availableGeometry() : QRect(0, 0, 1024, 768),
                    state.folder);
  if (dialog.exec() != QDialog::Accepted) return;
  const QStringList chosen = chosenFiles(dialog);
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
