#pragma once
// The pictures the program carries, drawn by code (no image files to ship): the sample
// photograph the slide-show preview samples, the small about picture in its two looks,
// and the about box's picture.
#include "host/bitmap.h"
#include "host/color.h"

namespace veltra {

// Pixels of this colour in the about pictures are transparent: the window shows through.
inline constexpr Color kTransparentKey = rgb(255, 0, 255);

inline constexpr int kSampleWidth = 400, kSampleHeight = 180;
inline constexpr int kAboutIconWidth = 28, kAboutIconHeight = 25;
inline constexpr int kAboutPictureWidth = 240, kAboutPictureHeight = 150;

// A lakeside sunset: bright sky and sun, dark hills and trees, a meadow with flowers.
void drawSamplePhoto(Bitmap& out);
// The small about picture (28 x 25), or its highlighted look, one pixel larger on every
// side (30 x 27).
void drawAboutIcon(Bitmap& out, bool highlighted);
// The about box's picture (240 x 150): the program's name over falling glyphs.
void drawAboutPicture(Bitmap& out);

}  // namespace veltra
