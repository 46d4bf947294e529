/* Destroys a window while the server serves no other client: grabs the server, waits the
 * given milliseconds (requests other clients send meanwhile wait in the server), destroys
 * the window and lets go. A client that put pixels into a child of that window in the
 * meantime gets an error instead of the put's completion.
 *   destroy-under-grab WINDOW-ID MILLISECONDS */
#include <stdio.h>
#include <stdlib.h>
#include <time.h>
#include <xcb/xcb.h>

int main(int argc, char** argv) {
  if (argc != 3) {
    fprintf(stderr, "usage: %s WINDOW-ID MILLISECONDS\n", argv[0]);
    return 2;
  }
  const xcb_window_t window = (xcb_window_t)strtoul(argv[1], NULL, 0);
  const long ms = strtol(argv[2], NULL, 10);
  xcb_connection_t* c = xcb_connect(NULL, NULL);
  if (xcb_connection_has_error(c)) return 1;
  /* The grab is in force once a reply to a request after it has come back. */
  xcb_grab_server(c);
  free(xcb_get_input_focus_reply(c, xcb_get_input_focus(c), NULL));
  const struct timespec wait = {ms / 1000, (ms % 1000) * 1000000L};
  nanosleep(&wait, NULL);
  xcb_generic_error_t* error = xcb_request_check(c, xcb_destroy_window_checked(c, window));
  xcb_ungrab_server(c);
  xcb_flush(c);
  xcb_disconnect(c);
  if (error) {
    fprintf(stderr, "could not destroy 0x%x (error %d)\n", window, error->error_code);
    free(error);
    return 1;
  }
  return 0;
}
