#include "host/qt/embedded_window.h"

#include <xcb/xcb.h>

#include <QCoreApplication>
#include <QGuiApplication>
#include <QWindow>
#include <cstdlib>

namespace veltra {

namespace {

xcb_connection_t* x11Connection() {
  auto* x11 = qGuiApp ? qGuiApp->nativeInterface<QNativeInterface::QX11Application>() : nullptr;
  return x11 ? x11->connection() : nullptr;
}

}  // namespace

std::unique_ptr<ForeignWindow> ForeignWindow::open(uint32_t id) {
  xcb_connection_t* c = x11Connection();
  if (!c) return nullptr;
  // Structure events first, then the size: a change in between is not lost. (Each client has
  // its own event mask on a window; the daemon's own selection is not touched.)
  const uint32_t mask = XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  if (xcb_generic_error_t* e =
          xcb_request_check(c, xcb_change_window_attributes_checked(c, id, XCB_CW_EVENT_MASK, &mask))) {
    std::free(e);
    return nullptr;
  }
  xcb_get_geometry_reply_t* g = xcb_get_geometry_reply(c, xcb_get_geometry(c, id), nullptr);
  if (!g) return nullptr;
  const QSize size(g->width, g->height);
  std::free(g);
  return std::unique_ptr<ForeignWindow>(new ForeignWindow(id, size));
}

ForeignWindow::ForeignWindow(uint32_t id, QSize size)
    : id_(id), size_(size), window_(QWindow::fromWinId(id)) {
  QCoreApplication::instance()->installNativeEventFilter(this);
}

ForeignWindow::~ForeignWindow() {
  QCoreApplication::instance()->removeNativeEventFilter(this);
  delete window_;
}

bool ForeignWindow::nativeEventFilter(const QByteArray& eventType, void* message, qintptr*) {
  if (eventType != "xcb_generic_event_t") return false;
  const auto* event = static_cast<const xcb_generic_event_t*>(message);
  switch (event->response_type & 0x7F) {
    case XCB_CONFIGURE_NOTIFY: {
      const auto* e = static_cast<const xcb_configure_notify_event_t*>(message);
      if (e->window == id_) sizeReported(QSize(e->width, e->height));
      break;
    }
    case XCB_DESTROY_NOTIFY: {
      const auto* e = static_cast<const xcb_destroy_notify_event_t*>(message);
      if (e->window == id_ && !gone_) {
        gone_ = true;
        // Reported from the event loop, not from inside Qt's event processing.
        QMetaObject::invokeMethod(this, &ForeignWindow::gone, Qt::QueuedConnection);
      }
      break;
    }
    default:
      break;
  }
  return false;  // Qt sees every event as before
}

void ForeignWindow::sizeReported(QSize size) {
  if (size == size_ || gone_) return;
  size_ = size;
  if (resizePending_) return;
  resizePending_ = true;
  QMetaObject::invokeMethod(
      this,
      [this] {
        resizePending_ = false;
        emit resized();
      },
      Qt::QueuedConnection);
}

}  // namespace veltra
