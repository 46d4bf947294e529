#include "host/win32/mci_player.h"

#include <windows.h>
// After windows.h, which it builds on.
#include <mmsystem.h>

#include <algorithm>
#include <cctype>
#include <cstdlib>
#include <string>

#include "host/error.h"
#include "host/win32/wide.h"

namespace veltra {

namespace {

constexpr const char* kAlias = "veltramusic";

// Playlists and links name other files or addresses, which the system's media stack would
// fetch, from the network too: only media files themselves are played.
bool namesOtherFiles(const std::string& path) {
  const size_t dot = path.find_last_of("./\\");
  if (dot == std::string::npos || path[dot] != '.') return false;
  std::string ext = path.substr(dot + 1);
  for (char& c : ext) c = static_cast<char>(std::tolower(static_cast<unsigned char>(c)));
  for (const char* list :
       {"asx", "wax", "wvx", "wmx", "wpl", "m3u", "m3u8", "pls", "xspf", "url", "lnk", "htm", "html"})
    if (ext == list) return true;
  return false;
}

// The name the device is given: the file's short name when its own holds characters beyond
// ASCII and a short one exists. Some MCI devices (wine's wave audio among them) pass the name
// on through 8-bit calls and find no such file.
std::string deviceName(const std::string& path) {
  if (std::all_of(path.begin(), path.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; }))
    return path;
  const std::wstring wide = widen(path);
  const DWORD n = GetShortPathNameW(wide.c_str(), nullptr, 0);
  if (n == 0) return path;
  std::wstring shortName(n, L'\0');
  const DWORD written = GetShortPathNameW(wide.c_str(), shortName.data(), n);
  if (written == 0 || written >= n) return path;
  shortName.resize(written);
  const std::string name = narrow(shortName);
  const bool ascii =
      std::all_of(name.begin(), name.end(), [](char c) { return static_cast<unsigned char>(c) < 0x80; });
  return ascii ? name : path;
}

}  // namespace

MciPlayer::~MciPlayer() { close(); }

// Through the wide call: a track's name outside the code page would not open otherwise.
std::string MciPlayer::send(const std::string& command) {
  wchar_t answer[256] = {};
  const MCIERROR e = mciSendStringW(widen(command).c_str(), answer, 256, nullptr);
  if (e != 0) {
    wchar_t text[256] = {};
    if (!mciGetErrorStringW(e, text, 256)) throw Error("MCI error " + std::to_string(e));
    throw Error(narrow(text));
  }
  return narrow(answer);
}

void MciPlayer::close() {
  if (!open_) return;
  mciSendStringW(widen(std::string("close ") + kAlias).c_str(), nullptr, 0, nullptr);
  open_ = playing_ = false;
}

void MciPlayer::open() {
  close();
  // A path on another machine would make the saver wait on the network.
  if (fileName.rfind("\\\\", 0) == 0 || fileName.rfind("//", 0) == 0)
    throw Error("Cannot play a file on the network: " + fileName);
  if (namesOtherFiles(fileName)) throw Error("Cannot play a playlist or a link: " + fileName);
  // MP3, WMA and the like through the DirectShow device; WAV and MIDI by their own type.
  send("open \"" + deviceName(fileName) + "\" alias " + kAlias);
  open_ = true;
  send(std::string("set ") + kAlias + " time format milliseconds");
}

void MciPlayer::play() {
  if (!open_) return;
  send(std::string("play ") + kAlias + " from 0");
  playing_ = true;
}

void MciPlayer::stop() {
  if (!open_) return;
  send(std::string("stop ") + kAlias);
  playing_ = false;
}

// Some devices stop a few milliseconds short of the length they report: a track that played
// and stopped by itself is at its end.
int64_t MciPlayer::position() {
  if (!open_) return 0;
  if (playing_ && send(std::string("status ") + kAlias + " mode") == "stopped") return length();
  return std::atoll(send(std::string("status ") + kAlias + " position").c_str());
}

int64_t MciPlayer::length() {
  if (!open_) return 0;
  return std::atoll(send(std::string("status ") + kAlias + " length").c_str());
}

}  // namespace veltra
