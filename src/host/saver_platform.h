#pragma once
#include <cstddef>
#include <functional>

#include "host/geometry.h"

namespace veltra {

class MediaPlayer;
class MessageSink;
class ModalBoxes;
class SaverWindow;
class TimerDriver;

// What a saver host supplies to the run recipe (app/saver_run.h): the screens, a saver
// window on each, the timers, the music player, the boxes and the loop that serves them.
// Hosts hold nothing of the recipe.
class SaverPlatform {
 public:
  virtual ~SaverPlatform() = default;

  // How many screens the saver covers, the main one first.
  virtual size_t screenCount() const = 0;
  // The saver window of screen `index`, served by the loop from now on (the platform owns it).
  virtual SaverWindow& openWindow(size_t index) = 0;
  // Once every window is open: false when the display cannot serve them (the run ends).
  virtual bool windowsReady() { return true; }
  // Every window is shown and its form started.
  virtual void started() {}

  virtual TimerDriver& timers() = 0;
  virtual MediaPlayer& music() = 0;
  // Where a person can answer a box; null where nobody can (the text goes to the log).
  virtual ModalBoxes* boxes() = 0;

  // Messages of no one window: timer ticks, the activation gone to another program.
  virtual void setSink(MessageSink* sink) = 0;
  // Runs the loop until quit, or until the display goes away.
  virtual void run() = 0;
  virtual void quit() = 0;

  // An end request waits for the loop (it came while a box held the loop up).
  virtual bool endWaiting() { return false; }

  // Set by the recipe, called on the loop's thread: the system asks the saver to end (a
  // termination signal); the music player has news of its track; the window system told the
  // pointer's position for the first time (where it tells none before).
  std::function<void()> onEndRequest;
  std::function<void()> onMusicEvent;
  std::function<void(Point)> onFirstPointer;
  // A screen came while the saver runs (a monitor plugged in): its window, opened, sized and
  // served by the loop. A screen that goes calls its window's onGone, and the platform drops
  // the window once that returns (the main one's ends the run instead).
  std::function<void(SaverWindow&)> onScreenAdded;
};

}  // namespace veltra
