// Measures the saver's start-up from outside: starts the program and reads the screen until
// it shows the saver's background (window shown) and then glyphs (first frame).
//
//   startup_probe R G B PROGRAM ARGS...
//     -> "shown_ms frame_ms cpu_shown_ms cpu_frame_ms poll_ms"
//   (wall time from the start, the program's own CPU time at each point, the time between
//   two reads of the screen)
#define _POSIX_C_SOURCE 200809L
#include <dirent.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/xcb.h>

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

// CPU time the process has used so far, all its threads, in ms (from the scheduler's own
// nanosecond counts, unaffected by what else the machine runs).
static double cpuMs(pid_t pid) {
  char path[64];
  snprintf(path, sizeof path, "/proc/%d/task", (int)pid);
  DIR* dir = opendir(path);
  if (!dir) return -1;
  double total = 0;
  for (struct dirent* e; (e = readdir(dir));) {
    if (e->d_name[0] == '.') continue;
    char stat[128];
    snprintf(stat, sizeof stat, "/proc/%d/task/%s/schedstat", (int)pid, e->d_name);
    FILE* f = fopen(stat, "r");
    unsigned long long ns = 0;
    if (f && fscanf(f, "%llu", &ns) == 1) total += ns / 1e6;
    if (f) fclose(f);
  }
  closedir(dir);
  return total;
}

// Set bits in one plane of an XY image (each row padded to 32 bits).
static long planeBits(const uint8_t* plane, int bytes) {
  long n = 0;
  for (int i = 0; i < bytes; ++i) n += __builtin_popcount(plane[i]);
  return n;
}

int main(int argc, char** argv) {
  if (argc < 5) {
    fprintf(stderr, "usage: %s R G B PROGRAM ARGS...\n", argv[0]);
    return 2;
  }
  const int blue = atoi(argv[3]);
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return 2;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const int w = screen->width_in_pixels, h = screen->height_in_pixels;
  // Three bit planes only, so that reading the screen costs the X server little: the top
  // bit set in the background's blue, and the top two bits of green (glyphs: the static
  // glyphs' half font colour and everything brighter). The background's red and green must
  // be 0.
  const int blueBit = 31 - __builtin_clz((unsigned)blue);
  const uint32_t planes = 0xC000u | 1u << blueBit;
  const int planeBytes = (w + 31) / 32 * 4 * h;

  const double start = nowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[4], argv + 4);
    _exit(127);
  }
  double shown = -1, frame = -1, cpuShown = -1, cpuFrame = -1, polls = 0;
  const struct timespec pause = {0, 2000000};
  // How long to wait for the first frame: STARTUP_PROBE_LIMIT_MS, or 5 s.
  const char* limitText = getenv("STARTUP_PROBE_LIMIT_MS");
  const double limit = limitText ? atof(limitText) : 5000;
  while (frame < 0 && nowMs() - start < limit) {
    xcb_get_image_reply_t* img = xcb_get_image_reply(
        c, xcb_get_image(c, XCB_IMAGE_FORMAT_XY_PIXMAP, screen->root, 0, 0, w, h, planes), NULL);
    const double at = nowMs();
    ++polls;
    if (!img || xcb_get_image_data_length(img) < 3 * planeBytes) break;
    // Planes come most significant first: green 0x80, green 0x40, then the blue bit.
    const uint8_t* data = xcb_get_image_data(img);
    const long glyphBits = planeBits(data, 2 * planeBytes);
    const long backBits = planeBits(data + 2 * planeBytes, planeBytes);
    free(img);
    if (shown < 0 && backBits > (long)w * h / 2) shown = at - start, cpuShown = cpuMs(pid);
    if (shown >= 0 && glyphBits > 0) frame = at - start, cpuFrame = cpuMs(pid);
    nanosleep(&pause, NULL);
  }
  const double pollMs = polls > 0 ? (nowMs() - start) / polls : 0;
  kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  printf("%.1f %.1f %.1f %.1f %.1f\n", shown, frame, cpuShown, cpuFrame, pollMs);
  return frame < 0;
}
