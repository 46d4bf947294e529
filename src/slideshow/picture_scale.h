#pragma once
// Pictures larger than the screen, scaled down to fit it: the size they get, and the area
// average that scales them (each new pixel the mean of the part of the picture it covers,
// partly covered pixels by the share they cover), fed a row at a time so that a decoder
// never holds the picture at its full size.
#include <cstdint>
#include <vector>

#include "slideshow/picture_decode.h"

namespace veltra {

// The size a picture is shown at to fit the screen: its own when it fits; else the largest
// that fits with the same aspect ratio, the other side rounded to the nearest pixel and at
// least 1. Never larger than the picture.
Size fittedSize(int pictureWidth, int pictureHeight, Size screen);

// The smallest scale M/8 (M from 1 to 8) at which libjpeg decodes a picture to at least
// the fitted size; libjpeg rounds each scaled side up.
int jpegScaleEighths(Size picture, Size fitted);

// Scales a picture of size `from` down to `to` (neither side larger, both at least 1) into
// `out`, from its rows given top to bottom.
class AreaScaler {
 public:
  AreaScaler(Size from, Size to, PictureBuffer& out);
  void addRow(const Pixel* row);

 private:
  // Where source column x goes: its weight in destination column `first`, the rest of it
  // (the destination's share of one source pixel, dw in all) in `first` + 1.
  struct ColumnShare {
    int first;
    uint32_t weight;
  };
  void flushRow(int y);

  Size from_, to_;
  PictureBuffer& out_;
  // The division of a sum by its total (from.width x from.height) as a multiplication and a
  // shift: one division per channel and pixel would cost more than the averaging itself.
  uint64_t reciprocal_ = 0;
  int shift_ = 0;
  std::vector<ColumnShare> columns_;
  std::vector<uint32_t> rowSums_;         // one source row, summed across: 3 channels a column
  std::vector<uint64_t> current_, next_;  // destination rows being summed down
  int sourceY_ = 0;
};

// The picture scaled down in place to fittedSize on the screen (nothing when it fits).
void scaleToFit(PictureBuffer& picture, Size screen);

}  // namespace veltra
