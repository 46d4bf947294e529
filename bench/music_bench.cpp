// Music figures with the libmpv player on the null output: what the end-of-track check
// costs each message while a track plays, how long Open holds the UI thread, and how long
// mpv takes to find out that a file is not audio (on its own threads).
#include <benchmark/benchmark.h>
#include <stdlib.h>
#include <unistd.h>

#include <cmath>
#include <fstream>
#include <string>

#include "host/mpv/mpv_player.h"

namespace veltra {
namespace {

// A mono 16-bit sine WAV of `seconds` at 8000 samples a second, in a fresh temporary file.
std::string writeTone(int seconds) {
  char path[] = "/tmp/veltra-bench-XXXXXX.wav";
  const int fd = mkstemps(path, 4);
  if (fd < 0) return {};
  close(fd);
  const uint32_t rate = 8000, samples = rate * seconds, bytes = samples * 2;
  std::ofstream out(path, std::ios::binary);
  auto put = [&out](uint32_t v, int n) {
    for (int i = 0; i < n; ++i) out.put(static_cast<char>((v >> (8 * i)) & 0xFF));
  };
  out << "RIFF";
  put(36 + bytes, 4);
  out << "WAVEfmt ";
  put(16, 4), put(1, 2), put(1, 2), put(rate, 4), put(rate * 2, 4), put(2, 2), put(16, 2);
  out << "data";
  put(bytes, 4);
  for (uint32_t i = 0; i < samples; ++i)
    put(static_cast<uint16_t>(static_cast<int16_t>(6000 * std::sin(i * 2 * M_PI * 440 / rate))), 2);
  return path;
}

// Position and Length, as every message of the running saver asks them.
void BM_MusicCheckWhilePlaying(benchmark::State& st) {
  const std::string track = writeTone(60);
  MpvPlayer player({"null", false, 10000});
  player.fileName = track;
  player.open();
  player.play();
  int64_t ended = 0;
  for (auto _ : st) ended += player.position() == player.length();
  benchmark::DoNotOptimize(ended);
  unlink(track.c_str());
}
BENCHMARK(BM_MusicCheckWhilePlaying);

// Open of a one-second WAV: what the UI thread spends; mpv loads it on its own threads.
void BM_OpenTrack(benchmark::State& st) {
  const std::string track = writeTone(1);
  MpvPlayer player({"null", true, 10000});
  player.fileName = track;
  for (auto _ : st) player.open();
  unlink(track.c_str());
}
BENCHMARK(BM_OpenTrack)->Unit(benchmark::kMillisecond);

// Open of a file that is not audio until the player reports it failed: the time a track
// that cannot be played takes before the music moves on (the UI thread only asks).
void BM_OpenUntilUnplayableIsKnown(benchmark::State& st) {
  char path[] = "/tmp/veltra-bench-XXXXXX.mp3";
  const int fd = mkstemps(path, 4);
  if (fd < 0) return;
  for (int i = 0; i < 3000; ++i) {
    const char byte = static_cast<char>((i * 7919 + 13) % 251);
    if (write(fd, &byte, 1) != 1) break;
  }
  close(fd);
  MpvPlayer player({"null", true, 10000});
  player.fileName = path;
  for (auto _ : st) {
    player.open();
    while (!player.openFailed() && !player.loaded()) usleep(100);
  }
  unlink(path);
}
BENCHMARK(BM_OpenUntilUnplayableIsKnown)->Unit(benchmark::kMillisecond);

}  // namespace
}  // namespace veltra
