#pragma once
#include <cstdint>
#include <string>

namespace veltra {

// The music player the playlist drives. Position and Length are in a unit of the player's
// choosing; they are equal exactly when the open track has played to its end.
class MediaPlayer {
 public:
  virtual ~MediaPlayer() = default;
  std::string fileName;

  // Opens fileName, closing any open track first. Open does not wait for the file: it
  // throws Error only when the player cannot even start on it, and a file it turns out
  // unable to play is reported later by openFailed.
  virtual void open() = 0;
  virtual void play() = 0;
  virtual void stop() = 0;
  virtual int64_t position() = 0;
  virtual int64_t length() = 0;
  virtual bool isOpen() const = 0;
  // True once the file of the last Open proved unplayable; the track is then closed
  // (isOpen is false). Stays true until the next Open.
  virtual bool openFailed() = 0;
};

// A player that plays nothing: the dialog's, and the saver's while no real one exists.
class NullMediaPlayer : public MediaPlayer {
 public:
  void open() override {}
  void play() override {}
  void stop() override {}
  int64_t position() override { return 0; }
  int64_t length() override { return 0; }
  bool isOpen() const override { return false; }
  bool openFailed() override { return false; }
};

}  // namespace veltra
