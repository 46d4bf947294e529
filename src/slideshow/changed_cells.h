#pragma once
#include <cstdint>
#include <vector>

#include "host/window_services.h"

namespace veltra {

// The cells of a glyph field that a frame drew on, on the field's grid of slots and rows, so
// the window is asked to show only those: runs of marked cells row by row, each row a band.
class ChangedCells {
 public:
  // A new frame over a field of the given size and pitches; nothing is marked.
  void begin(Size field, int slotPitch, int rowPitch);
  // The frame drew on the box at (x, y) of the given size (field pixels; clipped to the field).
  void mark(int x, int y, int width, int height);
  // Asks the window to show the marked cells, the field's top-left lying at `origin` on it.
  // The window hears of every frame, even one that changed nothing.
  void report(WindowServices& window, Point origin);

 private:
  Size field_;
  int slotPitch_ = 1, rowPitch_ = 1, slots_ = 0, rows_ = 0;
  std::vector<uint8_t> marks_;  // rows_ x slots_
  std::vector<Rect> runs_;
};

}  // namespace veltra
