// Fuzz target: the BMP decoder over arbitrary bytes.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  auto decode = [](std::span<const uint8_t> d, veltra::PictureBuffer& p, int64_t cap,
                   std::optional<veltra::Size>) { veltra::decodeBmp(d, p, cap); };
  return veltra::fuzz::checkDecoder("bmp", decode, data, size);
}
