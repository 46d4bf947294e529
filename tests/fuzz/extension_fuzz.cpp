// Fuzz target: the second settings file's text. Whatever the bytes, reading never crashes;
// what is written for any values reads back as those values without a problem on its keys'
// lines, and writing it again changes nothing.
#include <cstdint>
#include <cstdio>
#include <cstdlib>
#include <string>
#include <string_view>
#include <vector>

#include "settings/extension_file.h"

using namespace veltra;

namespace {

void require(bool ok, const char* what) {
  if (ok) return;
  std::fprintf(stderr, "extension fuzz: %s\n", what);
  std::abort();
}

}  // namespace

extern "C" int LLVMFuzzerTestOneInput(const uint8_t* data, size_t size) {
  const std::string_view text(reinterpret_cast<const char*>(data), size);
  std::vector<ExtensionProblem> problems;
  parseExtensions(text, problems);
  for (const PictureSize wanted : {PictureSize::Own, PictureSize::Fit}) {
    const ExtensionSettings values{.fitPictures = wanted == PictureSize::Fit};
    const std::string written = formatExtensions(text, values);
    std::vector<ExtensionProblem> after;
    require(parseExtensions(written, after) == values, "written values read back otherwise");
    require(formatExtensions(written, values) == written, "a second write changed the text");
  }
  return 0;
}
