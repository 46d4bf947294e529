// JPEG and PNG pictures through the Windows Imaging Component: no JPEG or PNG library is
// built for this target, and every Windows has WIC. Only the part kept on the screen is
// copied out of the decoder.
#include <objbase.h>
#include <wincodec.h>

#include <cstdio>
#include <string>
#include <vector>

#include "host/error.h"
#include "slideshow/picture_decode.h"
#include "slideshow/picture_scale.h"

namespace veltra {

namespace {

template <class T>
class ComPtr {
 public:
  ComPtr() = default;
  ~ComPtr() {
    if (p_) p_->Release();
  }
  ComPtr(const ComPtr&) = delete;
  ComPtr& operator=(const ComPtr&) = delete;
  T** put() { return &p_; }
  T* operator->() const { return p_; }
  T* get() const { return p_; }

 private:
  T* p_ = nullptr;
};

// COM on the calling thread (the picture search's own, or the window's), for one decode.
class ComScope {
 public:
  ComScope() : hr_(CoInitializeEx(nullptr, COINIT_MULTITHREADED)) {}
  ~ComScope() {
    if (SUCCEEDED(hr_)) CoUninitialize();
  }
  ComScope(const ComScope&) = delete;
  ComScope& operator=(const ComScope&) = delete;

 private:
  HRESULT hr_;
};

void check(HRESULT hr, const char* kind, const char* step) {
  if (SUCCEEDED(hr)) return;
  char code[16];
  std::snprintf(code, sizeof code, "%08lX", static_cast<unsigned long>(hr));
  throw Error(std::string("Cannot decode ") + kind + " picture (" + step + ", error 0x" + code + ")");
}

void makeOpaque(Pixel* row, int width) {
  for (int x = 0; x < width; ++x) row[x] = pixelOf(bitsOf(row[x]) | 0xFF000000u);
}

// With `fit`, the whole picture scaled down to fit the screen, copied out of the decoder a
// row at a time (the full size is never held); else the part kept on the screen.
void decodeWithWic(std::span<const uint8_t> data, PictureBuffer& out, int64_t maxPixels,
                   std::optional<Size> screen, const char* kind, const GUID& container, bool fit = false) {
  out.resize(0, 0);
  if (data.empty()) throw Error(std::string("Cannot decode ") + kind + " picture: the file is empty");
  if (data.size() > UINT32_MAX) throw Error(std::string(kind) + " picture file too large");
  ComScope com;
  ComPtr<IWICImagingFactory> factory;
  check(CoCreateInstance(CLSID_WICImagingFactory, nullptr, CLSCTX_INPROC_SERVER, IID_IWICImagingFactory,
                         reinterpret_cast<void**>(factory.put())),
        kind, "imaging component");
  ComPtr<IWICStream> stream;
  check(factory->CreateStream(stream.put()), kind, "stream");
  check(stream->InitializeFromMemory(const_cast<BYTE*>(data.data()), static_cast<DWORD>(data.size())), kind,
        "stream");
  ComPtr<IWICBitmapDecoder> decoder;
  check(
      factory->CreateDecoderFromStream(stream.get(), nullptr, WICDecodeMetadataCacheOnDemand, decoder.put()),
      kind, "format");
  // The extension promised one format; a file of another is not read as it.
  GUID format{};
  check(decoder->GetContainerFormat(&format), kind, "format");
  if (format != container) throw Error(std::string("Not a ") + kind + " picture");
  ComPtr<IWICBitmapFrameDecode> frame;
  check(decoder->GetFrame(0, frame.put()), kind, "frame");
  UINT width = 0, height = 0;
  check(frame->GetSize(&width, &height), kind, "size");
  if (width == 0 || height == 0 || width > kMaxPictureSide || height > kMaxPictureSide ||
      int64_t{width} * height > maxPixels)
    throw Error(std::string(kind) + " picture too large: " + std::to_string(width) + " x " +
                std::to_string(height));
  // Premultiplied: transparent parts come out as over black.
  ComPtr<IWICFormatConverter> converter;
  check(factory->CreateFormatConverter(converter.put()), kind, "conversion");
  check(converter->Initialize(frame.get(), GUID_WICPixelFormat32bppPBGRA, WICBitmapDitherTypeNone, nullptr,
                              0.0, WICBitmapPaletteTypeCustom),
        kind, "conversion");
  if (fit && screen) {
    const Size whole{static_cast<int>(width), static_cast<int>(height)};
    const Size fitted = fittedSize(whole.width, whole.height, *screen);
    if (!(fitted == whole)) {
      PictureBuffer scaled;
      AreaScaler scaler(whole, fitted, scaled);
      std::vector<Pixel> row(width);
      const UINT stride = width * sizeof(Pixel);
      for (int y = 0; y < whole.height; ++y) {
        const WICRect line{0, y, whole.width, 1};
        check(converter->CopyPixels(&line, stride, stride, reinterpret_cast<BYTE*>(row.data())), kind,
              "pixels");
        makeOpaque(row.data(), whole.width);
        scaler.addRow(row.data());
      }
      out.swap(scaled);
      return;
    }
  }
  const PictureRect kept = screen ? keptPart(static_cast<int>(width), static_cast<int>(height), *screen)
                                  : PictureRect{0, 0, static_cast<int>(width), static_cast<int>(height)};
  out.resize(kept.width, kept.height);
  const WICRect rect{kept.x, kept.y, kept.width, kept.height};
  const UINT stride = static_cast<UINT>(kept.width) * sizeof(Pixel);
  const HRESULT hr = converter->CopyPixels(&rect, stride, stride * static_cast<UINT>(kept.height),
                                           reinterpret_cast<BYTE*>(out.row(0)));
  if (FAILED(hr)) out.resize(0, 0);
  check(hr, kind, "pixels");
  for (int y = 0; y < kept.height; ++y) makeOpaque(out.row(y), kept.width);
}

}  // namespace

void decodeJpeg(std::span<const uint8_t> data, PictureBuffer& out, int64_t maxPixels,
                std::optional<Size> screen) {
  decodeWithWic(data, out, maxPixels, screen, "JPEG", GUID_ContainerFormatJpeg);
}

void decodeJpegToFit(std::span<const uint8_t> data, PictureBuffer& out, Size screen, int64_t maxPixels) {
  decodeWithWic(data, out, maxPixels, screen, "JPEG", GUID_ContainerFormatJpeg, true);
}

void decodePng(std::span<const uint8_t> data, PictureBuffer& out, int64_t maxPixels,
               std::optional<Size> screen) {
  decodeWithWic(data, out, maxPixels, screen, "PNG", GUID_ContainerFormatPng);
}

}  // namespace veltra
