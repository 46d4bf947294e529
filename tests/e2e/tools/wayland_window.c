/* An ordinary window of a Wayland client (an xdg-shell toplevel, app id "veltra-window"),
 * white at whatever size the compositor gives it, for the scripts that put the saver's
 * background under windows. Prints "ready" once it was first shown; runs until killed. */
#define _GNU_SOURCE
#include <stdint.h>
#include <stdio.h>
#include <string.h>
#include <sys/mman.h>
#include <unistd.h>
#include <wayland-client.h>

#include "xdg-shell-client-protocol.h"

/* The registry callback binds the globals, and main gives a surface the toplevel role and commits
   it without a buffer. From then on everything happens in callbacks run by the dispatch loop:
   toplevel_configure stores the size, and the surface_configure that follows draws a buffer of
   that size and commits it. The size and the current buffer are therefore shared through these
   statics. */
static struct wl_compositor* compositor;
static struct wl_shm* shm;
static struct xdg_wm_base* wm_base;
static struct wl_surface* surface;
static struct wl_buffer* buffer;
/* The size used until the compositor gives one. */
static int width = 400, height = 300, shown;

static void global(void* data, struct wl_registry* registry, uint32_t name, const char* interface,
                   uint32_t version) {
  (void)data;
  (void)version;
  /* The compositor is bound at version 4 because surface_configure calls wl_surface_damage_buffer,
     which came with that version. */
  if (strcmp(interface, wl_compositor_interface.name) == 0)
    compositor = wl_registry_bind(registry, name, &wl_compositor_interface, 4);
  else if (strcmp(interface, wl_shm_interface.name) == 0)
    shm = wl_registry_bind(registry, name, &wl_shm_interface, 1);
  else if (strcmp(interface, xdg_wm_base_interface.name) == 0)
    wm_base = wl_registry_bind(registry, name, &xdg_wm_base_interface, 1);
}

static void global_remove(void* data, struct wl_registry* registry, uint32_t name) {
  (void)data;
  (void)registry;
  (void)name;
}

static const struct wl_registry_listener registry_listener = {global, global_remove};

static void ping(void* data, struct xdg_wm_base* base, uint32_t serial) {
  (void)data;
  /* A client that leaves pings unanswered may be treated as hung by the compositor. */
  xdg_wm_base_pong(base, serial);
}

static const struct xdg_wm_base_listener wm_base_listener = {ping};

/* A white buffer of the current size. */
static struct wl_buffer* white_buffer(void) {
  /* Four bytes a pixel: 400 by 300 gives a stride of 1600 and 480000 bytes in all. */
  const int stride = width * 4, size = stride * height;
  const int fd = memfd_create("veltra-window", MFD_CLOEXEC);
  /* The file starts empty and must have its full size before the mapping is written to. */
  if (fd < 0 || ftruncate(fd, size) < 0) return NULL;
  void* pixels = mmap(NULL, size, PROT_READ | PROT_WRITE, MAP_SHARED, fd, 0);
  if (pixels == MAP_FAILED) return NULL;
  /* With every byte 0xFF each colour channel is at its maximum, so no loop over pixels is needed. */
  memset(pixels, 0xFF, size);
  munmap(pixels, size);
  struct wl_shm_pool* pool = wl_shm_create_pool(shm, fd, size);
  struct wl_buffer* b = wl_shm_pool_create_buffer(pool, 0, width, height, stride, WL_SHM_FORMAT_XRGB8888);
  /* The buffer still holds the pool's memory after the pool, the mapping and this descriptor are
     gone. */
  wl_shm_pool_destroy(pool);
  close(fd);
  return b;
}

/* Ends a configure sequence: xdg-shell sends the toplevel's size first, so width and height are
   already up to date when the buffer is made here. */
static void surface_configure(void* data, struct xdg_surface* xdg_surface, uint32_t serial) {
  (void)data;
  /* Must precede the commit below, which then counts as the answer to this serial. */
  xdg_surface_ack_configure(xdg_surface, serial);
  if (buffer) wl_buffer_destroy(buffer);
  buffer = white_buffer();
  wl_surface_attach(surface, buffer, 0, 0);
  wl_surface_damage_buffer(surface, 0, 0, INT32_MAX, INT32_MAX);
  wl_surface_commit(surface);
  /* Later configures, such as those of a resize, redraw the window but don't print again. */
  if (!shown) {
    shown = 1;
    printf("ready\n");
    fflush(stdout);
  }
}

static const struct xdg_surface_listener surface_listener = {surface_configure};

static void toplevel_configure(void* data, struct xdg_toplevel* toplevel, int32_t w, int32_t h,
                               struct wl_array* states) {
  (void)data;
  (void)toplevel;
  (void)states;
  /* Zero means that the client may choose, so the last size is kept: 400 by 300 if none was given
     before. */
  if (w > 0 && h > 0) {
    width = w;
    height = h;
  }
}

/* Requests to close are ignored, so the window stays until the process is killed. */
static void toplevel_close(void* data, struct xdg_toplevel* toplevel) {
  (void)data;
  (void)toplevel;
}

static const struct xdg_toplevel_listener toplevel_listener = {.configure = toplevel_configure,
                                                               .close = toplevel_close};

int main(void) {
  struct wl_display* display = wl_display_connect(NULL);
  if (!display) {
    fprintf(stderr, "wayland_window: no compositor\n");
    return 1;
  }
  struct wl_registry* registry = wl_display_get_registry(display);
  wl_registry_add_listener(registry, &registry_listener, NULL);
  /* One roundtrip is enough, since only the globals themselves are needed and no events of the
     bound objects. */
  wl_display_roundtrip(display);
  if (!compositor || !shm || !wm_base) {
    fprintf(stderr, "wayland_window: the compositor lacks a global it needs\n");
    return 1;
  }
  xdg_wm_base_add_listener(wm_base, &wm_base_listener, NULL);
  surface = wl_compositor_create_surface(compositor);
  struct xdg_surface* xdg_surface = xdg_wm_base_get_xdg_surface(wm_base, surface);
  /* Both listeners are in place before the commit below, so the first configure finds its
     handlers. */
  xdg_surface_add_listener(xdg_surface, &surface_listener, NULL);
  struct xdg_toplevel* toplevel = xdg_surface_get_toplevel(xdg_surface);
  xdg_toplevel_add_listener(toplevel, &toplevel_listener, NULL);
  xdg_toplevel_set_app_id(toplevel, "veltra-window");
  xdg_toplevel_set_title(toplevel, "veltra-window");
  /* The commit without a buffer asks for the first configure; xdg-shell forbids attaching one
     earlier. */
  wl_surface_commit(surface);
  /* Dispatching sends pending requests and runs the callbacks, and it returns a negative value
     once the connection is lost. */
  while (wl_display_dispatch(display) >= 0) {
  }
  return 0;
}
