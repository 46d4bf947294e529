#include "slideshow/picture_scale.h"

#include <algorithm>
#include <bit>

#include "host/error.h"

namespace veltra {

namespace {
__extension__ using Wide = unsigned __int128;  // GCC's, also in the Windows cross build
}  // namespace

Size fittedSize(int pictureWidth, int pictureHeight, Size screen) {
  const int64_t w = std::max(pictureWidth, 1), h = std::max(pictureHeight, 1);
  const int64_t sw = std::max(screen.width, 1), sh = std::max(screen.height, 1);
  if (w <= sw && h <= sh) return {static_cast<int>(w), static_cast<int>(h)};
  // Wider than the screen's shape: the width fills the screen; else the height does. The
  // rounded side cannot pass the screen's, which is at least the exact value.
  if (w * sh >= h * sw)
    return {static_cast<int>(sw), static_cast<int>(std::max<int64_t>(1, (2 * h * sw + w) / (2 * w)))};
  return {static_cast<int>(std::max<int64_t>(1, (2 * w * sh + h) / (2 * h))), static_cast<int>(sh)};
}

int jpegScaleEighths(Size picture, Size fitted) {
  auto scaled = [](int side, int m) { return (int64_t{side} * m + 7) / 8; };
  int m = 1;
  while (m < 8 && (scaled(picture.width, m) < fitted.width || scaled(picture.height, m) < fitted.height)) ++m;
  return m;
}

// Positions are measured in a unit that makes both grids whole: a source pixel is `to`
// units long and a destination pixel `from` units, so every share is a whole number and a
// destination pixel's shares add up to from.width x from.height. A destination pixel is at
// least as large as a source pixel, so a source pixel lies in at most two of them.
AreaScaler::AreaScaler(Size from, Size to, PictureBuffer& out) : from_(from), to_(to), out_(out) {
  if (to.width < 1 || to.height < 1 || to.width > from.width || to.height > from.height)
    throw Error("Picture scaling only shrinks");
  out_.resize(to.width, to.height);
  columns_.resize(static_cast<size_t>(from.width));
  for (int x = 0; x < from.width; ++x) {
    const int64_t start = int64_t{x} * to.width, end = start + to.width;
    const int first = static_cast<int>(start / from.width);
    const int64_t boundary = int64_t{first + 1} * from.width;
    columns_[static_cast<size_t>(x)] = {first, static_cast<uint32_t>(std::min(end, boundary) - start)};
  }
  // Exact for every rounded sum below 2^40 (they stay below 256 x total < 2^38): with
  // 2^(shift - 40) >= total, reciprocal x total exceeds 2^shift by less than total.
  const uint64_t total = uint64_t(from.width) * uint64_t(from.height);
  shift_ = 40 + std::bit_width(total - 1);
  reciprocal_ = static_cast<uint64_t>((Wide{1} << shift_) + total - 1) / total;
  rowSums_.resize(3 * static_cast<size_t>(to.width));
  current_.assign(3 * static_cast<size_t>(to.width), 0);
  next_.assign(3 * static_cast<size_t>(to.width), 0);
}

void AreaScaler::addRow(const Pixel* row) {
  if (sourceY_ >= from_.height) return;
  std::fill(rowSums_.begin(), rowSums_.end(), 0);
  const uint32_t dw = static_cast<uint32_t>(to_.width);
  for (int x = 0; x < from_.width; ++x) {
    const uint32_t bits = bitsOf(row[x]);
    const uint32_t channel[3] = {bits >> 16 & 0xFF, bits >> 8 & 0xFF, bits & 0xFF};
    const ColumnShare share = columns_[static_cast<size_t>(x)];
    uint32_t* sum = &rowSums_[3 * static_cast<size_t>(share.first)];
    for (int c = 0; c < 3; ++c) sum[c] += share.weight * channel[c];
    if (share.weight < dw)
      for (int c = 0; c < 3; ++c) sum[3 + c] += (dw - share.weight) * channel[c];
  }
  const int64_t start = int64_t{sourceY_} * to_.height, end = start + to_.height;
  const int first = static_cast<int>(start / from_.height);
  const int64_t boundary = int64_t{first + 1} * from_.height;
  const uint64_t weight = static_cast<uint64_t>(std::min(end, boundary) - start);
  const uint64_t rest = static_cast<uint64_t>(to_.height) - weight;
  for (size_t i = 0; i < rowSums_.size(); ++i) {
    current_[i] += weight * rowSums_[i];
    next_[i] += rest * rowSums_[i];
  }
  ++sourceY_;
  // The destination row is whole once a source row reaches its lower edge.
  if (end >= boundary) {
    flushRow(first);
    current_.swap(next_);
    std::fill(next_.begin(), next_.end(), 0);
  }
}

void AreaScaler::flushRow(int y) {
  if (y >= to_.height) return;
  const uint64_t half = uint64_t(from_.width) * uint64_t(from_.height) / 2;  // rounds to nearest
  Pixel* dst = out_.row(y);
  for (int x = 0; x < to_.width; ++x) {
    const uint64_t* sum = &current_[3 * static_cast<size_t>(x)];
    uint32_t bits = 0xFF000000u;
    for (int c = 0; c < 3; ++c) {
      const uint64_t mean = static_cast<uint64_t>((Wide{sum[c] + half} * reciprocal_) >> shift_);
      bits |= static_cast<uint32_t>(mean) << (16 - 8 * c);
    }
    dst[x] = pixelOf(bits);
  }
}

void scaleToFit(PictureBuffer& picture, Size screen) {
  const Size from{picture.width(), picture.height()};
  const Size to = fittedSize(from.width, from.height, screen);
  if (to == from || from.width < 1 || from.height < 1) return;
  PictureBuffer scaled;
  AreaScaler scaler(from, to, scaled);
  for (int y = 0; y < from.height; ++y) scaler.addRow(picture.row(y));
  picture.swap(scaled);
}

}  // namespace veltra
