#pragma once
#include <windows.h>

#include "host/bitmap.h"

namespace veltra {

// The header of a 32-bit top-down DIB, `width` pixels by `height` rows: the raster's own
// pixel layout, first row first.
inline BITMAPINFO topDownDib(int width, int height) {
  BITMAPINFO bi{};
  bi.bmiHeader.biSize = sizeof bi.bmiHeader;
  bi.bmiHeader.biWidth = width;
  bi.bmiHeader.biHeight = -height;
  bi.bmiHeader.biPlanes = 1;
  bi.bmiHeader.biBitCount = 32;
  bi.bmiHeader.biCompression = BI_RGB;
  return bi;
}

// Puts the whole bitmap at (x, y) of `dc`.
inline void putBitmap(HDC dc, int x, int y, const Bitmap& bitmap) {
  if (bitmap.width() <= 0 || bitmap.height() <= 0) return;
  const BITMAPINFO bi = topDownDib(bitmap.width(), bitmap.height());
  SetDIBitsToDevice(dc, x, y, static_cast<DWORD>(bitmap.width()), static_cast<DWORD>(bitmap.height()), 0, 0,
                    0, static_cast<UINT>(bitmap.height()), bitmap.row(0), &bi, DIB_RGB_COLORS);
}

// Puts the whole bitmap stretched over `to` (pixels repeated, never blended): a picture of a
// 96-dots-an-inch layout on a window of more.
inline void putBitmapScaled(HDC dc, const RECT& to, const Bitmap& bitmap) {
  if (bitmap.width() <= 0 || bitmap.height() <= 0) return;
  if (to.right - to.left == bitmap.width() && to.bottom - to.top == bitmap.height()) {
    putBitmap(dc, to.left, to.top, bitmap);
    return;
  }
  const BITMAPINFO bi = topDownDib(bitmap.width(), bitmap.height());
  SetStretchBltMode(dc, COLORONCOLOR);
  StretchDIBits(dc, to.left, to.top, to.right - to.left, to.bottom - to.top, 0, 0, bitmap.width(),
                bitmap.height(), bitmap.row(0), &bi, DIB_RGB_COLORS, SRCCOPY);
}

}  // namespace veltra
