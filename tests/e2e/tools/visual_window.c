/* Makes a top-level window of a TrueColor visual that is not the root visual, as a
 * screen-saver daemon's settings panel does for its preview, with its own colormap; prints
 * its id and the visual's, then keeps the window until killed.
 *   visual-window DEPTH WIDTHxHEIGHT+X+Y
 * DEPTH: 24 (another 24-bit visual than the root's) or 32 (a visual with alpha); or
 * "input-only", a window nothing can be drawn in (a child of it cannot be made). */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <unistd.h>
#include <xcb/xcb.h>

static xcb_visualid_t other_visual(const xcb_screen_t* screen, int depth) {
  for (xcb_depth_iterator_t d = xcb_screen_allowed_depths_iterator(screen); d.rem; xcb_depth_next(&d)) {
    if (d.data->depth != depth) continue;
    for (xcb_visualtype_iterator_t v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->visual_id != screen->root_visual)
        return v.data->visual_id;
  }
  return 0;
}

/* Maps the window, prints its id and its visual's, and keeps it until killed (it goes with
 * the connection). */
static int show(xcb_connection_t* c, xcb_window_t window, xcb_visualid_t visual) {
  const char name[] = "visual-window";
  xcb_change_property(c, XCB_PROP_MODE_REPLACE, window, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8, sizeof name - 1,
                      name);
  xcb_map_window(c, window);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
  printf("0x%x 0x%x\n", window, visual);
  fflush(stdout);
  for (;;) {
    xcb_generic_event_t* e = xcb_wait_for_event(c);
    if (!e) return 0;
    free(e);
  }
}

int main(int argc, char** argv) {
  unsigned width, height;
  int x, y;
  if (argc != 3 || sscanf(argv[2], "%ux%u+%d+%d", &width, &height, &x, &y) != 4) {
    fprintf(stderr, "usage: %s DEPTH WIDTHxHEIGHT+X+Y\n", argv[0]);
    return 2;
  }
  const int inputOnly = strcmp(argv[1], "input-only") == 0;
  const int depth = atoi(argv[1]);
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return 1;
  const xcb_screen_t* screen = xcb_setup_roots_iterator(xcb_get_setup(c)).data;
  if (inputOnly) {
    const xcb_window_t window = xcb_generate_id(c);
    xcb_create_window(c, 0, window, screen->root, (int16_t)x, (int16_t)y, (uint16_t)width, (uint16_t)height,
                      0, XCB_WINDOW_CLASS_INPUT_ONLY, XCB_COPY_FROM_PARENT, 0, NULL);
    return show(c, window, screen->root_visual);
  }
  const xcb_visualid_t visual = other_visual(screen, depth);
  if (!visual) {
    fprintf(stderr, "no TrueColor visual of depth %d besides the root's\n", depth);
    return 1;
  }
  const xcb_colormap_t colormap = xcb_generate_id(c);
  xcb_create_colormap(c, XCB_COLORMAP_ALLOC_NONE, colormap, screen->root, visual);
  const xcb_window_t window = xcb_generate_id(c);
  /* White, so that a child that draws nothing shows. */
  const uint32_t values[] = {0xFFFFFFFFu, 0, colormap};
  xcb_generic_error_t* error = xcb_request_check(
      c,
      xcb_create_window_checked(c, (uint8_t)depth, window, screen->root, (int16_t)x, (int16_t)y,
                                (uint16_t)width, (uint16_t)height, 0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual,
                                XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_COLORMAP, values));
  if (error) {
    fprintf(stderr, "could not make the window (error %d)\n", error->error_code);
    return 1;
  }
  return show(c, window, visual);
}
