/*
 * Collects changed areas on a grid of cells laid over the field, then reports them to the window
 * as one rectangle per horizontal run of marked cells; begin must size the grid before mark and
 * report use it.
 */
#include "slideshow/changed_cells.h"

#include <algorithm>

namespace veltra {

void ChangedCells::begin(Size field, int slotPitch, int rowPitch) {
  field_ = {std::max(field.width, 0), std::max(field.height, 0)};
  slotPitch_ = std::max(slotPitch, 1);
  rowPitch_ = std::max(rowPitch, 1);
  // Rounded up so a partial cell covers the remainder: width 100 at pitch 30 gives 4 slots.
  slots_ = (field_.width + slotPitch_ - 1) / slotPitch_;
  rows_ = (field_.height + rowPitch_ - 1) / rowPitch_;
  marks_.assign(static_cast<size_t>(slots_) * rows_, 0);
}

void ChangedCells::mark(int x, int y, int width, int height) {
  const Rect box = clippedTo({x, y, width, height}, field_);
  if (box.empty()) return;
  // The last pixel is x + width - 1, so a box ending on a cell border leaves the next cell
  // unmarked.
  const int s0 = box.x / slotPitch_, s1 = (box.x + box.width - 1) / slotPitch_;
  const int r0 = box.y / rowPitch_, r1 = (box.y + box.height - 1) / rowPitch_;
  for (int r = r0; r <= r1; ++r) std::fill_n(marks_.begin() + static_cast<size_t>(r) * slots_ + s0, s1 - s0 + 1, 1);
}

void ChangedCells::report(WindowServices& window, Point origin) {
  runs_.clear();
  for (int r = 0; r < rows_; ++r) {
    const uint8_t* row = marks_.data() + static_cast<size_t>(r) * slots_;
    const int top = r * rowPitch_, height = std::min(rowPitch_, field_.height - top);
    for (int s = 0; s < slots_;) {
      if (!row[s]) {
        ++s;
        continue;
      }
      const int first = s;
      while (s < slots_ && row[s]) ++s;
      // Edge cells may overhang the field, so the run is cut to its width.
      const int left = first * slotPitch_, right = std::min(s * slotPitch_, field_.width);
      runs_.push_back({origin.x + left, origin.y + top, right - left, height});
    }
  }
  window.invalidateRects(runs_);
}

}  // namespace veltra
