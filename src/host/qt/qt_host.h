#pragma once
#include <QWidget>

#include "host/window_services.h"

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

// Window services over Qt.
class QtHost : public WindowServices {
 public:
  QtHost();
  ~QtHost() override;

  // What the window shows (the form's window surface) and where its messages go.
  void attach(const Bitmap& surface, MessageSink& sink) { window_->attach(surface, sink); }
  MainWindow& mainWindow() { return *window_; }
  // Shows the main window as FormCreate left it.
  void showMainWindow();

  // Where the saver window goes: the primary screen, unless given another screen or a
  // window of another program to live in (then it takes that window's size, and the
  // cursor is the other program's business). Set before FormCreate.
  void setScreen(QScreen* screen) { screen_ = screen; }
  void embedInto(ForeignWindow& parent) { parent_ = &parent; }
  // Fits the saver window to its screen or parent window again (after a size change).
  void fitSaverWindow();

  Size screenSize() override;
  Point cursorPos() override;
  void hideCursor() override;
  void makeSaverWindow(Color background) override;
  void makeDialogWindow() override;
  Size outerSize() override;
  void invalidate() override;
  void invalidateRects(const std::vector<Rect>& rects) override;
  void present(const Bitmap& surface) override;
  void sleep(int ms) override;
  void informationBox(const std::string& text) override;
  void errorBox(const std::string& text) override;
  void closeWindow() override;
  void terminate() override;

 private:
  QRect saverGeometry() const;
  static void logLine(const std::string& text);

  std::unique_ptr<MainWindow> window_;
  QScreen* screen_ = nullptr;
  ForeignWindow* parent_ = nullptr;
};

}  // namespace veltra
