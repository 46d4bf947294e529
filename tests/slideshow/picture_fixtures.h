#pragma once
// Picture files made by the tests themselves: BMPs byte by byte, JPEGs with libjpeg.
#include <cstdint>
#include <functional>
#include <span>
#include <string>
#include <vector>

#include "host/bitmap.h"
#include "host/color.h"

namespace veltra::test {

using PixelFn = std::function<Color(int x, int y)>;

// Little-endian byte writing.
void put16(std::string& s, uint32_t v);
void put32(std::string& s, uint32_t v);

// The fields of a BMP file; the builder writes them as given (no checks), so tests can
// also make broken files.
struct BmpSpec {
  uint32_t headerSize = 40;
  int32_t width = 0;
  int32_t height = 0;  // negative: top-down
  uint16_t bitCount = 24;
  uint32_t compression = 0;
  uint32_t colorsUsed = 0;
  std::vector<uint32_t> masks;  // written after a 40-byte header, inside longer ones
  std::vector<Color> palette;   // written as B, G, R(, 0)
  std::string pixels;           // the pixel data as it goes into the file
  int64_t dataOffsetDelta = 0;  // added to the computed pixel data offset
};
std::string bmpFile(const BmpSpec& layout);

// Pixel rows of an uncompressed file, bottom-up unless topDown, each padded to 4 bytes.
// bits 1/4/8 take palette indices from fn (the low bits of its result); 16 is 5-5-5; 24 and
// 32 are B, G, R(, 0).
std::string bmpRows(int width, int height, int bits, const PixelFn& fn, bool topDown = false);

// A plain 24-bit bottom-up file.
std::string bmp24(int width, int height, const PixelFn& fn);

enum class JpegKind { Rgb, Progressive, Grey, CmykAdobe, CmykPlain, Ycck };
// A JPEG of the picture fn at high quality. The CMYK kinds store the colour as C, M, Y, K
// ink (Adobe: inverted, with Adobe's marker; plain: without the marker). The first
// component is sampled lumaH x lumaV times as densely as the others (2, 2: the usual
// half-size colour); the default keeps full-size colour, exact enough for sharp edges.
std::string jpegFile(int width, int height, const PixelFn& fn, JpegKind kind = JpegKind::Rgb,
                     int quality = 95, int lumaH = 1, int lumaV = 1);

// The layouts of PNG files the tests write. Grey ones take the green channel of fn, Grey1 as
// one bit (green >= 128); palette ones take the low byte of fn's result as the index into
// pngPaletteColor (with pngPaletteAlpha in a tRNS chunk for PaletteAlpha); 16-bit ones store
// every 8-bit value v as v * 257 + 128, which only rounding (not cutting) reads back as v.
enum class PngKind { Rgb, Rgba, Grey, GreyAlpha, Grey1, Palette, PaletteAlpha, Rgb16, Rgba16 };
Color pngPaletteColor(int index);
int pngPaletteAlpha(int index);
using AlphaFn = std::function<int(int x, int y)>;
std::string pngFile(int width, int height, const PixelFn& fn, PngKind kind, bool interlaced = false,
                    const AlphaFn& alpha = {});

std::span<const uint8_t> bytesOf(const std::string& s);

// How far the peak resident memory rises while fn runs, in MB; -1 when the kernel does not
// let the peak be reset.
double peakRiseMB(const std::function<void()>& fn);

// Largest per-channel difference between two colours.
int channelDistance(Color a, Color b);

}  // namespace veltra::test
