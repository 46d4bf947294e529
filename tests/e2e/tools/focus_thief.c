/* Takes the keyboard away from every other client: an overlay layer surface with exclusive
 * keyboard interactivity on the output named on the command line, filled with one colour.
 * Prints "ready" once its first buffer is on the output and keeps it until killed. */
#define _GNU_SOURCE  /* memfd_create */
#include <stdio.h>
#include <stdlib.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "wlr-layer-shell-unstable-v1-client-protocol.h"

/* The registry callbacks fill these globals while main waits in its roundtrips, and main then
   builds the layer surface from them. The surface is first committed empty; the compositor answers
   with configure, which attaches a grey buffer and sets shown. That flag ends main's first
   dispatch loop, after which "ready" is printed and a second loop keeps the connection, and with
   it the keyboard grab, alive. */
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct zwlr_layer_shell_v1* shell;
/* Stays NULL when no output reports the requested name, which main treats as an error. */
static struct wl_output* wanted;
static const char* wanted_name;
static int shown;

/* This and the other empty handlers must exist: libwayland aborts when an event arrives whose
   listener slot is NULL. */
static void output_geometry(void* d, struct wl_output* o, int32_t x, int32_t y, int32_t pw, int32_t ph,
                            int32_t sub, const char* make, const char* model, int32_t transform) {
  (void)d, (void)o, (void)x, (void)y, (void)pw, (void)ph, (void)sub, (void)make, (void)model, (void)transform;
}
static void output_mode(void* d, struct wl_output* o, uint32_t flags, int32_t w, int32_t h, int32_t r) {
  (void)d, (void)o, (void)flags, (void)w, (void)h, (void)r;
}
static void output_done(void* d, struct wl_output* o) { (void)d, (void)o; }
static void output_scale(void* d, struct wl_output* o, int32_t s) { (void)d, (void)o, (void)s; }
static void output_name(void* d, struct wl_output* o, const char* name) {
  (void)d;
  /* Needs wanted_name to be set before events are dispatched; the last output with a matching name
     wins. */
  if (strcmp(name, wanted_name) == 0) wanted = o;
}
static void output_description(void* d, struct wl_output* o, const char* text) { (void)d, (void)o, (void)text; }
static const struct wl_output_listener output_listener = {output_geometry, output_mode, output_done,
                                                          output_scale,    output_name, output_description};

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  if (strcmp(interface, wl_compositor_interface.name) == 0) {
    /* Version 4 is needed for wl_surface_damage_buffer, which configure calls. */
    compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
  } else if (strcmp(interface, wl_shm_interface.name) == 0) {
    shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  } else if (strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    /* In version 1 of the layer shell, keyboard interactivity is a plain on or off value. */
    shell = wl_registry_bind(registry, name, &zwlr_layer_shell_v1_interface, 1);
  } else if (strcmp(interface, wl_output_interface.name) == 0 && version >= 4) {
    /* The name event exists from wl_output version 4 on. Binding a higher version than the one
       advertised is a protocol error, so older outputs are passed over and can't be found by name. */
    struct wl_output* o = wl_registry_bind(registry, name, &wl_output_interface, 4);
    wl_output_add_listener(o, &output_listener, NULL);
  }
}
static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data, (void)registry, (void)name;
}
static const struct wl_registry_listener registry_listener = {global, global_remove};

static struct wl_surface* surface;

/* Returns a buffer filled with one grey, or NULL when the shared memory can't be made. At four
   bytes a pixel, 64 by 64 takes 16384 bytes. */
static struct wl_buffer* grey_buffer(uint32_t width, uint32_t height) {
  const size_t size = (size_t)width * height * 4;
  int fd = memfd_create("focus-thief", MFD_CLOEXEC);
  /* A new memfd is empty; writing to the mapping before the file is grown would raise SIGBUS. */
  if (fd < 0 || ftruncate(fd, (off_t)size) < 0) return NULL;
  uint32_t* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return NULL;
  /* XRGB8888 ignores the top byte, so each pixel is red, green and blue at 0x80. */
  for (size_t i = 0; i < size / 4; ++i) pixels[i] = 0xFF808080;
  munmap(pixels, size);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, (int32_t)size);
  struct wl_buffer* buffer =
      wl_shm_pool_create_buffer(pool, 0, (int32_t)width, (int32_t)height, (int32_t)width * 4, WL_SHM_FORMAT_XRGB8888);
  /* The buffer keeps the pool's memory alive, and libwayland duplicated the descriptor when the
     pool request was made, so both can be let go here. */
  wl_shm_pool_destroy(pool);
  close(fd);
  return buffer;
}

static void configure(void* data, struct zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                      uint32_t height) {
  (void)data;
  /* The acknowledgement has to come before the commit that answers this configure. */
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  /* A zero dimension leaves the choice to the client, so a configure of 0 by 30 gives a buffer of
     64 by 30. */
  struct wl_buffer* buffer = grey_buffer(width ? width : 64, height ? height : 64);
  if (!buffer) {
    fprintf(stderr, "focus_thief: no buffer\n");
    exit(1);
  }
  wl_surface_attach(surface, buffer, 0, 0);
  /* The compositor clips the damage to the buffer, so the largest values cover any size. */
  wl_surface_damage_buffer(surface, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(surface);
  shown = 1;
}
static void closed(void* data, struct zwlr_layer_surface_v1* layer) {
  (void)data, (void)layer;
  /* The compositor has withdrawn the surface, for instance because its output went away, so there
     is nothing left to hold. */
  exit(0);
}
static const struct zwlr_layer_surface_v1_listener layer_listener = {configure, closed};

int main(int argc, char** argv) {
  if (argc != 2) {
    fprintf(stderr, "usage: focus_thief OUTPUT\n");
    return 2;
  }
  wanted_name = argv[1];
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "focus_thief: no compositor\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  /* The first roundtrip brings the globals, which are bound as they arrive. The second brings the
     events of the outputs just bound, among them the names that set wanted. */
  wl_display_roundtrip(display);
  wl_display_roundtrip(display);
  if (!compositor || !shm || !shell || !wanted) {
    fprintf(stderr, "focus_thief: no layer shell or no output %s\n", wanted_name);
    return 1;
  }
  surface = wl_compositor_create_surface(compositor);
  struct zwlr_layer_surface_v1* layer = zwlr_layer_shell_v1_get_layer_surface(
      shell, surface, wanted, ZWLR_LAYER_SHELL_V1_LAYER_OVERLAY, "focus-thief");
  zwlr_layer_surface_v1_add_listener(layer, &layer_listener, NULL);
  /* Anchoring to all four edges with the size left at zero makes the compositor choose the size
     and send it in configure. */
  zwlr_layer_surface_v1_set_anchor(layer, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                                              ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_keyboard_interactivity(layer, 1);
  /* This commit carries no buffer: it asks for the first configure, and attaching a buffer before
     that is a protocol error. */
  wl_surface_commit(surface);
  while (!shown && wl_display_dispatch(display) >= 0) {
  }
  /* Makes sure the compositor has handled the commit from configure before "ready" goes out. */
  wl_display_roundtrip(display);
  printf("ready\n");
  /* Into a pipe, stdout is fully buffered, so a waiting script would not see the line without the
     flush. */
  fflush(stdout);
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
