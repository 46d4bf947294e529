// Frame pacing of the saver, seen from the X server: follows the damage of the first
// top-level window whose WM_CLASS starts with CLASS (veltra-tarnith unless given) and timestamps every frame's arrival (the
// first damage after a quiet gap). Prints the frames per second and how far each frame lies
// from its deadline on the best-fitting 50 ms grid.
//
//   pacing_probe SECONDS [PERIOD_MS [CLASS]]
//     -> "frames fps worst_ms p99_ms missed"   (missed: grid slots without a frame)
#define _POSIX_C_SOURCE 200809L
#include <math.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <time.h>
#include <xcb/damage.h>
#include <xcb/xcb.h>

static double nowMs(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec * 1e3 + t.tv_nsec / 1e6;
}

static int cmpDouble(const void* a, const void* b) {
  const double x = *(const double*)a, y = *(const double*)b;
  return (x > y) - (x < y);
}

static xcb_window_t findSaver(xcb_connection_t* c, xcb_window_t root, const char* name) {
  const int length = (int)strlen(name);
  xcb_query_tree_reply_t* tree = xcb_query_tree_reply(c, xcb_query_tree(c, root), NULL);
  if (!tree) return XCB_NONE;
  xcb_window_t found = XCB_NONE;
  const xcb_window_t* kids = xcb_query_tree_children(tree);
  for (int i = 0; i < xcb_query_tree_children_length(tree) && !found; ++i) {
    xcb_get_property_reply_t* p = xcb_get_property_reply(
        c, xcb_get_property(c, 0, kids[i], XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 0, 64), NULL);
    if (p && xcb_get_property_value_length(p) >= length && memcmp(xcb_get_property_value(p), name, length) == 0)
      found = kids[i];
    free(p);
  }
  free(tree);
  return found;
}

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 10, period = argc > 2 ? atof(argv[2]) : 50;
  const char* name = argc > 3 ? argv[3] : "veltra-tarnith";
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return fprintf(stderr, "no X server\n"), 2;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_damage_id);
  if (!ext || !ext->present) return fprintf(stderr, "no DAMAGE extension\n"), 2;
  free(xcb_damage_query_version_reply(c, xcb_damage_query_version(c, 1, 1), NULL));
  const xcb_window_t saver = findSaver(c, screen->root, name);
  if (!saver) return fprintf(stderr, "no saver window\n"), 2;
  const xcb_damage_damage_t damage = xcb_generate_id(c);
  xcb_damage_create(c, damage, saver, XCB_DAMAGE_REPORT_LEVEL_NON_EMPTY);
  xcb_flush(c);

  // A frame's puts arrive within a few ms; the next frame is ~50 ms away.
  const double quiet = period / 3;
  size_t cap = (size_t)(seconds * 1000 / period) * 2 + 16, n = 0;
  double* at = malloc(cap * sizeof *at);
  const double end = nowMs() + seconds * 1000;
  double last = -1e9;
  // The first report is the object's own: the server reports a window's whole area damaged
  // when a damage object is made on it, at whatever point of the frame period that falls.
  int creation = 1;
  while (nowMs() < end) {
    xcb_generic_event_t* e = xcb_wait_for_event(c);
    if (!e) break;
    const double t = nowMs();
    if ((e->response_type & 0x7F) == ext->first_event + XCB_DAMAGE_NOTIFY) {
      if (creation)
        creation = 0;
      else if (t - last > quiet && n < cap)
        at[n++] = t;
      if (n > 0) last = t;
      xcb_damage_subtract(c, damage, XCB_NONE, XCB_NONE);
      xcb_flush(c);
    }
    free(e);
  }
  if (n < 3) return fprintf(stderr, "too few frames (%zu)\n", n), 1;
  // Deadlines t0 + k * period: k is the nearest slot, t0 the median phase of the frames.
  double* phase = malloc(n * sizeof *phase);
  for (size_t i = 0; i < n; ++i) phase[i] = at[i] - at[0] - round((at[i] - at[0]) / period) * period;
  qsort(phase, n, sizeof *phase, cmpDouble);
  const double t0 = at[0] + phase[n / 2];
  double* dev = malloc(n * sizeof *dev);
  double worst = 0;
  for (size_t i = 0; i < n; ++i) {
    const double k = round((at[i] - t0) / period);
    dev[i] = fabs(at[i] - t0 - k * period);
    if (dev[i] > worst) worst = dev[i];
  }
  qsort(dev, n, sizeof *dev, cmpDouble);
  const long slots = lround((at[n - 1] - at[0]) / period) + 1;
  printf("%zu %.2f %.2f %.2f %ld\n", n, (n - 1) * 1000.0 / (at[n - 1] - at[0]), worst, dev[(size_t)(n * 0.99)],
         slots - (long)n);
  return 0;
}
