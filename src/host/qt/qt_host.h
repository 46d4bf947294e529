#pragma once
#include <QWidget>

#include "host/modal_boxes.h"
#include "host/saver_window.h"

namespace veltra {

class Bitmap;
class MessageSink;
class ForeignWindow;

// The main window: in saver mode it shows the window surface; in dialog mode it carries the
// dialog's widgets. A close from outside the logic goes to the sink as kClose.
class MainWindow : public QWidget {
  Q_OBJECT
 public:
  MainWindow() = default;
  void attach(const Bitmap& surface, MessageSink& sink) {
    surface_ = &surface;
    sink_ = &sink;
  }
  bool closingFromLogic = false;
  bool saverMode = false;

 protected:
  void paintEvent(QPaintEvent* event) override;
  void closeEvent(QCloseEvent* event) override;

 private:
  QImage* rasterStore();
  const Bitmap* surface_ = nullptr;
  MessageSink* sink_ = nullptr;
};

// Qt's message boxes, over the window that owns them while it is shown.
class QtBoxes : public ModalBoxes {
 public:
  explicit QtBoxes(QWidget& owner) : owner_(owner) {}
  void information(const std::string& text) override;
  void error(const std::string& text) override;

 private:
  QWidget& owner_;
};

// Window services over Qt, for the saver window and the dialog alike. Its boxes are Qt's
// until the run recipe says otherwise.
class QtHost : public SaverWindow, public DialogWindow {
 public:
  QtHost();
  ~QtHost() override;

  // What the window shows (the form's window surface) and where its messages go.
  void attach(Bitmap& surface, MessageSink& sink) override { window_->attach(surface, sink); }
  MainWindow& mainWindow() { return *window_; }
  // Shows the main window as FormCreate left it.
  void showMainWindow();
  void show() override { showMainWindow(); }
  QtBoxes& boxes() { return boxes_; }

  // Where the saver window goes: the primary screen, unless given another screen or a
  // window of another program to live in (then it takes that window's size, and the
  // cursor is the other program's business). Set before FormCreate.
  void setScreen(QScreen* screen) { screen_ = screen; }
  void embedInto(ForeignWindow& parent) { parent_ = &parent; }
  // Fits the saver window to its screen or parent window again (after a size change).
  void fitSaverWindow();

  // The saver draws in device pixels: the window's size times its screen's scale.
  Size screenSize() override;
  double scale() const override;
  Point cursorPos() override;
  void hideCursor() override;
  void makeSaverWindow(Color background) override;
  void makeDialogWindow() override;
  void invalidate() override;
  void invalidateRects(const std::vector<Rect>& rects) override;
  void present(const Bitmap& surface) override;
  void destroyWindow() override;

 private:
  QRect saverGeometry() const;
  std::unique_ptr<MainWindow> window_;
  QtBoxes boxes_{*window_};
  QScreen* screen_ = nullptr;
  ForeignWindow* parent_ = nullptr;
};

}  // namespace veltra
