/*
 * Builds the widgets of the settings window and keeps them in step with the model. A user's action
 * arrives as a signal, a callback or a filtered event and goes to run(), which lets the model
 * handle it and then calls sync() to copy the controls' state back to the widgets. A list's
 * selection is the exception: it is written straight to its control. sync() blocks signals while
 * it sets values, so a change made by the model does not return as a user's action. build() sets
 * up the pointers and bindings that sync() reads, so it has to run first.
 */
#include "dialog/qt/dialog_view.h"

#include <QCheckBox>
#include <QComboBox>
#include <QEvent>
#include <QFrame>
#include <QGroupBox>
#include <QKeyEvent>
#include <QLabel>
#include <QLineEdit>
#include <QListWidget>
#include <QMouseEvent>
#include <QRadioButton>
#include <QSignalBlocker>
#include <QSlider>
#include <QStyledItemDelegate>
#include <QToolButton>
#include <cstdio>

#include "dialog/builtin_pictures.h"
#include "dialog/dialog_model.h"
#include "dialog/qt/dialog_widgets.h"
#include "dialog/qt/music_library.h"
#include "dialog/qt/qt_dialog_services.h"
#include "host/font.h"
#include "host/window_services.h"

namespace veltra {

namespace {

// The captions' face at 13-pixel characters, and the window's own font.
QFont captionFont(bool bold = false) {
  QFont font(QStringLiteral("Courier New"));
  font.setPixelSize(13);
  font.setBold(bold);
  return font;
}

QFont windowFont() {
  QFont font(QStringLiteral("MS Sans Serif"));
  font.setPixelSize(11);
  return font;
}

QColor qColorOf(Color c) { return QColor(redOf(c), greenOf(c), blueOf(c)); }

// List rows 13 pixels high, as the lists are laid out for.
class RowHeightDelegate : public QStyledItemDelegate {
 public:
  using QStyledItemDelegate::QStyledItemDelegate;
  // Just the height is replaced; the width still comes from the style and the text.
  QSize sizeHint(const QStyleOptionViewItem& option, const QModelIndex& index) const override {
    QSize size = QStyledItemDelegate::sizeHint(option, index);
    size.setHeight(13);
    return size;
  }
};

}  // namespace

// The same families the saver draws with: the program's font rules decide.
void DialogView::installFontSubstitutions() {
  // A substitution is used by Qt when the named family is not installed. The table belongs to the
  // whole application, and a pair already in it is not added twice, so building a second view does
  // no harm.
  for (const char* face : kClassicFaces)
    QFont::insertSubstitution(QString::fromUtf8(face),
                              QString::fromStdString(FontEngine::instance().resolveFamily(face)));
}

// With null services the view makes Qt dialogs of its own and keeps them for its lifetime;
// services passed in stay the caller's. The model is held by reference and is used again in the
// destructor, so it has to outlive the view.
DialogView::DialogView(DialogModel& model, QWidget* parent, DialogServices* services)
    : QWidget(parent), model_(model) {
  installFontSubstitutions();
  if (!services) {
    ownServices_ = std::make_unique<QtDialogServices>(this);
    services = ownServices_.get();
  }
  model_.services = services;
  // The callback uses preview_, which is null until build() has run, so the model must not redraw
  // before then. update() merely schedules a paint: several redraws within one handler end in one
  // repaint.
  model_.previewChanged = [this] { preview_->update(); };
  setObjectName(QStringLiteral("Form1"));
  setGeometry(0, 0, kDialogClientWidth, kDialogClientHeight);
  setFont(windowFont());
  setAutoFillBackground(true);
  // Moves over the bare window area restore the small about picture.
  setMouseTracking(true);
  build();
  sync();
}

DialogView::~DialogView() {
  // The callback holds this view's address and would dangle in a model that lives on. The services
  // are reset only if they are the view's own, which are destroyed with it; those of a caller stay
  // in place.
  model_.previewChanged = nullptr;
  if (model_.services == ownServices_.get()) model_.services = nullptr;
}

// sync() runs also after a handler that failed, because guarded() reports the error and returns.
// The widgets then show the state the handler had reached. A handler that opens a modal dialog
// reaches sync() only once the dialog is closed.
void DialogView::run(const std::function<void()>& handler) {
  model_.guarded(handler);
  sync();
}

// The control's address is stored, not its state, so sync() sees the current flags each time. The
// control must therefore be a member of the model and not a temporary.
void DialogView::bind(QWidget* widget, const Control& control) { bindings_.emplace_back(widget, &control); }

// The position is relative to the widget's parent. A button at 2, 2 in the panel at 413, 180 thus
// appears at 415, 182 in the window.
QWidget* DialogView::container(const char* name, QWidget* widget, int x, int y, int w, int h,
                               const Control& control) {
  widget->setObjectName(QString::fromLatin1(name));
  widget->setGeometry(x, y, w, h);
  bind(widget, control);
  return widget;
}

// Runs once, from the constructor: a second run would add every widget and binding again. The
// names d and f are the same model, seen as the controls and as the handlers. Each widget gets a
// parent, which deletes it.
void DialogView::build() {
  DialogControls& d = model_;
  DialogModel& f = model_;

  auto place = [this](QWidget* widget, const char* name, int x, int y, int w, int h, const Control& control) {
    return container(name, widget, x, y, w, h, control);
  };
  auto speedButton = [&](QWidget* parent, const char* name, const char* caption, const char* hint, int x,
                         int y, int w, int h, const Control& control, std::function<void()> handler,
                         bool bold = false) {
    auto* button = new QToolButton(parent);
    button->setText(QString::fromLatin1(caption));
    if (hint) button->setToolTip(QString::fromLatin1(hint));
    button->setAutoRaise(true);
    button->setToolButtonStyle(Qt::ToolButtonTextOnly);
    // Without a focus of its own the button leaves the keyboard with the list, so Delete and
    // Backspace still reach the list after a click here.
    button->setFocusPolicy(Qt::NoFocus);
    button->setFont(captionFont(bold));
    // The handler is captured by value, since the parameter is gone by the time of the first
    // click.
    connect(button, &QToolButton::clicked, this, [this, handler] { run(handler); });
    place(button, name, x, y, w, h, control);
    return button;
  };
  auto checkBox = [&](QWidget* parent, const char* name, const char* caption, const char* hint, int x, int y,
                      int w, int h, CheckBox& control, const QFont& font) {
    auto* box = new QCheckBox(QString::fromLatin1(caption), parent);
    if (hint) box->setToolTip(QString::fromLatin1(hint));
    box->setFont(font);
    // Only the user's click: changes from code run the handler in the controls' state.
    connect(box, &QCheckBox::clicked, this, [this, &control] { run([&control] { control.click(); }); });
    place(box, name, x, y, w, h, control);
    return box;
  };
  auto radio = [&](const char* name, const char* caption, int y, int w, RadioButton& control) {
    auto* button = new QRadioButton(QString::fromLatin1(caption), this);
    button->setFont(captionFont());
    // Qt's own exclusion would refuse to untick the selected button from code and would change its
    // neighbour by itself. With it off, the model alone decides which button is selected, and
    // sync() corrects what Qt toggled on the click.
    button->setAutoExclusive(false);
    connect(button, &QRadioButton::clicked, this, [this, &control] { run([&control] { control.click(); }); });
    place(button, name, 413, y, w, 17, control);
    return button;
  };
  auto list = [&](const char* name, int y, ListBox& control, std::function<void()> onDeleteKey,
                  std::function<void()> onBackspace) {
    auto* widget = new QListWidget(this);
    widget->setFont(windowFont());
    widget->setItemDelegate(new RowHeightDelegate(widget));
    widget->setUniformItemSizes(true);
    widget->setSelectionMode(QAbstractItemView::SingleSelection);
    widget->setHorizontalScrollBarPolicy(Qt::ScrollBarAlwaysOff);
    widget->setTextElideMode(Qt::ElideMiddle);
    widget->installEventFilter(this);
    // Goes past run(), as nothing else has to follow a selection. The delete handlers read this
    // index later; -1 means no row and makes them do nothing. Rows stand in the same order as the
    // entries of the model's list, so the row number serves for both.
    connect(widget, &QListWidget::itemSelectionChanged, this, [widget, &control] {
      const QList<QListWidgetItem*> selected = widget->selectedItems();
      control.itemIndex = selected.isEmpty() ? -1 : widget->row(selected.front());
    });
    place(widget, name, 413, y, 213, 139, control);
    // The keys are stored with Backspace first, the reverse of the parameters' order. Both are
    // std::function, so a swap would compile unnoticed.
    listKeys_.push_back({widget, std::move(onBackspace), std::move(onDeleteKey)});
    return widget;
  };
  auto group = [&](const char* name, const char* title, int x, int y, int w, int h, const Control& control) {
    auto* box = new GroupBox(QString::fromLatin1(title), this);
    box->setFont(captionFont());
    place(box, name, x, y, w, h, control);
    return box;
  };
  auto panel = [&](const char* name, int x, int y, int w, int h, const Control& control) {
    auto* frame = new QFrame(this);
    frame->setFrameStyle(QFrame::StyledPanel | QFrame::Sunken);
    place(frame, name, x, y, w, h, control);
    return frame;
  };
  // Labels have no control in the model and are not bound: they appear and disappear with the
  // group box that holds them.
  auto label = [&](QWidget* parent, const char* name, const char* text, int x, int y, int w, int h) {
    auto* widget = new QLabel(QString::fromLatin1(text), parent);
    widget->setObjectName(QString::fromLatin1(name));
    widget->setFont(captionFont());
    widget->setGeometry(x, y, w, h);
    return widget;
  };
  auto slider = [&](QWidget* parent, const char* name, const char* hint, TrackBar& control) {
    auto* bar = new QSlider(Qt::Horizontal, parent);
    // The range is set before the signal is connected, so an adjustment of the value made here
    // runs no handler. Positions run from 0 to 4 for the levels 1 to 5: the mark 3X is position 2.
    bar->setRange(TrackBar::kMin, TrackBar::kMax);
    bar->setPageStep(1);
    bar->setSingleStep(1);
    bar->setTickPosition(QSlider::TicksBelow);
    bar->setTickInterval(1);
    bar->setToolTip(QString::fromLatin1(hint));
    // Every change, also each step of a drag, as the track bar reports it.
    connect(bar, &QSlider::valueChanged, this,
            [this, &control](int value) { run([&control, value] { control.setPosition(value); }); });
    place(bar, name, 5, 19, 150, 26, control);
    return bar;
  };
  auto swatch = [&](QWidget* parent, const char* name, const char* hint, int x, Shape& control,
                    std::function<void()> handler) {
    auto* widget = new SwatchWidget(parent);
    widget->setToolTip(QString::fromLatin1(hint));
    widget->onMouseUp = [this, handler] { run(handler); };
    place(widget, name, x, 35, 68, 25, control);
    return widget;
  };

  preview_ = new PictureWidget(this);
  // The address of the model's bitmap is handed over once, here. Later redraws draw into that same
  // bitmap and just ask for a repaint.
  preview_->showBitmap(&d.bkImage);
  place(preview_, "bkImage", 5, 5, 400, 304, d.bkImageControl);

  screenRadio_ = radio("veltraScreenRadio", "code emulation", 5, 129, d.veltraScreenRadio);
  showRadio_ = radio("veltraShowRadio", "slide-show", 22, 108, d.veltraShowRadio);
  fitPictures_ = checkBox(this, "fitPictures", "fit the screen",
                          "pictures larger than the screen: scaled down to fit it (unticked: at their size)",
                          523, 22, 104, 17, d.fitPictures, windowFont());

  // Delete calls the delete handler directly, while Backspace goes through the model's key handler
  // as '\b'. Both end in fileDeleteButtonClick().
  pictures_ = list(
      "visPicturesBox", 40, d.visPicturesBox, [&f] { f.fileDeleteButtonClick(); },
      [&f] { f.visPicturesBoxKeyPress('\b'); });
  QFrame* filesPanel = panel("filesPanel", 413, 180, 214, 21, d.filesPanel);
  speedButton(filesPanel, "filesButton", "files", "add files", 2, 2, 70, 17, d.filesButton,
              [&f] { f.filesButtonClick(); });
  speedButton(filesPanel, "fileDeleteButton", "delete", "delete file", 72, 2, 70, 17, d.fileDeleteButton,
              [&f] { f.fileDeleteButtonClick(); });
  speedButton(filesPanel, "fileClearButton", "clear", "clear slidelist", 142, 2, 70, 17, d.fileClearButton,
              [&f] { f.fileClearButtonClick(); });
  solid_ =
      checkBox(this, "solid", "solid veltra", "fullscreen veltra", 413, 202, 161, 17, d.solid, captionFont());

  auto* bevel = new QFrame(this);
  bevel->setFrameStyle(QFrame::HLine | QFrame::Sunken);
  place(bevel, "Bevel1", 413, 221, 213, 2, d.Bevel1);

  // Without the player's library the music box still stores the choice; it says why the
  // saver will be silent.
  const bool musicLibrary = musicLibraryInstalled();
  // A tooltip shows only under the pointer, so the same text also goes to standard error, once for
  // each view built.
  if (!musicLibrary) std::fprintf(stderr, "%s: %s\n", kApplicationTitle, musicHint(false));
  muzon_ =
      checkBox(this, "muzon", "music", musicHint(musicLibrary), 413, 225, 76, 17, d.muzon, captionFont());
  music_ = list(
      "visMusicBox", 243, d.visMusicBox, [&f] { f.muzonDeleteButtonClick(); },
      [&f] { f.visMusicBoxKeyPress('\b'); });
  QFrame* muzonPanel = panel("muzonPanel", 413, 383, 214, 21, d.muzonPanel);
  speedButton(muzonPanel, "muzonFileButton", "files", "add files", 2, 2, 70, 17, d.muzonFileButton,
              [&f] { f.muzonFileButtonClick(); });
  speedButton(muzonPanel, "muzonDeleteButton", "delete", "delete file", 72, 2, 70, 17, d.muzonDeleteButton,
              [&f] { f.muzonDeleteButtonClick(); });
  speedButton(muzonPanel, "muzonClearButton", "clear", "clear playlist", 142, 2, 70, 17, d.muzonClearButton,
              [&f] { f.muzonClearButtonClick(); });

  speedButton(
      this, "applyButton", "SAVE", "save settings", 413, 420, 89, 22, d.applyButton,
      [&f] { f.applyButtonClick(); }, true);
  defaultButton_ = speedButton(
      this, "defaultButton", "DEFAULT", "default settings", 502, 420, 89, 22, d.defaultButton,
      [&f] { f.defaultButtonClick(); }, true);
  // Without tracking, Qt reports moves only while a mouse button is held. The event filter needs
  // the plain ones to restore the small about picture when the pointer passes over this button.
  defaultButton_->setMouseTracking(true);
  defaultButton_->installEventFilter(this);

  Bitmap icon;
  // One bitmap serves both states. The first image has to be made before the second drawing
  // replaces the pixels, so the order of these calls matters.
  drawAboutIcon(icon, false);
  auto* about1 = new PictureWidget(this);
  about1->setImage(transparentImageOf(icon));
  about1->setMouseTracking(true);
  about1->onMouseMove = [this, &f] { run([&f] { f.aboutImage1MouseMove(); }); };
  place(about1, "aboutImage1", 598, 416, 28, 25, d.aboutImage1);
  drawAboutIcon(icon, true);
  auto* about2 = new PictureWidget(this);
  about2->setImage(transparentImageOf(icon));
  about2->onClick = [this, &f] { run([&f] { f.aboutImage2Click(); }); };
  // One pixel larger than the first picture on each side: columns 597 to 626 around 598 to 625.
  // The pointer that made the model swap the pictures is therefore still inside the one now shown.
  place(about2, "aboutImage2", 597, 415, 30, 27, d.aboutImage2);

  // The boxes stack without gaps: the preview ends at 5 + 304 = 309, where this row starts, and
  // the next row starts at 309 + 67 = 376.
  QGroupBox* intensivityBox = group("intensivityBox", "intensivity", 5, 309, 161, 67, d.intensivityBox);
  intensity_ = slider(intensivityBox, "dopIntensivityBar", "symbols intensivity", d.dopIntensivityBar);
  label(intensivityBox, "StaticText8", "1X  2X  3X  4X  5X", 7, 45, 148, 20);

  QGroupBox* colorsBox = group("colorsBox", "colors", 173, 309, 233, 67, d.colorsBox);
  label(colorsBox, "StaticText4", "first", 22, 15, 44, 20);
  label(colorsBox, "StaticText2", "font", 103, 15, 36, 20);
  label(colorsBox, "StaticText6", "bkground", 161, 15, 68, 20);
  firstSwatch_ = swatch(colorsBox, "firstSymbColorShape", "first symbols color", 8, d.firstSymbColorShape,
                        [&f] { f.firstSymbColorShapeMouseUp(); });
  fontSwatch_ = swatch(colorsBox, "fontColorShape", "font color", 85, d.fontColorShape,
                       [&f] { f.fontColorShapeMouseUp(); });
  backSwatch_ = swatch(colorsBox, "backColorShape", "background color", 160, d.backColorShape,
                       [&f] { f.backColorShapeMouseUp(); });

  QGroupBox* speedBox = group("speedBox", "speed", 5, 376, 161, 67, d.speedBox);
  speed_ = slider(speedBox, "dopSpeedBar", "symbols speed", d.dopSpeedBar);
  label(speedBox, "StaticText12", "1X  2X  3X  4X  5X", 7, 45, 148, 20);

  QGroupBox* xtensivityBox = group("xtensivityBox", "length of columns", 173, 376, 161, 67, d.xtensivityBox);
  xtensity_ = slider(xtensivityBox, "dopXtensivityBar", "max length of columns", d.dopXtensivityBar);
  label(xtensivityBox, "StaticText10", "1X  2X  3X  4X  5X", 7, 45, 148, 20);

  QFrame* fontPanel = panel("fontPanel", 341, 383, 65, 60, d.fontPanel);
  speedButton(fontPanel, "fontButton", "font", nullptr, 2, 2, 61, 29, d.fontButton,
              [&f] { f.fontButtonClick(); });
  autoFont_ =
      checkBox(fontPanel, "autoFontBox", "auto", "autosize", 9, 36, 50, 17, d.autoFontBox, windowFont());

  // The glyph set, in space the classic layout left free: beside code emulation, solid and music.
  glyphSet_ = new QComboBox(this);
  glyphSet_->setFont(windowFont());
  // The entries follow kGlyphSetKinds, and a chosen index is looked up in that array, but sync()
  // selects an entry by the kind's numeric value. The two agree only while the array lists the
  // kinds in the order of their values, starting from 0.
  for (GlyphSetKind kind : kGlyphSetKinds)
    glyphSet_->addItem(QString::fromUtf8(glyphSetKindName(kind).data(),
                                         static_cast<qsizetype>(glyphSetKindName(kind).size())));
  // activated comes from the user's choice alone, not from setCurrentIndex(). The lookup is inside
  // the handler, so an index out of range throws where guarded() can report it.
  connect(glyphSet_, &QComboBox::activated, this, [this, &d](int index) {
    run([&d, index] { d.glyphSetBox.setKind(kGlyphSetKinds.at(static_cast<size_t>(index))); });
  });
  place(glyphSet_, "glyphSetBox", 543, 4, 84, 18, d.glyphSetBox);
  glyphsMirrored_ = checkBox(this, "glyphsMirrored", "mirror", "each glyph flipped left to right", 575, 202,
                             52, 17, d.glyphsMirrored, windowFont());
  glyphsText_ = new QLineEdit(this);
  glyphsText_->setFont(windowFont());
  glyphsText_->setToolTip(QStringLiteral("custom glyphs: the characters of this text"));
  glyphsText_->setPlaceholderText(QStringLiteral("custom glyphs"));
  // Qt counts UTF-16 units here, while the constant counts bytes. A text with characters outside
  // ASCII can pass this limit and still take more bytes; keptGlyphText() in the model decides what
  // is kept, and sync() shows the result.
  glyphsText_->setMaxLength(static_cast<int>(kMaxGlyphTextBytes));
  // textEdited reports typing but not setText(), so putting the kept text back does not run the
  // handler again.
  connect(glyphsText_, &QLineEdit::textEdited, this, [this, &d](const QString& text) {
    run([&d, utf8 = text.toUtf8().toStdString()] { d.glyphsText.setText(utf8); });
  });
  place(glyphsText_, "glyphsText", 490, 225, 137, 17, d.glyphsText);

  // Tab order; the radio button that is not selected takes no focus (see sync).
  QWidget* order[] = {pictures_,  music_,    muzon_, screenRadio_, showRadio_, fitPictures_,    solid_,
                      intensity_, xtensity_, speed_, autoFont_,    glyphSet_,  glyphsMirrored_, glyphsText_};
  // Each call links one neighbouring pair, so the 14 widgets take 13 calls. Qt needs both widgets
  // of a pair in the same window, which holds as all of them descend from this one.
  for (size_t i = 0; i + 1 < std::size(order); ++i) setTabOrder(order[i], order[i + 1]);
}

// The caller's revision is the last one shown. The rows are rebuilt only when the list's revision
// differs, so an unrelated action leaves them and the scroll position alone. The blocker is
// essential: clearing the rows would otherwise report an empty selection and overwrite the model's
// itemIndex with -1.
void DialogView::syncList(QListWidget* widget, const ListBox& list, uint64_t& revision) {
  const QSignalBlocker block(widget);
  if (revision != list.revision) {
    revision = list.revision;
    widget->clear();
    QStringList names;
    names.reserve(static_cast<qsizetype>(list.items.size()));
    // File names are in the system's 8-bit encoding, unlike the glyph text, which is UTF-8.
    for (const std::string& name : list.items) names.push_back(QString::fromLocal8Bit(name.c_str()));
    widget->addItems(names);
  }
  // An index past the end, such as 2 when two names are left, is shown as no selection. The
  // control's itemIndex itself is not changed here.
  if (list.itemIndex >= 0 && list.itemIndex < widget->count()) {
    widget->setCurrentRow(list.itemIndex);
  } else {
    widget->clearSelection();
    // Qt keeps the current row apart from the selection, so clearing the selection alone would
    // leave a current row behind for the arrow keys.
    widget->setCurrentRow(-1);
  }
}

// Copies in one direction, from the controls to the widgets, and can be repeated at any time
// without changing the model. It runs after every handler, even one for a mouse move, so costly or
// disturbing updates are skipped where nothing changed.
void DialogView::sync() {
  const DialogControls& d = model_;
  for (const auto& [widget, control] : bindings_) {
    widget->setVisible(control->visible);
    widget->setEnabled(control->enabled);
  }
  auto check = [](QAbstractButton* button, bool checked) {
    const QSignalBlocker block(button);
    button->setChecked(checked);
  };
  check(screenRadio_, d.veltraScreenRadio.checked());
  check(showRadio_, d.veltraShowRadio.checked());
  // Tab stops at the selected radio button alone. The selection can move with any handler, for
  // instance DEFAULT, so both policies are set anew each time.
  screenRadio_->setFocusPolicy(d.veltraScreenRadio.checked() ? Qt::StrongFocus : Qt::NoFocus);
  showRadio_->setFocusPolicy(d.veltraShowRadio.checked() ? Qt::StrongFocus : Qt::NoFocus);
  check(solid_, d.solid.checked());
  check(fitPictures_, d.fitPictures.checked());
  check(muzon_, d.muzon.checked());
  check(autoFont_, d.autoFontBox.checked());
  check(glyphsMirrored_, d.glyphsMirrored.checked());
  {
    const QSignalBlocker block(glyphSet_);
    // Uses the kind's value as the row; see the filling of the box in build().
    glyphSet_->setCurrentIndex(static_cast<int>(d.glyphSetBox.kind()));
    glyphSet_->setToolTip(QString::fromUtf8(d.glyphSetBox.hint.c_str()));
  }
  // Setting an equal text would still move the cursor to the end. Typing b between a and c gives
  // abc in both places, so the field is left alone and the cursor stays after the b.
  if (glyphsText_->text().toUtf8().toStdString() != d.glyphsText.text()) {
    const QSignalBlocker block(glyphsText_);
    glyphsText_->setText(QString::fromUtf8(d.glyphsText.text().c_str()));
  }
  for (auto [bar, control] : {std::pair{intensity_, &d.dopIntensivityBar},
                              std::pair{xtensity_, &d.dopXtensivityBar}, std::pair{speed_, &d.dopSpeedBar}}) {
    // The bars are connected to valueChanged, which setValue() also emits. Unblocked, a level set
    // by the model would start another run() and a nested sync() from inside this one.
    const QSignalBlocker block(bar);
    bar->setValue(control->position());
  }
  firstSwatch_->setFill(qColorOf(d.firstSymbColorShape.fill));
  fontSwatch_->setFill(qColorOf(d.fontColorShape.fill));
  backSwatch_->setFill(qColorOf(d.backColorShape.fill));
  syncList(pictures_, d.visPicturesBox, picturesRevision_);
  syncList(music_, d.visMusicBox, musicRevision_);
  preview_->update();
}

void DialogView::mouseMoveEvent(QMouseEvent* event) {
  // Only the bare window area is the window's own: moves over a control reach it too
  // when the control does not take them.
  QWidget* under = childAt(event->position().toPoint());
  // Comes with every move over the bare area; FormMouseMove() returns at once unless the large
  // about picture is showing.
  if (!under) run([this] { model_.FormMouseMove(); });
}

// Watches the DEFAULT button and the two lists. It only listens: the events still go on to their
// widgets, so the button keeps its hover look and the lists their arrow keys.
bool DialogView::eventFilter(QObject* watched, QEvent* event) {
  if (watched == defaultButton_ && event->type() == QEvent::MouseMove) {
    run([this] { model_.defaultButtonMouseMove(); });
    return false;
  }
  if (event->type() == QEvent::KeyPress) {
    const int key = static_cast<QKeyEvent*>(event)->key();
    // The watched object picks the list, so a key acts on the list that has the focus. Other keys,
    // and keys pressed in any other watched widget, match nothing and pass through.
    for (const ListKeys& keys : listKeys_) {
      if (watched != keys.list) continue;
      if (key == Qt::Key_Backspace) run(keys.onBackspace);
      if (key == Qt::Key_Delete) run(keys.onDelete);
    }
  }
  return QWidget::eventFilter(watched, event);
}

}  // namespace veltra
