#include <fcntl.h>
#include <sys/stat.h>
#include <unistd.h>
#ifndef _WIN32
#include <sys/mman.h>
#endif

#include <algorithm>
#include <cerrno>
#include <cstdlib>
#include <cstring>
#include <vector>

#include "host/error.h"
#ifdef _WIN32
#include "host/win32/wide.h"
#endif
#include "slideshow/picture_decode.h"
#include "slideshow/picture_scale.h"

namespace veltra {

namespace {
#ifdef _WIN32
// No anonymous mappings in the Windows C runtime: every picture comes from the heap.
constexpr size_t kMappedFrom = SIZE_MAX;
void* mapPixels(size_t) { return nullptr; }
void unmapPixels(void*, size_t) {}
// Flags the Windows C runtime has no use for; it needs binary mode instead.
constexpr int kOpenFlags = O_RDONLY | O_BINARY;
// The program's paths are UTF-8; the runtime's 8-bit open() would read them in the code page.
int openPicture(const std::string& path) { return _wopen(widen(path).c_str(), kOpenFlags); }
#else
// From this size on a picture gets its own mapping, advised for huge pages.
constexpr size_t kMappedFrom = size_t{4} << 20;
void* mapPixels(size_t bytes) {
  void* p = mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_PRIVATE | MAP_ANONYMOUS, -1, 0);
  if (p == MAP_FAILED) return nullptr;
#ifdef MADV_HUGEPAGE
  madvise(p, bytes, MADV_HUGEPAGE);
#endif
  return p;
}
void unmapPixels(void* p, size_t bytes) { munmap(p, bytes); }
constexpr int kOpenFlags = O_RDONLY | O_NONBLOCK | O_NOCTTY | O_CLOEXEC;
int openPicture(const std::string& path) { return open(path.c_str(), kOpenFlags); }
#endif
}  // namespace

void PixelRelease::operator()(Pixel* p) const {
  if (bytes >= kMappedFrom)
    unmapPixels(p, bytes);
  else
    std::free(p);
}

void PictureBuffer::resize(int width, int height) {
  pixels_.reset();
  width_ = height_ = 0;
  const size_t bytes = size_t(std::max(width, 0)) * size_t(std::max(height, 0)) * sizeof(Pixel);
  if (bytes == 0) return;
  void* p = nullptr;
  if (bytes >= kMappedFrom) {
    p = mapPixels(bytes);
  } else {
    p = std::malloc(bytes);
  }
  if (!p)
    throw Error("Not enough memory for a picture of " + std::to_string(width) + " x " +
                std::to_string(height));
  pixels_ = std::unique_ptr<Pixel, PixelRelease>(static_cast<Pixel*>(p), PixelRelease{bytes});
  width_ = width;
  height_ = height;
}

Color PictureBuffer::pixel(int x, int y) const {
  if (x < 0 || y < 0 || x >= width_ || y >= height_) return kNoPixel;
  return fromNative(row(y)[x]);
}

PictureRect keptPart(int pictureWidth, int pictureHeight, Size screen) {
  PictureRect r;
  r.width = std::min(pictureWidth, screen.width);
  r.height = std::min(pictureHeight, screen.height);
  r.x = pictureWidth > screen.width ? (pictureWidth - screen.width) / 2 : 0;
  r.y = pictureHeight > screen.height ? (pictureHeight - screen.height) / 2 : 0;
  return r;
}

PictureFormat pictureFormatOf(const std::string& path) {
  const auto dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return PictureFormat::Unknown;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == "bmp") return PictureFormat::Bmp;
  if (ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif") return PictureFormat::Jpeg;
  if (ext == "png") return PictureFormat::Png;
  return PictureFormat::Unknown;
}

namespace {

// Replaces the picture with its part r (inside it).
void keepOnly(PictureBuffer& picture, const PictureRect& r) {
  if (r == PictureRect{0, 0, picture.width(), picture.height()}) return;
  PictureBuffer part;
  part.resize(r.width, r.height);
  for (int y = 0; y < r.height; ++y)
    std::memcpy(part.row(y), picture.row(r.y + y) + r.x, sizeof(Pixel) * static_cast<size_t>(r.width));
  picture.swap(part);
}

// Only a regular file is a picture. The open cannot block (a FIFO or a device named like a
// picture would wait for a writer or for hardware), and whatever it opened is checked before
// a byte is read.
std::vector<uint8_t> readWholeFile(const std::string& path) {
  const int fd = openPicture(path);
  if (fd < 0) throw Error("Cannot open file \"" + path + "\". " + std::strerror(errno));
  struct Closer {
    int fd;
    ~Closer() { close(fd); }
  } closer{fd};
  struct stat st {};
  if (fstat(fd, &st) != 0) throw Error("Cannot read file \"" + path + "\"");
  if (!S_ISREG(st.st_mode)) throw Error("Not a picture file: \"" + path + "\"");
  if (st.st_size > kMaxPictureFileBytes) throw Error("Picture file too large: \"" + path + "\"");
  std::vector<uint8_t> bytes(static_cast<size_t>(st.st_size));
  size_t got = 0;
  while (got < bytes.size()) {
    const ssize_t n = read(fd, bytes.data() + got, bytes.size() - got);
    if (n < 0 && errno == EINTR) continue;
    if (n < 0) throw Error("Cannot read file \"" + path + "\". " + std::strerror(errno));
    if (n == 0) break;  // it shrank meanwhile: what is there is the picture
    got += static_cast<size_t>(n);
  }
  bytes.resize(got);
  return bytes;
}

}  // namespace

void loadPicture(const std::string& path, PictureBuffer& out, std::optional<Size> screen, PictureSize size) {
  const PictureFormat format = pictureFormatOf(path);
  if (format == PictureFormat::Unknown) throw Error("Unknown picture file extension: \"" + path + "\"");
  const std::vector<uint8_t> bytes = readWholeFile(path);
  if (screen && size == PictureSize::Fit) {
    if (format == PictureFormat::Jpeg) return decodeJpegToFit(bytes, out, *screen);
    // PNG and BMP are decoded whole (within the decoders' bounds), then scaled.
    if (format == PictureFormat::Png)
      decodePng(bytes, out);
    else
      decodeBmp(bytes, out);
    return scaleToFit(out, *screen);
  }
  if (format == PictureFormat::Jpeg) return decodeJpeg(bytes, out, kMaxPicturePixels, screen);
  if (format == PictureFormat::Png) return decodePng(bytes, out, kMaxPicturePixels, screen);
  decodeBmp(bytes, out);
  if (screen) keepOnly(out, keptPart(out.width(), out.height(), *screen));
}

}  // namespace veltra
