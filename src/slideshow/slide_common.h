#pragma once
// Pieces the slide show's handlers share.
#include <cstdint>
#include <string>

#include "host/bitmap.h"
#include "host/geometry.h"
#include "slideshow/picture_decode.h"

namespace veltra {

// The hidden image control holding the current picture: its bitmap, and the part of it
// the show uses (width, height) placed at (left, top) on the screen.
struct ImageControl {
  Bitmap picture;
  int left = 0, top = 0;
  int width = 0, height = 0;
};

// The slide show's place in its list: the picture shown, the entry it came from, and whether
// this run has shown any picture at all.
struct PictureCursor {
  ImageControl image1;
  uint16_t pictureIndex = 0;
  bool pictureShown = false;
};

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
