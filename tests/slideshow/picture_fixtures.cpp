/*
 * Builds whole picture files in memory as byte strings, so a test knows the exact colour behind
 * each pixel. A callback gives the colour at x, y; the BMP side packs rows first and then wraps
 * them in headers, while the JPEG and PNG side feeds rows to the libraries and collects their
 * output. The remaining helpers view a string as bytes, compare colours and measure peak memory
 * through Linux's /proc.
 */
#include "picture_fixtures.h"

// clang-format off
#include <cstdio>
#ifndef _WIN32
#include <jpeglib.h>
#include <png.h>
#endif
// clang-format on

#include <algorithm>
#include <cstdlib>
#include <fstream>
#include <stdexcept>

namespace veltra::test {

// Bits above the low 16 are dropped without notice, so 0x12345 is written as 45 23.
void put16(std::string& s, uint32_t v) {
  s += static_cast<char>(v & 0xFF);
  s += static_cast<char>((v >> 8) & 0xFF);
}

void put32(std::string& s, uint32_t v) {
  put16(s, v & 0xFFFF);
  put16(s, v >> 16);
}

// The parts are built separately because the pixel offset in the 14-byte file header depends on
// the lengths of the info header and the palette.
std::string bmpFile(const BmpSpec& layout) {
  // The 12-byte header has 16-bit sizes, no compression field and three-byte palette entries;
  // masks are not written with it.
  const bool core = layout.headerSize == 12;
  std::string info;
  put32(info, layout.headerSize);
  if (core) {
    put16(info, static_cast<uint32_t>(layout.width));
    put16(info, static_cast<uint32_t>(layout.height));
    put16(info, 1);
    put16(info, layout.bitCount);
  } else {
    put32(info, static_cast<uint32_t>(layout.width));
    // A negative height passes through the cast as its two's complement, which is how a top-down
    // file is marked.
    put32(info, static_cast<uint32_t>(layout.height));
    put16(info, 1);
    put16(info, layout.bitCount);
    put32(info, layout.compression);
    put32(info, static_cast<uint32_t>(layout.pixels.size()));
    put32(info, 2835);
    put32(info, 2835);
    put32(info, layout.colorsUsed);
    put32(info, 0);
    if (layout.headerSize > 40)
      for (uint32_t m : layout.masks) put32(info, m);
    // Pads with zeros up to the stated size, or cuts: a 52-byte header given four masks reaches 56
    // bytes and loses the last one.
    info.resize(layout.headerSize, '\0');
  }
  // Masks after a 40-byte header lie outside it, so they must count towards the pixel offset like
  // the palette.
  std::string extra;
  if (layout.headerSize == 40)
    for (uint32_t m : layout.masks) put32(extra, m);
  for (Color c : layout.palette) {
    extra += static_cast<char>(blueOf(c));
    extra += static_cast<char>(greenOf(c));
    extra += static_cast<char>(redOf(c));
    if (!core) extra += '\0';
  }
  // The delta changes only the stated offset; the pixels still follow directly. A 24-bit file
  // without masks or palette gives 14 + 40 = 54.
  const uint32_t offset = static_cast<uint32_t>(14 + info.size() + extra.size() + layout.dataOffsetDelta);
  std::string file = "BM";
  put32(file, static_cast<uint32_t>(14 + info.size() + extra.size() + layout.pixels.size()));
  put32(file, 0);
  put32(file, offset);
  return file + info + extra + layout.pixels;
}

std::string bmpRows(int width, int height, int bits, const PixelFn& fn, bool topDown) {
  // Rounds the row up to whole 32-bit units: 10 pixels of 24 bits are 240 bits, (240 + 31) / 32 =
  // 8 units, so 32 bytes for 30 used.
  const int stride = (width * bits + 31) / 32 * 4;
  std::string data;
  for (int r = 0; r < height; ++r) {
    const int y = topDown ? r : height - 1 - r;
    std::string row(stride, '\0');
    for (int x = 0; x < width; ++x) {
      const Color c = fn(x, y);
      if (bits <= 8) {
        const int perByte = 8 / bits;
        // The leftmost pixel takes the highest bits: at 4 bits, x = 0 shifts by 4 and x = 1 by 0.
        const int shift = 8 - bits * (x % perByte + 1);
        row[x / perByte] = static_cast<char>(row[x / perByte] | ((c & ((1u << bits) - 1)) << shift));
      } else if (bits == 16) {
        const uint32_t v = (redOf(c) >> 3) << 10 | (greenOf(c) >> 3) << 5 | blueOf(c) >> 3;
        row[2 * x] = static_cast<char>(v & 0xFF);
        row[2 * x + 1] = static_cast<char>(v >> 8);
      } else {
        // At 32 bits the fourth byte keeps the zero the row was filled with.
        const int n = bits / 8;
        row[n * x] = static_cast<char>(blueOf(c));
        row[n * x + 1] = static_cast<char>(greenOf(c));
        row[n * x + 2] = static_cast<char>(redOf(c));
      }
    }
    data += row;
  }
  return data;
}

std::string bmp24(int width, int height, const PixelFn& fn) {
  BmpSpec layout;
  layout.width = width;
  layout.height = height;
  layout.pixels = bmpRows(width, height, 24, fn);
  return bmpFile(layout);
}

// JPEG and PNG fixtures are written with libjpeg and libpng, which the Windows build lacks.
#ifndef _WIN32
std::string jpegFile(int width, int height, const PixelFn& fn, JpegKind kind, int quality, int lumaH,
                     int lumaV) {
  jpeg_compress_struct cinfo;
  jpeg_error_mgr jerr;
  cinfo.err = jpeg_std_error(&jerr);  // fixtures are valid: libjpeg's default exit is fine here
  jpeg_create_compress(&cinfo);
  // Starting from null makes libjpeg allocate the buffer itself; it stays ours to free.
  unsigned char* mem = nullptr;
  unsigned long memSize = 0;
  jpeg_mem_dest(&cinfo, &mem, &memSize);
  cinfo.image_width = width;
  cinfo.image_height = height;
  const bool cmyk = kind == JpegKind::CmykAdobe || kind == JpegKind::CmykPlain || kind == JpegKind::Ycck;
  const bool grey = kind == JpegKind::Grey;
  cinfo.input_components = cmyk ? 4 : grey ? 1 : 3;
  cinfo.in_color_space = cmyk ? JCS_CMYK : grey ? JCS_GRAYSCALE : JCS_RGB;
  // The defaults depend on the input colour space, so that is set first. Choosing a file colour
  // space afterwards resets the Adobe marker flag and the sampling factors, so both are adjusted
  // only after it.
  jpeg_set_defaults(&cinfo);
  jpeg_set_quality(&cinfo, quality, TRUE);
  if (kind == JpegKind::CmykAdobe || kind == JpegKind::CmykPlain) jpeg_set_colorspace(&cinfo, JCS_CMYK);
  if (kind == JpegKind::Ycck) jpeg_set_colorspace(&cinfo, JCS_YCCK);
  if (kind == JpegKind::CmykPlain) cinfo.write_Adobe_marker = FALSE;
  // The scan script is made for the current components, so the colour space must be final by now.
  if (kind == JpegKind::Progressive) jpeg_simple_progression(&cinfo);
  for (int i = 0; i < cinfo.num_components; ++i)
    cinfo.comp_info[i].h_samp_factor = cinfo.comp_info[i].v_samp_factor = 1;
  cinfo.comp_info[0].h_samp_factor = lumaH;
  cinfo.comp_info[0].v_samp_factor = lumaV;
  jpeg_start_compress(&cinfo, TRUE);
  std::vector<unsigned char> row(static_cast<size_t>(width) * cinfo.input_components);
  // Matters only for the four-channel kinds; Ycck is fed inverted ink too, which libjpeg then
  // converts.
  const bool inverted = kind != JpegKind::CmykPlain;
  // jpeg_write_scanlines advances next_scanline, which ends the loop.
  while (cinfo.next_scanline < cinfo.image_height) {
    const int y = static_cast<int>(cinfo.next_scanline);
    for (int x = 0; x < width; ++x) {
      const Color c = fn(x, y);
      unsigned char* p = row.data() + static_cast<size_t>(x) * cinfo.input_components;
      if (grey) {
        p[0] = static_cast<unsigned char>(greenOf(c));
      } else if (cmyk) {
        // Ink from RGB with full black removal; Adobe's files store 255 - ink.
        const int r = redOf(c), g = greenOf(c), b = blueOf(c);
        // For rgb(200, 100, 50), k is 55 and div 200, giving ink 0, 127, 191, 55, stored inverted
        // as 255, 128, 64, 200. Black has div 0 and keeps zero coloured ink, which avoids the
        // division.
        const int k = 255 - std::max({r, g, b});
        const int div = 255 - k;
        int ink[4] = {0, 0, 0, k};
        if (div > 0)
          for (int i = 0; i < 3; ++i) ink[i] = (div - (i == 0 ? r : i == 1 ? g : b)) * 255 / div;
        for (int i = 0; i < 4; ++i) p[i] = static_cast<unsigned char>(inverted ? 255 - ink[i] : ink[i]);
      } else {
        p[0] = static_cast<unsigned char>(redOf(c));
        p[1] = static_cast<unsigned char>(greenOf(c));
        p[2] = static_cast<unsigned char>(blueOf(c));
      }
    }
    JSAMPROW rows[1] = {row.data()};
    jpeg_write_scanlines(&cinfo, rows, 1);
  }
  jpeg_finish_compress(&cinfo);
  jpeg_destroy_compress(&cinfo);
  // The size and the last bytes are final only after jpeg_finish_compress, and destroying the
  // compressor does not release this buffer.
  std::string out(reinterpret_cast<char*>(mem), memSize);
  std::free(mem);
  return out;
}

// Red equals the index, so no two entries share a colour and a wrong index shows up.
Color pngPaletteColor(int index) { return rgb(index, 255 - index, (index * 7) & 0xFF); }
int pngPaletteAlpha(int index) { return (index * 5) & 0xFF; }

namespace {
// libpng's write callback; the pointer is the output string registered in pngFile, which must
// outlive the writing.
void appendToString(png_structp png, png_bytep data, size_t size) {
  static_cast<std::string*>(png_get_io_ptr(png))->append(reinterpret_cast<const char*>(data), size);
}
}  // namespace

std::string pngFile(int width, int height, const PixelFn& fn, PngKind kind, bool interlaced,
                    const AlphaFn& alpha) {
  struct Layout {
    int type, depth, channels;
  };
  // Indexed by the value of PngKind, so the rows must stay in the enum's order. The two palette
  // kinds share a layout and differ only in the tRNS chunk.
  const Layout layouts[] = {
      {PNG_COLOR_TYPE_RGB, 8, 3},        {PNG_COLOR_TYPE_RGB_ALPHA, 8, 4}, {PNG_COLOR_TYPE_GRAY, 8, 1},
      {PNG_COLOR_TYPE_GRAY_ALPHA, 8, 2}, {PNG_COLOR_TYPE_GRAY, 1, 1},      {PNG_COLOR_TYPE_PALETTE, 8, 1},
      {PNG_COLOR_TYPE_PALETTE, 8, 1},    {PNG_COLOR_TYPE_RGB, 16, 3},      {PNG_COLOR_TYPE_RGB_ALPHA, 16, 4},
  };
  const Layout l = layouts[static_cast<int>(kind)];
  // Fixtures are valid: libpng's default error handling (abort on error) is fine here.
  png_structp png = png_create_write_struct(PNG_LIBPNG_VER_STRING, nullptr, nullptr, nullptr);
  png_infop info = png_create_info_struct(png);
  std::string out;
  png_set_write_fn(png, &out, appendToString, nullptr);
  png_set_IHDR(png, info, width, height, l.depth, l.type,
               interlaced ? PNG_INTERLACE_ADAM7 : PNG_INTERLACE_NONE, PNG_COMPRESSION_TYPE_DEFAULT,
               PNG_FILTER_TYPE_DEFAULT);
  // Palette and transparency must be set before png_write_info, which writes them out ahead of the
  // pixels.
  if (l.type == PNG_COLOR_TYPE_PALETTE) {
    std::vector<png_color> palette(256);
    std::vector<png_byte> trans(256);
    for (int i = 0; i < 256; ++i) {
      const Color c = pngPaletteColor(i);
      palette[i] = {static_cast<png_byte>(redOf(c)), static_cast<png_byte>(greenOf(c)),
                    static_cast<png_byte>(blueOf(c))};
      trans[i] = static_cast<png_byte>(pngPaletteAlpha(i));
    }
    png_set_PLTE(png, info, palette.data(), 256);
    if (kind == PngKind::PaletteAlpha) png_set_tRNS(png, info, trans.data(), 256, nullptr);
  }
  png_write_info(png, info);
  const int bytesPerSample = l.depth == 16 ? 2 : 1;
  // All rows are kept at once because an interlaced write passes over the picture several times.
  std::vector<std::vector<png_byte>> rows(height);
  for (int y = 0; y < height; ++y) {
    std::vector<png_byte>& row = rows[y];
    // The zero fill lets one-bit pixels be OR-ed in; for them the row is longer than needed and
    // libpng reads only the packed part.
    row.assign(static_cast<size_t>(width) * l.channels * bytesPerSample + 1, 0);
    for (int x = 0; x < width; ++x) {
      const Color c = fn(x, y);
      int v[4] = {redOf(c), greenOf(c), blueOf(c), alpha ? alpha(x, y) : 255};
      // Grey layouts expect grey, then alpha, so alpha moves up to the second place.
      if (l.channels <= 2) v[0] = greenOf(c), v[1] = v[3];
      if (l.type == PNG_COLOR_TYPE_PALETTE) v[0] = static_cast<int>(c & 0xFF);
      if (l.depth == 1) {
        if (greenOf(c) >= 128) row[x / 8] = static_cast<png_byte>(row[x / 8] | 0x80 >> (x % 8));
        continue;
      }
      for (int k = 0; k < l.channels; ++k) {
        png_byte* p = row.data() + (static_cast<size_t>(x) * l.channels + k) * bytesPerSample;
        if (bytesPerSample == 1) {
          p[0] = static_cast<png_byte>(v[k]);
        } else {
          // 200 becomes 51528, whose high byte is 201, while dividing by 257 and rounding gives
          // 200. The cap keeps 255 within 16 bits. PNG wants the high byte first.
          const int wide = std::min(v[k] * 257 + 128, 65535);
          p[0] = static_cast<png_byte>(wide >> 8), p[1] = static_cast<png_byte>(wide & 0xFF);
        }
      }
    }
  }
  std::vector<png_bytep> pointers(height);
  for (int y = 0; y < height; ++y) pointers[y] = rows[y].data();
  png_write_image(png, pointers.data());
  png_write_end(png, nullptr);
  png_destroy_write_struct(&png, &info);
  return out;
}
#endif

// The span does not own the bytes: the string must stay alive and unchanged while it is used.
std::span<const uint8_t> bytesOf(const std::string& s) {
  return {reinterpret_cast<const uint8_t*>(s.data()), s.size()};
}

namespace {
// Finds the line starting with the field name and turns its kB figure into MB, so 2048 kB gives 2;
// -1 when there is no such line.
double statusMB(const std::string& field) {
  std::ifstream status("/proc/self/status");
  std::string line;
  while (std::getline(status, line))
    if (line.rfind(field, 0) == 0) return std::stod(line.substr(field.size())) / 1024;
  return -1;
}
}  // namespace

double peakRiseMB(const std::function<void()>& fn) {
  {
    // Writing 5 here resets the peak to the current resident size. The flush brings a refused
    // write to light at once.
    std::ofstream reset("/proc/self/clear_refs");
    if (!(reset << "5" << std::flush)) return -1;
  }
  // The peak is a high-water mark, so memory that fn frees before returning still counts.
  const double before = statusMB("VmHWM:");
  fn();
  return statusMB("VmHWM:") - before;
}

int channelDistance(Color a, Color b) {
  return std::max(
      {std::abs(redOf(a) - redOf(b)), std::abs(greenOf(a) - greenOf(b)), std::abs(blueOf(a) - blueOf(b))});
}

}  // namespace veltra::test
