#pragma once
// Pieces the slide show's handlers share.
#include <string>

#include "host/bitmap.h"
#include "host/geometry.h"
#include "rain/field_state.h"
#include "slideshow/picture_decode.h"

namespace veltra {

// A pixel of the picture for drawing: black where the point lies outside it.
inline Color pictureSample(const Bitmap& picture, int x, int y) {
  if (x < 0 || y < 0 || x >= picture.width() || y >= picture.height()) return 0;
  return fromNative(picture.row(y)[x]);
}

// Image1 takes the decoded picture, clipped to the screen, never scaled. On an axis where
// the picture is larger than the screen its middle part is kept; on an axis where it fits,
// all of it from its first row (column).
void placePicture(ImageControl& image, const PictureBuffer& decoded, Size screen);

}  // namespace veltra
