// Fuzz target: the JPEG decoder over arbitrary bytes.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return veltra::fuzz::checkDecoder("jpeg", &veltra::decodeJpeg, data, size);
}
