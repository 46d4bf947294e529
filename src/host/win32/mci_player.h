#pragma once
#include <string>

#include "host/media_player.h"

namespace veltra {

// The music player over the media control interface (mciSendString), the interface the
// original media player component drove. Positions and lengths are in milliseconds.
class MciPlayer : public MediaPlayer {
 public:
  ~MciPlayer() override;
  void open() override;
  void play() override;
  void stop() override;
  int64_t position() override;
  int64_t length() override;
  bool isOpen() const override { return open_; }
  bool openFailed() override { return false; }

 private:
  // The command's answer; throws Error with MCI's text when it fails.
  std::string send(const std::string& command);
  void close();

  bool open_ = false;
  bool playing_ = false;
};

}  // namespace veltra
