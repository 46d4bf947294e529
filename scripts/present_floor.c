// The floor a saver's drawing is measured against: a window covering the screen that puts
// one whole frame every 50 ms through MIT-SHM (waiting for each put to complete) and does
// nothing else. Each frame changes one pixel row, so the frames are not all alike.
//
//   present_floor [SECONDS]      (runs until killed without one)
#define _POSIX_C_SOURCE 200809L
#include <stdint.h>
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/ipc.h>
#include <sys/shm.h>
#include <time.h>
#include <xcb/shm.h>
#include <xcb/xcb.h>

static double nowSeconds(void) {
  struct timespec t;
  clock_gettime(CLOCK_MONOTONIC, &t);
  return t.tv_sec + t.tv_nsec / 1e9;
}

int main(int argc, char** argv) {
  const double seconds = argc > 1 ? atof(argv[1]) : 0;
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return fprintf(stderr, "no X server\n"), 1;
  xcb_screen_t* s = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  const uint16_t w = s->width_in_pixels, h = s->height_in_pixels;
  const size_t bytes = (size_t)w * h * 4;
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  uint32_t* pixels = id >= 0 ? shmat(id, NULL, 0) : (void*)-1;
  if (pixels == (void*)-1) return fprintf(stderr, "no shared memory\n"), 1;
  const xcb_shm_seg_t seg = xcb_generate_id(c);
  xcb_shm_attach(c, seg, id, 0);
  xcb_get_input_focus_reply_t* sync = xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL);
  free(sync);
  shmctl(id, IPC_RMID, NULL);
  const int completion = xcb_get_extension_data(c, &xcb_shm_id)->first_event + XCB_SHM_COMPLETION;

  const xcb_window_t win = xcb_generate_id(c);
  const uint32_t values[] = {s->black_pixel, 1};
  xcb_create_window(c, XCB_COPY_FROM_PARENT, win, s->root, 0, 0, w, h, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT,
                    s->root_visual, XCB_CW_BACK_PIXEL | XCB_CW_OVERRIDE_REDIRECT, values);
  // Named, so the pacing probe can follow it as it follows the saver.
  static const char kClass[] = "present-floor\0PresentFloor";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, win, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8, sizeof kClass, kClass);
  const xcb_gcontext_t gc = xcb_generate_id(c);
  xcb_create_gc(c, gc, win, 0, NULL);
  xcb_map_window(c, win);
  memset(pixels, 0, bytes);

  const double start = nowSeconds();
  for (long frame = 0;; ++frame) {
    // Absolute deadlines: frame n at start + n * 50 ms.
    const double due = start + frame * 0.05;
    if (seconds > 0 && due - start >= seconds) break;
    for (double left; (left = due - nowSeconds()) > 0;) {
      struct timespec t = {(time_t)left, (long)((left - (time_t)left) * 1e9)};
      nanosleep(&t, NULL);
    }
    memset(pixels + (size_t)(frame % h) * w, (int)(frame & 0xFF), (size_t)w * 4);
    xcb_shm_put_image(c, win, gc, w, h, 0, 0, w, h, 0, 0, 24, XCB_IMAGE_FORMAT_Z_PIXMAP, 1, seg, 0);
    xcb_flush(c);
    for (xcb_generic_event_t* e; (e = xcb_wait_for_event(c));) {
      const int done = (e->response_type & 0x7F) == completion;
      free(e);
      if (done) break;
    }
  }
  xcb_disconnect(c);
  return 0;
}
