#pragma once
#include <QObject>
#include <cstdint>
#include <functional>
#include <optional>
#include <unordered_set>

#include "host/geometry.h"
#include "host/message.h"

class QEvent;

namespace veltra {

class MessageSink;
class MainWindow;

// The application-wide message hook of the saver: sees every event before the widgets,
// hands the ones the input watch knows to the form as messages, and never consumes any.
//
// Each window-system input event is taken once, where it reaches its window (QWindow);
// the copies Qt then forwards to widgets are not messages of their own.
class MessageHook : public QObject {
  Q_OBJECT
 public:
  MessageHook(MessageSink& sink, MainWindow& saverWindow);
  bool eventFilter(QObject* watched, QEvent* event) override;

  // The message an event stands for, if any. Empty while the program shows a modal box
  // (a box runs its own loop, which the hook does not see) and for the events the saver
  // window gets from its own closing.
  std::optional<Message> translate(QObject* watched, QEvent* event);

  // Where the platform cannot tell where the pointer is (pure Wayland), the first pointer
  // position the saver window receives becomes the start position instead.
  void takeStartFromFirstPointerEvent(std::function<void(Point)> setStart) {
    setStart_ = std::move(setStart);
  }

 private:
  std::optional<Message> pointerMessage(QObject* watched, QEvent* event);

  MessageSink& sink_;
  MainWindow& saverWindow_;
  std::function<void(Point)> setStart_;    // set while the start position is still to come
  std::unordered_set<uint64_t> keysDown_;  // pressed while the hook saw them (scan code, or key)
};

}  // namespace veltra
