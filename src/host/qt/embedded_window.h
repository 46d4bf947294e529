#pragma once
#include <QAbstractNativeEventFilter>
#include <QObject>
#include <QSize>
#include <cstdint>
#include <memory>

class QWindow;
struct xcb_connection_t;

namespace veltra {

// A window of another program that the saver draws into (a screen-saver daemon's window or
// its preview), on X11. Qt knows nothing of such a window's size, so it is read from the X
// server and watched there: the object reports each new size and the window's end.
class ForeignWindow : public QObject, public QAbstractNativeEventFilter {
  Q_OBJECT
 public:
  // Null when the window does not exist or the platform is not X11.
  static std::unique_ptr<ForeignWindow> open(uint32_t id);
  ~ForeignWindow() override;
  ForeignWindow(const ForeignWindow&) = delete;
  ForeignWindow& operator=(const ForeignWindow&) = delete;

  // The window as a parent for Qt windows.
  QWindow* window() const { return window_; }
  uint32_t id() const { return id_; }
  // The inside of the window, as the X server last reported it.
  QSize size() const { return size_; }

  bool nativeEventFilter(const QByteArray& eventType, void* message, qintptr* result) override;

 signals:
  // The size changed (a run of changes is reported once, from the event loop).
  void resized();
  // The window was destroyed.
  void gone();

 private:
  ForeignWindow(uint32_t id, QSize size);
  void sizeReported(QSize size);

  uint32_t id_;
  QSize size_;
  QWindow* window_ = nullptr;
  bool resizePending_ = false;
  bool gone_ = false;
};

}  // namespace veltra
