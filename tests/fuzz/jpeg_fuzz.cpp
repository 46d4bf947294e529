// libFuzzer target: the JPEG loader over arbitrary bytes. A clear Error is a correct answer;
// a crash, a sanitizer report or a hang is a fault.
#include <cstddef>
#include <cstdint>

#include "host/error.h"
#include "slideshow/picture_decode.h"

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  veltra::PictureBuffer picture;
  try {
    // A smaller cap keeps each run fast; the checks against the cap are the same.
    veltra::decodeJpeg({data, size}, picture, int64_t{1} << 22);
  } catch (const veltra::Error&) {
  }
  return 0;
}
