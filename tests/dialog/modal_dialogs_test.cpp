// The Qt dialogs the settings dialog opens, as a user meets them: the font dialog's sample,
// the file dialogs' filters, size and typed names, and the group boxes' frames.
#include <fcntl.h>
#include <gtest/gtest.h>
#include <sys/stat.h>
#include <unistd.h>

#include <QAbstractItemView>
#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFileDialog>
#include <QFileSystemModel>
#include <QFontDialog>
#include <QGroupBox>
#include <QHeaderView>
#include <QLabel>
#include <QLineEdit>
#include <QScrollBar>
#include <QTest>
#include <QTimer>
#include <QTreeView>
#include <atomic>
#include <set>
#include <thread>

#include "dialog/qt/dialog_view.h"
#include "dialog/qt/dialog_widgets.h"
#include "dialog/qt/qt_dialog_services.h"
#include "dialog_fixture.h"

namespace veltra::test {
namespace {

template <typename T>
T* child(const QWidget& parent, const char* name) {
  T* w = parent.findChild<T*>(QString::fromLatin1(name));
  if (!w) ADD_FAILURE() << "no " << name;
  return w;
}

// The widest a view's column wants to be for what it holds.
int contentsWidth(QAbstractItemView* view, int column) { return view->sizeHintForColumn(column); }

// A folder holding these (empty) files and one subfolder.
struct FileFolder {
  TempDir dir;
  explicit FileFolder(std::initializer_list<const char*> names) {
    for (const char* name : names) dir.write(name, std::string(1500, 'x'));
    std::filesystem::create_directory(dir.path() / "a folder");
  }
  QString path() const { return QString::fromStdString(dir.path().string()); }
  QString file(const char* name) const { return path() + '/' + QLatin1String(name); }
};

// Shows a file dialog on a folder and waits until its list holds the folder's entries.
void showOn(QFileDialog& dialog, const FileFolder& folder, int entries) {
  dialog.setDirectory(folder.path());
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* model = dialog.findChild<QFileSystemModel*>();
  ASSERT_NE(model, nullptr);
  ASSERT_TRUE(QTest::qWaitFor([&] { return model->rowCount(model->index(folder.path())) >= entries; }, 5000));
  QTest::qWait(50);  // the columns follow their contents in the next layout pass
}

TEST(FontDialog, ShowsItsSampleAndOffersNoEffects) {
  DialogView::installFontSubstitutions();
  QFontDialog dialog(qFontOf(Font{"Fixedsys", 13, kBold, 0}));
  prepareFontDialog(dialog);
  dialog.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&dialog));
  auto* sample = child<QLineEdit>(dialog, "qt_fontDialog_sampleEdit");
  ASSERT_NE(sample, nullptr);
  EXPECT_TRUE(sample->isVisible());
  EXPECT_GE(sample->height(), sample->fontMetrics().height());
  EXPECT_GE(sample->width(), sample->fontMetrics().horizontalAdvance(sample->text()));
  // Underline and strike-out are not offered.
  for (QCheckBox* box : dialog.findChildren<QCheckBox*>())
    EXPECT_FALSE(box->isVisible()) << box->text().toStdString();
}

// The picture dialog opens in the user's Pictures folder, the music dialog in Music (from
// XDG_CONFIG_HOME/user-dirs.dirs), or where the list's last entry is.
TEST(FileDialogs, OpenWhereTheLastEntryIsElseInTheUsersFolder) {
  TempDir home;
  std::filesystem::create_directories(home.path() / "Bilder");
  std::filesystem::create_directories(home.path() / "Musik");
  std::filesystem::create_directories(home.path() / "last");
  const std::string root = home.path().string();
  home.write("user-dirs.dirs", "XDG_PICTURES_DIR=\"" + root + "/Bilder\"\nXDG_MUSIC_DIR=\"" + root +
                                   "/Musik\"\nXDG_VIDEOS_DIR=\"" + root + "/gone\"\n");
  const QByteArray before = qgetenv("XDG_CONFIG_HOME");
  qputenv("XDG_CONFIG_HOME", QByteArray::fromStdString(root));
  const QString at = QString::fromStdString(root);
  struct Case {
    const char* what;
    FileDialogKind kind;
    std::string last;
    QString expected;
  };
  const Case cases[] = {
      {"pictures, empty list", FileDialogKind::Pictures, "", at + "/Bilder"},
      {"music, empty list", FileDialogKind::Music, "", at + "/Musik"},
      {"the last entry's folder", FileDialogKind::Pictures, root + "/last", at + "/last"},
      {"the last entry's folder is gone", FileDialogKind::Music, root + "/gone", at + "/Musik"},
  };
  for (const Case& c : cases) {
    EXPECT_EQ(openingFolder(c.kind, c.last), c.expected) << c.what;
    QFileDialog dialog;
    prepareOpenDialog(dialog, c.kind, QRect(0, 0, 1920, 1080), c.last);
    EXPECT_EQ(dialog.directory().absolutePath(), c.expected) << c.what;
  }
  // A Pictures folder that does not exist: the toolkit's own choice.
  home.write("user-dirs.dirs", "XDG_PICTURES_DIR=\"" + root + "/gone\"\n");
  std::filesystem::remove(home.path() / "Bilder");
  EXPECT_EQ(openingFolder(FileDialogKind::Pictures, ""), QString());
  if (before.isNull())
    qunsetenv("XDG_CONFIG_HOME");
  else
    qputenv("XDG_CONFIG_HOME", before);
}

TEST(FileDialogs, OpenWithTheFilterOfEverySupportedFile) {
  const struct {
    FileDialogKind kind;
    const char* first;
  } cases[] = {{FileDialogKind::Music, "All supported formats ("},
               {FileDialogKind::Pictures, "All images ("}};
  for (const auto& c : cases) {
    SCOPED_TRACE(c.first);
    QFileDialog dialog;
    prepareOpenDialog(dialog, c.kind, QRect(0, 0, 1920, 1080));
    EXPECT_TRUE(dialog.selectedNameFilter().startsWith(QLatin1String(c.first)));
    EXPECT_TRUE(dialog.nameFilters().last().startsWith(QLatin1String("All files")));
    EXPECT_EQ(dialog.fileMode(), QFileDialog::ExistingFiles);
  }
  // Every pattern of every other filter is among the first one's.
  const QStringList music = musicFilters();
  for (const QString& filter : music.mid(1, music.size() - 2))
    for (const QString& pattern : filter.section('(', -1).chopped(1).split(' '))
      EXPECT_TRUE(music.front().contains(pattern + ' ') || music.front().contains(pattern + ')'))
          << pattern.toStdString();
}

TEST(FileDialogs, TypedNamesSplitAtTheirQuotes) {
  const struct {
    const char* text;
    QStringList names;
  } cases[] = {
      {"a.wav", {"a.wav"}},
      {"a b.wav", {"a b.wav"}},
      {"/abs/a.wav", {"/abs/a.wav"}},
      {R"("a.wav" "b.ogg" "c.mp3")", {"a.wav", "b.ogg", "c.mp3"}},
      {R"("a b.wav""c.mp3")", {"a b.wav", "c.mp3"}},
      {R"("a.wav" "")", {"a.wav"}},
      {"", {}},
      {"   ", {}},
  };
  for (const auto& c : cases) EXPECT_EQ(typedFileNames(QString::fromUtf8(c.text)), c.names) << c.text;
}

// Runs the real file dialog of the settings dialog; while it is open, `user` acts on it.
FileDialogState runOpenDialog(FileDialogKind kind, const std::function<void(QFileDialog&)>& user) {
  QWidget owner;
  QtDialogServices services(&owner);
  FileDialogState state{"before", {"before"}, {}};
  bool acted = false;
  std::function<void()> poll = [&] {
    auto* dialog = qobject_cast<QFileDialog*>(QApplication::activeModalWidget());
    if (!dialog) {
      QTimer::singleShot(10, poll);
      return;
    }
    acted = true;
    user(*dialog);
    if (dialog->isVisible()) dialog->reject();  // never left open: the test would hang
  };
  QTimer::singleShot(0, poll);
  services.executeOpenDialog(kind, state);
  EXPECT_TRUE(acted);
  return state;
}

TEST(FileDialogs, EveryTypedFileThatExistsIsAddedAlsoWhenTheFilterHidesIt) {
  const struct {
    FileDialogKind kind;
    const char* typed;        // names as typed, existing ones and one that does not exist
    const char* expected[4];  // the existing ones, in the typed order
  } cases[] = {
      {FileDialogKind::Music,
       R"("a.wav" "b.ogg" "notes.txt" "gone.wav" "c.mp3")",
       {"a.wav", "b.ogg", "notes.txt", "c.mp3"}},
      {FileDialogKind::Pictures,
       R"("p.bmp" "notes.txt" "q.jpg" "gone.jpg" "r.gif")",
       {"p.bmp", "notes.txt", "q.jpg", "r.gif"}},
  };
  for (const auto& c : cases) {
    SCOPED_TRACE(c.typed);
    const FileFolder folder{"a.wav", "b.ogg", "c.mp3", "notes.txt", "p.bmp", "q.jpg", "r.gif"};
    const FileDialogState state = runOpenDialog(c.kind, [&](QFileDialog& dialog) {
      showOn(dialog, folder, 3);
      auto* edit = child<QLineEdit>(dialog, "fileNameEdit");
      QTest::keyClicks(edit, QString::fromUtf8(c.typed));
      QTest::keyClick(edit, Qt::Key_Return);
      EXPECT_FALSE(dialog.isVisible()) << "the dialog did not take the names";
    });
    std::vector<std::string> expected;
    for (const char* name : c.expected) expected.push_back(folder.file(name).toStdString());
    EXPECT_EQ(state.files, expected);
    EXPECT_EQ(state.fileName, expected.front());
  }
  // Cancelled: nothing changes.
  const FileDialogState cancelled = runOpenDialog(FileDialogKind::Music, [](QFileDialog& dialog) {
    QTest::keyClicks(child<QLineEdit>(dialog, "fileNameEdit"), QStringLiteral("/etc/hostname"));
    dialog.reject();
  });
  EXPECT_EQ(cancelled.files, std::vector<std::string>{"before"});
}

TEST(FileDialogs, OpenAtASizeWhereNothingIsCut) {
  const FileFolder folder{"a.wav", "track with a rather long name.flac", "c.mp3", "p.bmp", "q.jpg"};
  for (FileDialogKind kind : {FileDialogKind::Music, FileDialogKind::Pictures}) {
    SCOPED_TRACE(kind == FileDialogKind::Music ? "music" : "pictures");
    QFileDialog dialog;
    const QRect screen(0, 0, 1920, 1080);
    prepareOpenDialog(dialog, kind, screen);
    showOn(dialog, folder, 3);
    EXPECT_LE(dialog.width(), screen.width());
    EXPECT_LE(dialog.height(), screen.height());
    // The file types: the label and the whole text of the chosen filter.
    auto* types = child<QComboBox>(dialog, "fileTypeCombo");
    auto* typesLabel = child<QLabel>(dialog, "fileTypeLabel");
    EXPECT_GE(types->width(), types->sizeHint().width()) << types->currentText().toStdString();
    EXPECT_GE(typesLabel->width(), typesLabel->sizeHint().width());
    // Size, type and date whole, their titles too, and no column beyond the list's right edge.
    auto* tree = child<QTreeView>(dialog, "treeView");
    QHeaderView* header = tree->header();
    for (int column = 1; column <= 3; ++column) {
      EXPECT_GE(header->sectionSize(column), contentsWidth(tree, column)) << column;
      EXPECT_GE(header->sectionSize(column), header->sectionSizeHint(column)) << column;
    }
    EXPECT_EQ(tree->horizontalScrollBar()->maximum(), 0);
    EXPECT_GE(header->sectionSize(0), header->sectionSizeHint(0));
    // The places beside the list show their names whole.
    auto* places = child<QAbstractItemView>(dialog, "sidebar");
    EXPECT_GE(places->viewport()->width(), contentsWidth(places, 0));
  }
  // A small screen bounds the dialog.
  QFileDialog small;
  prepareOpenDialog(small, FileDialogKind::Music, QRect(0, 0, 800, 600));
  EXPECT_LE(small.width(), 800);
  EXPECT_LE(small.height(), 600);
}

TEST(FileDialogs, PicturePreviewShowsPicturesAndNeverOpensAFifo) {
  TempDir dir;
  const std::string picture = (dir.path() / "small.bmp").string();
  QImage image(40, 20, QImage::Format_RGB32);
  image.fill(QColor(200, 30, 30));
  ASSERT_TRUE(image.save(QString::fromStdString(picture)));
  const std::string fifo = (dir.path() / "blocks.jpg").string();
  ASSERT_EQ(mkfifo(fifo.c_str(), 0600), 0);

  QFileDialog dialog;
  prepareOpenDialog(dialog, FileDialogKind::Pictures, QRect(0, 0, 1920, 1080));
  auto* preview = child<QLabel>(dialog, "picturePreview");
  ASSERT_NE(preview, nullptr);
  emit dialog.currentChanged(QString::fromStdString(picture));
  EXPECT_EQ(preview->pixmap().toImage().pixel(preview->pixmap().width() / 2, preview->pixmap().height() / 2),
            qRgb(200, 30, 30));

  // A reader blocked in opening the FIFO lets a non-blocking writer in; one that never opens
  // it leaves the writer refused. The writer keeps trying until the preview has answered,
  // which also frees a blocked reader, so the test ends either way.
  std::atomic<bool> answered{false}, readerWasBlocked{false};
  std::thread writer([&] {
    for (int i = 0; i < 200 && !answered; ++i) {
      const int fd = open(fifo.c_str(), O_WRONLY | O_NONBLOCK);
      if (fd >= 0) {
        readerWasBlocked = true;
        close(fd);
        return;
      }
      std::this_thread::sleep_for(std::chrono::milliseconds(20));
    }
  });
  emit dialog.currentChanged(QString::fromStdString(fifo));
  answered = true;
  writer.join();
  EXPECT_FALSE(readerWasBlocked);
  EXPECT_TRUE(preview->pixmap().isNull());
}

TEST(GroupBoxes, FramesRunClearOfTheControlsInside) {
  DialogFixture f;
  QWidget window;
  window.setFixedSize(632, 446);
  DialogView view(f.d, &window, &f.services);
  f.start(false);
  view.sync();
  window.show();
  ASSERT_TRUE(QTest::qWaitForWindowExposed(&window));
  for (const char* name : {"colorsBox", "intensivityBox", "speedBox", "xtensivityBox"}) {
    SCOPED_TRACE(name);
    auto* box = child<QGroupBox>(window, name);
    ASSERT_NE(box, nullptr);
    // The box alone, without what it holds.
    QImage image(box->size(), QImage::Format_RGB32);
    box->render(&image, QPoint(), QRegion(), QWidget::DrawWindowBackground);
    const QRgb background = image.pixel(box->width() / 2, box->height() / 2);
    for (QWidget* inside : box->findChildren<QWidget*>(Qt::FindDirectChildrenOnly)) {
      const QRect r = inside->geometry();
      std::set<QRgb> seen;
      for (int y = r.top(); y <= r.bottom(); ++y)
        for (int x = r.left(); x <= r.right(); ++x) seen.insert(image.pixel(x, y));
      EXPECT_EQ(seen, std::set<QRgb>{background}) << inside->objectName().toStdString() << " is crossed";
    }
    // The frame is there: its left edge below the title, and its top line left of the title.
    int left = 0, top = 0;
    for (int y = 20; y < box->height() - 2; ++y) left += image.pixel(0, y) != background;
    for (int y = 0; y < 14; ++y) top += image.pixel(2, y) != background;
    EXPECT_GT(left, box->height() / 2);
    EXPECT_GT(top, 0);
  }
  // The colour labels keep their places under the title.
  EXPECT_EQ(child<QLabel>(window, "StaticText4")->geometry(), QRect(22, 15, 44, 20));
  EXPECT_EQ(child<QLabel>(window, "StaticText6")->geometry(), QRect(161, 15, 68, 20));
}

}  // namespace
}  // namespace veltra::test
