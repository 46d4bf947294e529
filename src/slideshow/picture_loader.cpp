#include <algorithm>
#include <cerrno>
#include <cstring>
#include <fstream>
#include <vector>

#include "host/error.h"
#include "slideshow/picture_decode.h"

namespace veltra {

PictureFormat pictureFormatOf(const std::string& path) {
  const auto dot = path.find_last_of("./");
  if (dot == std::string::npos || path[dot] != '.') return PictureFormat::Unknown;
  std::string ext = path.substr(dot + 1);
  std::transform(ext.begin(), ext.end(), ext.begin(), [](unsigned char c) { return std::tolower(c); });
  if (ext == "bmp") return PictureFormat::Bmp;
  if (ext == "jpg" || ext == "jpeg" || ext == "jpe" || ext == "jfif") return PictureFormat::Jpeg;
  return PictureFormat::Unknown;
}

namespace {

std::vector<uint8_t> readWholeFile(const std::string& path) {
  std::ifstream in(path, std::ios::binary | std::ios::ate);
  if (!in) throw Error("Cannot open file \"" + path + "\". " + std::strerror(errno));
  const std::streamoff size = in.tellg();
  if (size < 0) throw Error("Cannot read file \"" + path + "\"");
  if (size > kMaxPictureFileBytes) throw Error("Picture file too large: \"" + path + "\"");
  std::vector<uint8_t> bytes(static_cast<size_t>(size));
  in.seekg(0);
  if (!in.read(reinterpret_cast<char*>(bytes.data()), size)) throw Error("Cannot read file \"" + path + "\"");
  return bytes;
}

}  // namespace

void loadPicture(const std::string& path, Bitmap& out) {
  const PictureFormat format = pictureFormatOf(path);
  if (format == PictureFormat::Unknown) throw Error("Unknown picture file extension: \"" + path + "\"");
  const std::vector<uint8_t> bytes = readWholeFile(path);
  if (format == PictureFormat::Bmp)
    decodeBmp(bytes, out);
  else
    decodeJpeg(bytes, out);
}

}  // namespace veltra
