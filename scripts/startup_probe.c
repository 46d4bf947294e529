// Measures the saver's start-up from outside: starts the program and reads the screen until
// it shows the saver's background (window shown) and then glyphs (first frame).
//
//   startup_probe R G B PROGRAM ARGS...
//     -> "shown_ms frame_ms cpu_shown_ms cpu_frame_ms poll_ms"
//   (wall time from the start, the program's own CPU time at each point, the time between
//   two reads of the screen, each after the server reported damage)
#define _POSIX_C_SOURCE 200809L
#include <dirent.h>
#include <poll.h>
#include <signal.h>
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <sys/shm.h>
#include <sys/wait.h>
#include <time.h>
#include <unistd.h>
#include <xcb/damage.h>
#include <xcb/shm.h>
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
  // The screen is read through a shared segment: one plain copy in the X server per read, so
  // the probe holds the server (which the measured program waits for too) as briefly as it
  // can. Background: no red and no green, and the top bit of the background's blue set (or,
  // for a black background, no blue either; the root must then be some other colour);
  // glyphs: green 64 or more (the static glyphs' half font colour and everything brighter).
  const uint32_t blueBits = blue > 0 ? 1u << (31 - __builtin_clz((unsigned)blue)) : 0xFFu;
  const size_t bytes = (size_t)w * h * 4;
  const int shmId = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  const uint32_t* pixels = shmId >= 0 ? shmat(shmId, NULL, SHM_RDONLY) : (void*)-1;
  if (pixels == (void*)-1) return 2;
  const xcb_shm_seg_t seg = xcb_generate_id(c);
  xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, seg, (uint32_t)shmId, 0));
  shmctl(shmId, IPC_RMID, NULL);
  if (error) return 2;

  // The screen is read only where the X server reports damage (on the root window, which
  // takes in what its children draw): the probe waits instead of reading the screen over and
  // over, which would take CPU and server time from the program it measures.
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
  if (!ext || !ext->present) return 2;
  const uint8_t damageEvent = ext->first_event + XCB_DAMAGE_NOTIFY;
  free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));
  xcb_damage_create(c, xcb_generate_id(c), screen->root, XCB_DAMAGE_REPORT_LEVEL_RAW_RECTANGLES);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
  // The server finishes with the previous run (its window gone, the screen repainted) before
  // the clock starts, and the damage a new damage object reports at once is not the program's:
  // reading it would hold the server just as the program connects.
  const struct timespec settle = {0, 300000000};
  nanosleep(&settle, NULL);
  for (xcb_generic_event_t* e; (e = xcb_poll_for_event(c));) free(e);

  const double start = nowMs();
  const pid_t pid = fork();
  if (pid == 0) {
    execv(argv[4], argv + 4);
    _exit(127);
  }
  double shown = -1, frame = -1, cpuShown = -1, cpuFrame = -1, polls = 0;
  // How long to wait for the first frame: STARTUP_PROBE_LIMIT_MS, or 5 s.
  const char* limitText = getenv("STARTUP_PROBE_LIMIT_MS");
  const double limit = limitText ? atof(limitText) : 5000;
  struct pollfd wait = {xcb_get_file_descriptor(c), POLLIN, 0};
  while (frame < 0 && nowMs() - start < limit) {
    // Every damage reported so far, as one box: only that part of the screen is read.
    int x0 = w, y0 = h, x1 = 0, y1 = 0;
    for (xcb_generic_event_t* e; (e = xcb_poll_for_event(c)); free(e)) {
      if ((e->response_type & 0x7F) != damageEvent) continue;
      const xcb_rectangle_t a = ((xcb_damage_notify_event_t*)e)->area;
      x0 = a.x < x0 ? a.x : x0, y0 = a.y < y0 ? a.y : y0;
      x1 = a.x + a.width > x1 ? a.x + a.width : x1, y1 = a.y + a.height > y1 ? a.y + a.height : y1;
    }
    if (x0 >= x1 || y0 >= y1) {
      poll(&wait, 1, 100);
      continue;
    }
    // Until the window shows, a band of rows through the damage's middle tells its colour:
    // reading all of a screen-sized damage would hold the server (some 25 ms here) just when
    // the program waits for its answers. The first frame is looked for in all of the damage.
    const int bw = x1 - x0, bh = shown < 0 ? (y1 - y0 < 4 ? y1 - y0 : 4) : y1 - y0;
    const int by = shown < 0 ? (y0 + y1 - bh) / 2 : y0;
    xcb_shm_get_image_reply_t* img = xcb_shm_get_image_reply(
        c, xcb_shm_get_image(c, screen->root, (int16_t)x0, (int16_t)by, (uint16_t)bw, (uint16_t)bh, ~0u,
                             XCB_IMAGE_FORMAT_Z_PIXMAP, seg, 0),
        NULL);
    const double at = nowMs();
    ++polls;
    if (!img) break;
    free(img);
    long back = 0, glyphs = 0;
    for (size_t i = 0; i < (size_t)bw * bh; ++i) {
      const uint32_t p = pixels[i];
      back += (p & 0xFFFF00u) == 0 && ((p & blueBits) != 0) == (blue > 0);
      glyphs += (pixels[i] & 0xC000u) != 0;
    }
    if (shown < 0) {
      // Shown: the background over more than half of the screen.
      if ((long)bw * (y1 - y0) > (long)w * h / 2 && back > (long)bw * bh / 2) shown = at - start, cpuShown = cpuMs(pid);
    } else if (glyphs > 0) {
      frame = at - start, cpuFrame = cpuMs(pid);
    }
  }
  const double pollMs = polls > 0 ? (nowMs() - start) / polls : 0;
  kill(pid, SIGTERM);
  waitpid(pid, NULL, 0);
  printf("%.1f %.1f %.1f %.1f %.1f\n", shown, frame, cpuShown, cpuFrame, pollMs);
  return frame < 0;
}
