// Fuzz target: the JPEG decoder over arbitrary bytes, for the whole picture and for the part
// kept on a small screen.
#include "picture_fuzz.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  return veltra::fuzz::checkDecoder("jpeg", &veltra::decodeJpeg, data, size, true);
}
