// The dialog's Qt widgets: places, captions, hints, start states, and user actions
// reaching the handlers.
#include "dialog/qt/dialog_view.h"

#include <gtest/gtest.h>

#include <QApplication>
#include <QCheckBox>
#include <QComboBox>
#include <QFontInfo>
#include <QGroupBox>
#include <QLabel>
#include <QListWidget>
#include <QRadioButton>
#include <QSlider>
#include <QStyle>
#include <QTest>
#include <QToolButton>

#include "dialog/qt/about_box.h"
#include "dialog/qt/dialog_widgets.h"
#include "dialog/qt/qt_dialog_services.h"
#include "dialog_fixture.h"

namespace veltra::test {
namespace {

// Puts the Qt widgets on top of the dialog model of DialogFixture. Members are destroyed in
// reverse order, so the view goes first, then the window, and the model and services it was given
// last.
struct ViewFixture {
  DialogFixture f;
  QWidget window;
  std::unique_ptr<DialogView> view;

  ViewFixture() {
    // Large enough for the whole table below: the rightmost controls end at 627 and the lowest
    // group boxes at 376 + 67 = 443.
    window.setFixedSize(632, 446);
    view = std::make_unique<DialogView>(f.d, &window, &f.services);
  }
  // Searches all levels by object name, so buttons inside a panel are found too. A missing name,
  // or a widget of another type, records a failure without ending the test and returns null.
  template <typename T = QWidget>
  T* widget(const char* name) {
    T* w = window.findChild<T*>(QString::fromLatin1(name));
    if (!w) ADD_FAILURE() << "no " << name;
    return w;
  }
  // The dialog opened from the default settings, shown on the screen.
  void openAndShow() {
    // The model is filled before the first sync, so the widgets take over loaded values and not
    // their design state.
    f.start(false);
    view->sync();
    window.show();
    // Key events and focus need an active window; the tab order and typing tests depend on this.
    QApplication::setActiveWindow(&window);
    // Runs the event loop until the window is exposed or the wait times out. Mouse moves and
    // visibility checks are meaningful only after that.
    EXPECT_TRUE(QTest::qWaitForWindowExposed(&window));
  }
  // Mapped to window coordinates, because a widget's own rectangle starts at 0,0 and may lie
  // inside a panel or group box.
  QPoint centerOf(const char* name) {
    QWidget* w = widget(name);
    return w->mapTo(&window, w->rect().center());
  }
  // Sent to the window and not to a widget, so Qt itself finds what lies under the point and
  // produces the enter and leave events. The window handle exists only once the window has been
  // shown.
  void moveTo(QPoint p) { QTest::mouseMove(window.windowHandle(), p); }
};

// One control at design time. x and y count from the corner of the direct parent, so a button in a
// panel has small numbers wherever the panel lies.
struct Row {
  const char* name;
  const char* kind;  // class
  const char* parent;
  int x, y, w, h;
  const char* caption;
  const char* hint;
  bool shown;  // at design time, before the dialog fills itself
  // Holds for the control together with its parents below the window, not just for its own flag.
  bool enabled;
};

// The window's controls as laid out for it.
const Row kRows[] = {
    {"bkImage", "veltra::PictureWidget", "Form1", 5, 5, 400, 304, "", "", true, true},
    {"veltraScreenRadio", "QRadioButton", "Form1", 413, 5, 129, 17, "code emulation", "", false, true},
    {"veltraShowRadio", "QRadioButton", "Form1", 413, 22, 108, 17, "slide-show", "", false, true},
    {"fitPictures", "QCheckBox", "Form1", 523, 22, 104, 17, "fit the screen",
     "pictures larger than the screen: scaled down to fit it (unticked: at their size)", false, false},
    {"visPicturesBox", "QListWidget", "Form1", 413, 40, 213, 139, "", "", false, false},
    {"filesPanel", "QFrame", "Form1", 413, 180, 214, 21, "", "", false, true},
    {"filesButton", "QToolButton", "filesPanel", 2, 2, 70, 17, "files", "add files", true, false},
    {"fileDeleteButton", "QToolButton", "filesPanel", 72, 2, 70, 17, "delete", "delete file", true, false},
    {"fileClearButton", "QToolButton", "filesPanel", 142, 2, 70, 17, "clear", "clear slidelist", true, false},
    {"solid", "QCheckBox", "Form1", 413, 202, 161, 17, "solid veltra", "fullscreen veltra", false, false},
    {"Bevel1", "QFrame", "Form1", 413, 221, 213, 2, "", "", false, true},
    {"muzon", "QCheckBox", "Form1", 413, 225, 76, 17, "music", "", false, true},
    {"visMusicBox", "QListWidget", "Form1", 413, 243, 213, 139, "", "", false, false},
    {"muzonPanel", "QFrame", "Form1", 413, 383, 214, 21, "", "", false, true},
    {"muzonFileButton", "QToolButton", "muzonPanel", 2, 2, 70, 17, "files", "add files", true, false},
    {"muzonDeleteButton", "QToolButton", "muzonPanel", 72, 2, 70, 17, "delete", "delete file", true, false},
    {"muzonClearButton", "QToolButton", "muzonPanel", 142, 2, 70, 17, "clear", "clear playlist", true, false},
    {"applyButton", "QToolButton", "Form1", 413, 420, 89, 22, "SAVE", "save settings", false, true},
    {"defaultButton", "QToolButton", "Form1", 502, 420, 89, 22, "DEFAULT", "default settings", false, true},
    {"aboutImage1", "veltra::PictureWidget", "Form1", 598, 416, 28, 25, "", "", false, true},
    {"aboutImage2", "veltra::PictureWidget", "Form1", 597, 415, 30, 27, "", "", false, true},
    {"intensivityBox", "veltra::GroupBox", "Form1", 5, 309, 161, 67, "intensivity", "", false, true},
    {"dopIntensivityBar", "QSlider", "intensivityBox", 5, 19, 150, 26, "", "symbols intensivity", true, true},
    {"StaticText8", "QLabel", "intensivityBox", 7, 45, 148, 20, "1X  2X  3X  4X  5X", "", true, true},
    {"colorsBox", "veltra::GroupBox", "Form1", 173, 309, 233, 67, "colors", "", false, true},
    {"StaticText4", "QLabel", "colorsBox", 22, 15, 44, 20, "first", "", true, true},
    {"StaticText2", "QLabel", "colorsBox", 103, 15, 36, 20, "font", "", true, true},
    {"StaticText6", "QLabel", "colorsBox", 161, 15, 68, 20, "bkground", "", true, true},
    {"firstSymbColorShape", "veltra::SwatchWidget", "colorsBox", 8, 35, 68, 25, "", "first symbols color",
     true, true},
    {"fontColorShape", "veltra::SwatchWidget", "colorsBox", 85, 35, 68, 25, "", "font color", true, true},
    {"backColorShape", "veltra::SwatchWidget", "colorsBox", 160, 35, 68, 25, "", "background color", true,
     true},
    {"speedBox", "veltra::GroupBox", "Form1", 5, 376, 161, 67, "speed", "", false, true},
    {"dopSpeedBar", "QSlider", "speedBox", 5, 19, 150, 26, "", "symbols speed", true, true},
    {"StaticText12", "QLabel", "speedBox", 7, 45, 148, 20, "1X  2X  3X  4X  5X", "", true, true},
    {"xtensivityBox", "veltra::GroupBox", "Form1", 173, 376, 161, 67, "length of columns", "", false, true},
    {"dopXtensivityBar", "QSlider", "xtensivityBox", 5, 19, 150, 26, "", "max length of columns", true, true},
    {"StaticText10", "QLabel", "xtensivityBox", 7, 45, 148, 20, "1X  2X  3X  4X  5X", "", true, true},
    {"fontPanel", "QFrame", "Form1", 341, 383, 65, 60, "", "", false, true},
    {"fontButton", "QToolButton", "fontPanel", 2, 2, 61, 29, "font", "", true, true},
    {"autoFontBox", "QCheckBox", "fontPanel", 9, 36, 50, 17, "auto", "autosize", true, true},
    {"glyphSetBox", "QComboBox", "Form1", 543, 4, 84, 18, "", "glyph set of the rain", false, true},
    {"glyphsMirrored", "QCheckBox", "Form1", 575, 202, 52, 17, "mirror", "each glyph flipped left to right",
     false, true},
    {"glyphsText", "QLineEdit", "Form1", 490, 225, 137, 17, "", "custom glyphs: the characters of this text",
     false, false},
};

// QAbstractButton covers tool buttons, check boxes and radio buttons. Lists, sliders, swatches and
// the like have no caption and give an empty string, which matches the empty caption in their
// rows.
QString captionOf(QWidget* w) {
  if (auto* b = qobject_cast<QAbstractButton*>(w)) return b->text();
  if (auto* l = qobject_cast<QLabel*>(w)) return l->text();
  if (auto* g = qobject_cast<QGroupBox*>(w)) return g->title();
  return {};
}

TEST(DialogView, EveryControlAtItsPlaceWithCaptionHintAndDesignState) {
  ViewFixture v;
  for (const Row& row : kRows) {
    SCOPED_TRACE(row.name);
    QWidget* w = v.widget(row.name);
    // Ends the whole test at the first missing control, since the checks after it use the pointer.
    ASSERT_NE(w, nullptr);
    // The class name includes the namespace, as in veltra::GroupBox. Both sides are C strings, so
    // the contents are compared and not the addresses.
    EXPECT_STREQ(w->metaObject()->className(), row.kind);
    ASSERT_NE(w->parentWidget(), nullptr);
    EXPECT_EQ(w->parentWidget()->objectName().toStdString(), row.parent);
    EXPECT_EQ(w->geometry(), QRect(row.x, row.y, row.w, row.h));
    EXPECT_EQ(captionOf(w).toStdString(), row.caption);
    EXPECT_EQ(w->toolTip().toStdString(), row.hint);
    // The window is not shown in this test, so isVisible() would be false for every control.
    // isHidden() gives the control's own state: filesButton counts as shown although its panel is
    // hidden.
    EXPECT_EQ(!w->isHidden(), row.shown);
    // Asks up to the window and no further, so a disabled parent in between counts as well.
    EXPECT_EQ(w->isEnabledTo(&v.window), row.enabled);
  }
  // Swatches start white, green, black; the bars run 0..4 one step a page.
  EXPECT_EQ(v.widget<SwatchWidget>("firstSymbColorShape")->fill(), QColor(255, 255, 255));
  EXPECT_EQ(v.widget<SwatchWidget>("fontColorShape")->fill(), QColor(0, 128, 0));
  EXPECT_EQ(v.widget<SwatchWidget>("backColorShape")->fill(), QColor(0, 0, 0));
  // The five positions 0..4 stand for the levels 1 to 5 printed under each bar.
  for (const char* bar : {"dopIntensivityBar", "dopXtensivityBar", "dopSpeedBar"}) {
    QSlider* s = v.widget<QSlider>(bar);
    EXPECT_EQ(s->minimum(), 0);
    EXPECT_EQ(s->maximum(), 4);
    EXPECT_EQ(s->pageStep(), 1);
    EXPECT_EQ(s->orientation(), Qt::Horizontal);
  }
}

// The picture-size box came after the classic layout: it lies in space that layout left
// free, so it covers no part of another control.
TEST(DialogView, PictureSizeBoxOverlapsNoOtherControl) {
  ViewFixture v;
  const QRect box = v.widget("fitPictures")->geometry();
  EXPECT_TRUE(v.window.rect().contains(box));
  for (const Row& row : kRows) {
    // Only direct children of the window share its coordinates; rows inside a panel or group box
    // would be compared against the wrong origin. Their containers are in the table and stand for
    // them.
    if (std::string_view(row.parent) != "Form1" || std::string_view(row.name) == "fitPictures") continue;
    // The space is tight: the box starts at x 523, where the slide-show button ends at 413 + 108 =
    // 521, and its lower edge at 22 + 17 = 39 stays above the picture list at 40.
    EXPECT_FALSE(box.intersects(QRect(row.x, row.y, row.w, row.h))) << row.name;
  }
  // A click reaches the model once the slide show is chosen.
  v.openAndShow();
  // The box is disabled in code emulation and would ignore the click, so the slide show has to be
  // chosen first.
  QTest::mouseClick(v.widget("veltraShowRadio"), Qt::LeftButton);
  QTest::mouseClick(v.widget("fitPictures"), Qt::LeftButton);
  EXPECT_TRUE(v.f.d.fitPictures.checked());
  EXPECT_TRUE(v.widget<QCheckBox>("fitPictures")->isChecked());
}

// The glyph controls came after the classic layout too: none covers another control.
TEST(DialogView, GlyphControlsOverlapNoOtherControlAndReachTheModel) {
  ViewFixture v;
  for (const char* name : {"glyphSetBox", "glyphsMirrored", "glyphsText"}) {
    SCOPED_TRACE(name);
    const QRect box = v.widget(name)->geometry();
    EXPECT_TRUE(v.window.rect().contains(box));
    for (const Row& row : kRows) {
      // As above, only rows that share the window's coordinates are compared, and the control
      // itself is left out.
      if (std::string_view(row.parent) != "Form1" || std::string_view(row.name) == name) continue;
      // The fits are narrow here too: glyphSetBox ends at 4 + 18 = 22, where fitPictures begins,
      // and glyphsText starts at 490, one pixel after the music box ends at 413 + 76 = 489.
      EXPECT_FALSE(box.intersects(QRect(row.x, row.y, row.w, row.h))) << row.name;
    }
  }
  v.openAndShow();
  auto* sets = v.widget<QComboBox>("glyphSetBox");
  // Six entries make 5 the last valid index, the one used for the custom set below.
  ASSERT_EQ(sets->count(), 6);
  EXPECT_EQ(sets->itemText(1).toStdString(), "katakana");
  // The user's choice reaches the model, and the text field opens for the custom set only.
  sets->setCurrentIndex(5);
  // setCurrentIndex() does not emit activated(), which Qt keeps for choices made by the user, so
  // the test sends it by hand.
  emit sets->activated(5);
  EXPECT_EQ(v.f.d.glyphSetBox.kind(), GlyphSetKind::Custom);
  EXPECT_TRUE(v.widget("glyphsText")->isEnabled());
  // Typing works only because the custom set has just enabled the field; a disabled line edit
  // takes no keys.
  QTest::keyClicks(v.widget("glyphsText"), "NEO");
  EXPECT_EQ(v.f.d.settings().extensions.glyphs.text, "NEO");
  QTest::mouseClick(v.widget("glyphsMirrored"), Qt::LeftButton);
  EXPECT_TRUE(v.f.d.settings().extensions.glyphs.mirrored);
  // Any set other than the custom one closes the text field again; index 0 stands in for them.
  sets->setCurrentIndex(0);
  emit sets->activated(0);
  EXPECT_FALSE(v.widget("glyphsText")->isEnabled());
}

TEST(DialogView, CaptionsUseTheMappedFacesAndFitTheirBoxes) {
  ViewFixture v;
  // QFontInfo reports the font really used after matching, while QFont would only repeat the name
  // that was asked for.
  EXPECT_EQ(QFontInfo(v.widget("solid")->font()).family().toStdString(), "Liberation Mono");
  EXPECT_EQ(QFontInfo(v.widget("visMusicBox")->font()).family().toStdString(), "Liberation Sans");
  EXPECT_EQ(QFontInfo(v.widget("autoFontBox")->font()).family().toStdString(), "Liberation Sans");
  EXPECT_TRUE(v.widget("applyButton")->font().bold());
  // The width a caption needs to show unclipped: its text, and a box's indicator.
  for (const Row& row : kRows) {
    QWidget* w = v.widget(row.name);
    const QString caption = captionOf(w);
    // Controls without a caption have nothing to clip.
    if (caption.isEmpty()) continue;
    int needed = w->fontMetrics().horizontalAdvance(caption);
    // Check boxes and radio buttons draw an indicator and a gap before the text, and the style has
    // separate measures for the two kinds. Other captions need just the width of their text.
    if (qobject_cast<QCheckBox*>(w) || qobject_cast<QRadioButton*>(w)) {
      const bool check = qobject_cast<QCheckBox*>(w) != nullptr;
      needed +=
          w->style()->pixelMetric(check ? QStyle::PM_IndicatorWidth : QStyle::PM_ExclusiveIndicatorWidth) +
          w->style()->pixelMetric(check ? QStyle::PM_CheckBoxLabelSpacing
                                        : QStyle::PM_RadioButtonLabelSpacing);
    }
    EXPECT_LE(needed, row.w) << row.name;
  }
}

TEST(DialogView, OpenedDialogShowsTheControlsAndThePreview) {
  ViewFixture v;
  v.openAndShow();
  for (const Row& row : kRows) {
    // The window is on the screen now, so isVisible() can be used. It needs every parent to be
    // visible too, which also covers the panels and group boxes that started hidden.
    const bool highlighted = std::string(row.name) == "aboutImage2";
    EXPECT_EQ(v.widget(row.name)->isVisible(), !highlighted) << row.name;
  }
  EXPECT_TRUE(v.widget<QRadioButton>("veltraScreenRadio")->isChecked());
  EXPECT_FALSE(v.widget<QRadioButton>("veltraShowRadio")->isChecked());
  // The preview widget shows the preview bitmap.
  const QImage shown = v.widget("bkImage")->grab().toImage();
  // Matching samples are added up and compared once, so a wrong picture gives one failure instead
  // of thousands.
  int same = 0;
  for (int y = 0; y < 304; y += 7)
    for (int x = 0; x < 400; x += 7) same += shown.pixel(x, y) == bitsOf(v.f.d.bkImage.row(y)[x]);
  // Every seventh pixel from 0 is sampled: 310 / 7 = 44 rows and 406 / 7 = 58 columns, 2552
  // points, all of which must match. Adding 6 rounds the divisions up.
  EXPECT_EQ(same, ((304 + 6) / 7) * ((400 + 6) / 7));
}

TEST(DialogView, ClicksReachTheHandlersAndTheWidgetsFollow) {
  ViewFixture v;
  v.openAndShow();
  QTest::mouseClick(v.widget("veltraShowRadio"), Qt::LeftButton);
  EXPECT_TRUE(v.f.d.veltraShowRadio.checked());
  EXPECT_FALSE(v.widget<QRadioButton>("veltraScreenRadio")->isChecked());
  // All five are disabled at the start and follow the slide-show choice together.
  for (const char* name : {"visPicturesBox", "solid", "filesButton", "fileDeleteButton", "fileClearButton"})
    EXPECT_TRUE(v.widget(name)->isEnabled()) << name;
  // A click on the selected radio button leaves it selected.
  QTest::mouseClick(v.widget("veltraShowRadio"), Qt::LeftButton);
  EXPECT_TRUE(v.widget<QRadioButton>("veltraShowRadio")->isChecked());

  QTest::mouseClick(v.widget("muzon"), Qt::LeftButton);
  EXPECT_TRUE(v.f.d.muzon.checked());
  EXPECT_TRUE(v.widget("muzonClearButton")->isEnabled());

  // Queued before the click, because the handler asks for the files while the click is being
  // handled.
  v.f.services.fileAnswers.push_back({"/x/one.bmp", "/y/two.jpg", "/z/three.jpg"});
  QTest::mouseClick(v.widget("filesButton"), Qt::LeftButton);
  auto* pictures = v.widget<QListWidget>("visPicturesBox");
  ASSERT_EQ(pictures->count(), 3);
  // The three paths have different folders, yet the list shows the bare file name.
  EXPECT_EQ(pictures->item(1)->text().toStdString(), "two.jpg");

  v.f.services.colorAnswers.push_back(rgb(200, 10, 20));
  QTest::mouseClick(v.widget("backColorShape"), Qt::LeftButton);
  // The colour passes from the answer through the model to the swatch, with red, green and blue
  // kept in order.
  EXPECT_EQ(v.widget<SwatchWidget>("backColorShape")->fill(), QColor(200, 10, 20));

  // Everything changed above is undone by one click, and the widgets must follow without a sync
  // from the test.
  QTest::mouseClick(v.widget("defaultButton"), Qt::LeftButton);
  EXPECT_TRUE(v.widget<QRadioButton>("veltraScreenRadio")->isChecked());
  EXPECT_FALSE(v.widget("visPicturesBox")->isEnabled());
  EXPECT_FALSE(v.widget<QCheckBox>("muzon")->isChecked());
  EXPECT_EQ(v.widget<SwatchWidget>("backColorShape")->fill(), QColor(0, 0, 0));
}

TEST(DialogView, BackspaceAndDeleteRemoveTheSelectedEntry) {
  ViewFixture v;
  v.openAndShow();
  // The picture list and its buttons are disabled in code emulation, so the rest of the test needs
  // the slide show.
  QTest::mouseClick(v.widget("veltraShowRadio"), Qt::LeftButton);
  v.f.services.fileAnswers.push_back({"/p/a.jpg", "/p/b.jpg", "/p/c.jpg", "/p/d.jpg"});
  QTest::mouseClick(v.widget("filesButton"), Qt::LeftButton);
  auto* list = v.widget<QListWidget>("visPicturesBox");
  list->setFocus();
  QTest::keyClick(list, Qt::Key_Backspace);  // nothing selected: nothing deleted
  EXPECT_EQ(v.f.s.picturesBox.count, 4);

  // The click goes to the viewport, which receives a list's mouse events and in whose coordinates
  // visualItemRect() answers.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(2)).center());
  // The keys delete the entry at the model's index, so the selection has to arrive there before
  // the key is pressed.
  EXPECT_EQ(v.f.d.visPicturesBox.itemIndex, 2);
  QTest::keyClick(list, Qt::Key_Backspace);
  // c.jpg is gone and the end marker is still last. The stored list keeps full paths, unlike the
  // widget.
  EXPECT_EQ(v.f.s.picturesBox, (std::vector<std::string>{"/p/a.jpg", "/p/b.jpg", "/p/d.jpg", "endPictures"}));
  ASSERT_EQ(list->count(), 3);

  // Selected anew rather than relying on whatever the previous deletion left selected.
  QTest::mouseClick(list->viewport(), Qt::LeftButton, {}, list->visualItemRect(list->item(0)).center());
  QTest::keyClick(list, Qt::Key_Delete);
  EXPECT_EQ(v.f.s.picturesBox, (std::vector<std::string>{"/p/b.jpg", "/p/d.jpg", "endPictures"}));
  EXPECT_EQ(list->count(), 2);
  EXPECT_EQ(list->item(0)->text().toStdString(), "b.jpg");
}

TEST(DialogView, SliderStepsRedrawAndTheSpeedBarDoesNot) {
  ViewFixture v;
  v.openAndShow();
  auto* bar = v.widget<QSlider>("dopIntensivityBar");
  // The seed shows whether the preview was redrawn: drawing takes random numbers and moves it on,
  // so an unchanged seed means no redraw.
  uint32_t seed = v.f.d.preview.random.seed;
  // One press of Right moves the bar by a single step, from 0 to 1.
  QTest::keyClick(bar, Qt::Key_Right);
  EXPECT_EQ(v.f.d.dopIntensivityBar.position(), 1);
  EXPECT_NE(v.f.d.preview.random.seed, seed);
  // A drag reports every step it passes.
  seed = v.f.d.preview.random.seed;
  // Holding the slider down makes the position changes part of a drag, as with the mouse. The drag
  // passes 3 and ends at 4.
  bar->setSliderDown(true);
  bar->setSliderPosition(3);
  bar->setSliderPosition(4);
  bar->setSliderDown(false);
  EXPECT_EQ(v.f.d.dopIntensivityBar.position(), 4);
  EXPECT_NE(v.f.d.preview.random.seed, seed);

  // Taken again, because the drag has just moved the seed on and the next check expects no change
  // at all.
  seed = v.f.d.preview.random.seed;
  QTest::keyClick(v.widget("dopSpeedBar"), Qt::Key_Right);
  EXPECT_EQ(v.f.d.dopSpeedBar.position(), 1);
  // The new speed reaches the model, but the picture does not depend on it, so the preview is left
  // alone.
  EXPECT_EQ(v.f.d.preview.random.seed, seed);
}

TEST(DialogView, AboutPictureHighlightsUnderThePointer) {
  ViewFixture v;
  v.openAndShow();
  QWidget* small = v.widget("aboutImage1");
  QWidget* highlighted = v.widget("aboutImage2");
  // Used before each leaving case to bring the highlight back. An ASSERT in here ends only the
  // lambda, and the test itself goes on.
  auto highlight = [&] {
    // The centre is (611, 428). The highlighted picture covers 597..626 by 415..441, so it lies
    // under the pointer as soon as it replaces the small one.
    v.moveTo(v.centerOf("aboutImage1"));
    ASSERT_TRUE(highlighted->isVisible());
    ASSERT_FALSE(small->isVisible());
  };
  highlight();
  // Over SAVE or a list the highlight stays.
  v.moveTo(v.centerOf("applyButton"));
  EXPECT_TRUE(highlighted->isVisible());
  v.moveTo(v.centerOf("visMusicBox"));
  EXPECT_TRUE(highlighted->isVisible());
  // Over the bare window area it goes.
  v.moveTo(QPoint(409, 200));
  // The point (409, 200) is in the gap between the preview, which ends before 405, and the lists,
  // which begin at 413.
  EXPECT_FALSE(highlighted->isVisible());
  EXPECT_TRUE(small->isVisible());
  highlight();
  // DEFAULT takes the highlight away although SAVE beside it does not, so the two buttons cannot
  // be treated alike.
  v.moveTo(v.centerOf("defaultButton"));
  EXPECT_FALSE(highlighted->isVisible());

  highlight();
  // The click lands on the highlighted picture, since the small one is hidden at this moment.
  // Opening the about box also puts the small picture back.
  QTest::mouseClick(highlighted, Qt::LeftButton);
  EXPECT_EQ(v.f.services.aboutBoxes, 1);
  EXPECT_TRUE(small->isVisible());
  EXPECT_FALSE(highlighted->isVisible());
}

TEST(DialogView, TabWalksTheFocusableControlsInOrder) {
  ViewFixture v;
  v.openAndShow();
  auto walk = [&] {
    std::vector<std::string> names;
    // The walk starts at the music list, which takes focus only when enabled, so music must be on
    // before walk() is called.
    v.widget("visMusicBox")->setFocus();
    // Each name is noted before Tab is pressed. Fourteen steps are enough to go round the longest
    // order, twelve controls, and come back to the start.
    for (int i = 0; i < 14; ++i) {
      QWidget* focus = QApplication::focusWidget();
      if (!focus) break;
      names.push_back(focus->objectName().toStdString());
      QTest::keyClick(focus, Qt::Key_Tab);
    }
    return names;
  };
  // Code emulation, no music: the picture list and solid are disabled, music too.
  QTest::mouseClick(v.widget("muzon"), Qt::LeftButton);
  std::vector<std::string> names = walk();
  // Nine controls take the focus here, and the tenth name is the start again, which proves the
  // circle closes. Without the minimum, a walk that ended early would be padded with empty names.
  names.resize(std::min<size_t>(names.size(), 10));
  EXPECT_EQ(names, (std::vector<std::string>{"visMusicBox", "muzon", "veltraScreenRadio", "dopIntensivityBar",
                                             "dopXtensivityBar", "dopSpeedBar", "autoFontBox", "glyphSetBox",
                                             "glyphsMirrored", "visMusicBox"}));
  QTest::mouseClick(v.widget("veltraShowRadio"), Qt::LeftButton);
  names = walk();
  // The slide show adds fitPictures, solid and the picture list: twelve controls and the return to
  // the first. Of the two radio buttons only the selected one is a tab stop.
  names.resize(std::min<size_t>(names.size(), 13));
  EXPECT_EQ(names,
            (std::vector<std::string>{"visMusicBox", "muzon", "veltraShowRadio", "fitPictures", "solid",
                                      "dopIntensivityBar", "dopXtensivityBar", "dopSpeedBar", "autoFontBox",
                                      "glyphSetBox", "glyphsMirrored", "visPicturesBox", "visMusicBox"}));
}

// --- The Qt side of the modal dialogs.

TEST(DialogQtServices, ClassicFacesShowInTheFamiliesTheSaverDrawsWith) {
  // Must come before the fonts are looked up, since it is what leads Qt from a classic face to its
  // replacement.
  DialogView::installFontSubstitutions();
  for (const char* face : kClassicFaces) {
    const std::string family = FontEngine::instance().resolveFamily(face);
    // Makes sure the face really is replaced; the next check then asks that Qt and the font engine
    // agree on the replacement.
    EXPECT_NE(family, face);
    EXPECT_EQ(QFontInfo(QFont(QString::fromUtf8(face))).family().toStdString(), family) << face;
  }
}

TEST(DialogQtServices, FontDialogAnswerBecomesACharacterHeightAndKeepsTheClassicName) {
  DialogView::installFontSubstitutions();
  const Font opened{"Fixedsys", 13, kBold, rgb(1, 2, 3)};
  // A height of 13 pixels is 9.75 points at 96 pixels to 72 points, rounded to 10.
  EXPECT_EQ(qFontOf(opened).pointSize(), 10);
  EXPECT_EQ(qFontOf(opened).family().toStdString(), "DejaVu Sans Mono");
  // The face left as it was keeps its name; the size comes back as a character height.
  QFont same = qFontOf(opened);
  same.setPointSize(12);
  // The opened font is passed along so that an unchanged family can be recognised; otherwise the
  // replacement's name would take the place of Fixedsys in the settings.
  const Font kept = fontFromDialog(same, opened);
  EXPECT_EQ(kept.name, "Fixedsys");
  // 12 points are 16 pixels. The minus sign marks a character height, as opposed to the positive
  // 13 that went in.
  EXPECT_EQ(kept.height, -16);
  EXPECT_EQ(kept.style, kBold);
  // A QFont carries no colour, so the colour has to come from the font the dialog was opened with.
  EXPECT_EQ(kept.color, rgb(1, 2, 3));

  QFont other(QStringLiteral("Liberation Serif"));
  other.setPointSize(10);
  other.setItalic(true);
  const Font chosen = fontFromDialog(other, opened);
  EXPECT_EQ(chosen.name, "Liberation Serif");
  // 10 points are 13.33 pixels, rounded to 13.
  EXPECT_EQ(chosen.height, -13);
  // The style comes from the chosen font alone: the bold of the opened one is not carried over.
  EXPECT_EQ(chosen.style, kItalic);
}

TEST(DialogQtServices, MusicFilterOffersTheModernFormatsAmongAllSupported) {
  const QStringList filters = musicFilters();
  // Points into filters, which is constant and lives to the end of the test, so the pointer stays
  // valid.
  const QString* all = nullptr;
  for (const QString& f : filters)
    if (f.startsWith(QStringLiteral("All supported formats"))) all = &f;
  // The extension checks read through the pointer, so the test must stop if no filter has that
  // beginning.
  ASSERT_NE(all, nullptr);
  // Debian's own sounds are .oga; the sound of video files plays too.
  for (const char* ext : {"*.ogg", "*.oga", "*.opus", "*.flac", "*.m4a", "*.mp3", "*.wav", "*.mp4", "*.mkv",
                          "*.webm", "*.mov", "*.avi"})
    EXPECT_TRUE(all->contains(QString::fromLatin1(ext))) << ext;
  // The filter for all images has to be the first of the list, and its text is compared in full,
  // extensions and their order included.
  EXPECT_EQ(pictureFilters().front().toStdString(), "All images (*.bmp *.jpg *.jpeg *.jpe *.jfif *.png)");
}

TEST(DialogAboutBox, FixedSizeBlackBoxWithItsPicture) {
  TAboutBox box(nullptr);
  EXPECT_EQ(box.windowTitle().toStdString(), "About");
  EXPECT_EQ(box.size(), QSize(240, 150));
  // Equal minimum and maximum sizes are what keep the user from resizing the box.
  EXPECT_EQ(box.minimumSize(), box.maximumSize());
  auto* image = box.findChild<QLabel*>(QStringLiteral("Image1"));
  ASSERT_NE(image, nullptr);
  EXPECT_EQ(image->geometry(), QRect(0, 0, 240, 150));
  // The picture has the same size as its label and the box, so it fills the box without scaling or
  // a border.
  EXPECT_EQ(image->pixmap().size(), QSize(240, 150));
}

}  // namespace
}  // namespace veltra::test
