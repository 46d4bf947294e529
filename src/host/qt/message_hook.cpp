#include "host/qt/message_hook.h"

#include <QApplication>
#include <QEnterEvent>
#include <QEvent>
#include <QKeyEvent>
#include <QMouseEvent>

#include "host/message_sink.h"
#include "host/qt/qt_host.h"

namespace veltra {

namespace {

// Alt and F10, and keys pressed with Alt but without Ctrl, are the system keys.
bool isSystemKey(const QKeyEvent& key) {
  const Qt::KeyboardModifiers mods = key.modifiers();
  return key.key() == Qt::Key_Alt || key.key() == Qt::Key_F10 ||
         ((mods & Qt::AltModifier) && !(mods & Qt::ControlModifier));
}

uint32_t keyMessage(const QKeyEvent& key) {
  const bool down = key.type() == QEvent::KeyPress;
  if (isSystemKey(key)) return down ? msg::kSysKeyDown : msg::kSysKeyUp;
  return down ? msg::kKeyDown : msg::kKeyUp;
}

std::optional<uint32_t> buttonMessage(const QMouseEvent& mouse) {
  switch (mouse.type()) {
    case QEvent::MouseButtonPress:
      if (mouse.button() == Qt::LeftButton) return msg::kLButtonDown;
      if (mouse.button() == Qt::RightButton) return msg::kRButtonDown;
      if (mouse.button() == Qt::MiddleButton) return msg::kMButtonDown;
      return std::nullopt;
    case QEvent::MouseButtonRelease:
      if (mouse.button() == Qt::LeftButton) return msg::kLButtonUp;
      if (mouse.button() == Qt::RightButton) return msg::kRButtonUp;
      if (mouse.button() == Qt::MiddleButton) return msg::kMButtonUp;
      return std::nullopt;
    case QEvent::MouseButtonDblClick:
      if (mouse.button() == Qt::LeftButton) return msg::kLButtonDblClk;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

Point globalPoint(const QSinglePointEvent& event) {
  const QPoint p = event.globalPosition().toPoint();
  return {p.x(), p.y()};
}

}  // namespace

MessageHook::MessageHook(MessageSink& sink, MainWindow& saverWindow)
    : sink_(sink), saverWindow_(saverWindow) {}

bool MessageHook::eventFilter(QObject* watched, QEvent* event) {
  if (const std::optional<Message> m = translate(watched, event)) sink_.message(*m);
  return false;  // every event goes on to its receiver
}

std::optional<Message> MessageHook::translate(QObject* watched, QEvent* event) {
  if (QApplication::activeModalWidget()) return std::nullopt;
  switch (event->type()) {
    case QEvent::Timer:
      return Message{msg::kTimer, 0};
    case QEvent::KeyPress:
    case QEvent::KeyRelease: {
      if (!watched->isWindowType()) return std::nullopt;
      const auto& key = *static_cast<QKeyEvent*>(event);
      // A release whose press went elsewhere ends a key pressed before the saver had the
      // keyboard (the Return that answered a box, the Enter that started the program): no input.
      const uint64_t id = key.nativeScanCode() != 0 ? key.nativeScanCode() : uint64_t{1} << 32 | uint32_t(key.key());
      if (event->type() == QEvent::KeyPress)
        keysDown_.insert(id);
      else if (keysDown_.erase(id) == 0)
        return std::nullopt;
      return Message{keyMessage(key), 0};
    }
    case QEvent::WindowDeactivate: {
      // Only a switch away from the program counts: its own boxes take the activation
      // too, and so does the saver window's own closing. Any saver window may hold the
      // activation (there is one per screen).
      const auto* window = qobject_cast<const MainWindow*>(watched);
      if (!window || !window->saverMode || saverWindow_.closingFromLogic || QApplication::activeWindow())
        return std::nullopt;
      return Message{msg::kActivate, 0};
    }
    default:
      return pointerMessage(watched, event);
  }
}

std::optional<Message> MessageHook::pointerMessage(QObject* watched, QEvent* event) {
  if (!watched->isWindowType()) return std::nullopt;
  const QEvent::Type type = event->type();
  if (type == QEvent::Wheel) return Message{msg::kMouseWheel, 0};
  if (setStart_ && (type == QEvent::Enter || type == QEvent::MouseMove)) {
    const auto setStart = std::move(setStart_);
    setStart_ = nullptr;
    setStart(globalPoint(*static_cast<QSinglePointEvent*>(event)));
    return std::nullopt;
  }
  if (type != QEvent::MouseMove && type != QEvent::MouseButtonPress && type != QEvent::MouseButtonRelease &&
      type != QEvent::MouseButtonDblClick)
    return std::nullopt;
  const auto& mouse = *static_cast<QMouseEvent*>(event);
  const Point at = globalPoint(mouse);
  const uint32_t lParam = msg::pointParam(at.x, at.y);
  if (type == QEvent::MouseMove) return Message{msg::kMouseMove, lParam};
  if (const std::optional<uint32_t> id = buttonMessage(mouse)) return Message{*id, lParam};
  return std::nullopt;
}

}  // namespace veltra
