#pragma once
#include <wayland-client.h>

#include <bitset>
#include <cstdint>
#include <functional>
#include <memory>
#include <string>
#include <vector>

#include "host/geometry.h"
#include "host/message.h"

struct zwlr_layer_shell_v1;
struct zxdg_output_manager_v1;
struct zxdg_output_v1;
struct wp_viewporter;
struct wp_fractional_scale_manager_v1;

namespace veltra {

// One output of the compositor: where it sits in the compositor's space (logical pixels), its
// scale, and its name.
struct WaylandOutput {
  wl_output* output = nullptr;
  zxdg_output_v1* xdgOutput = nullptr;
  uint32_t global = 0;
  std::string name;
  Point position;
  int scale = 1;
  // The compositor has described it (wl_output.done); the saver has seen it come.
  bool described = false;
  bool seen = false;
};

// The connection to a Wayland compositor and the globals the saver uses: the compositor, the
// shared-memory buffers, the layer shell, the outputs and the seat. Input of the seat arrives
// as the messages the input watch reads, addressed by the surface it happened on.
class WaylandDisplay {
 public:
  // Through WAYLAND_SOCKET (a connection a locker hands over) when set, else WAYLAND_DISPLAY.
  // Null when there is no compositor, or it offers no layer shell. Outputs that come later
  // join outputs() (described once the compositor has told all about them).
  static std::unique_ptr<WaylandDisplay> open();
  ~WaylandDisplay();
  WaylandDisplay(const WaylandDisplay&) = delete;
  WaylandDisplay& operator=(const WaylandDisplay&) = delete;

  wl_display* display() const { return display_; }
  wl_compositor* compositor() const { return compositor_; }
  wl_shm* shm() const { return shm_; }
  zwlr_layer_shell_v1* layerShell() const { return layerShell_; }
  // Both, where the compositor offers them: surfaces drawn at a fractional scale.
  wp_viewporter* viewporter() const { return viewporter_; }
  wp_fractional_scale_manager_v1* fractionalScales() const { return fractionalScales_; }
  const std::vector<std::unique_ptr<WaylandOutput>>& outputs() const { return outputs_; }
  int fd() const { return wl_display_get_fd(display_); }
  // The connection failed (the compositor went away, or a protocol error).
  bool broken() const { return wl_display_get_error(display_) != 0; }
  // Waits until the compositor has handled every request so far; false when the connection broke.
  bool roundtrip() { return wl_display_roundtrip(display_) >= 0; }

  // Input: `message` gets every input message with the surface it happened on; the pointer's
  // position is in the compositor's space (the surface's output's position added).
  std::function<void(wl_surface*, const Message&)> onInput;
  // The keyboard left the surface (and the loop sees whether it went to another of ours).
  std::function<void()> onKeyboardLeave;
  // The first position the pointer is seen at, once.
  std::function<void(Point)> onFirstPointer;
  // Where a surface lies: its output's position, to turn surface into compositor coordinates.
  std::function<Point(wl_surface*)> surfaceOrigin;
  // Hides the pointer over our surfaces.
  bool hidePointer = false;

  wl_surface* keyboardFocus() const { return keyboardFocus_; }
  bool pointerKnown() const { return pointerKnown_; }
  Point pointer() const { return pointer_; }

 private:
  explicit WaylandDisplay(wl_display* display);
  bool initialise();

  static void global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                     uint32_t version);
  static void globalRemove(void* data, wl_registry* registry, uint32_t name);
  static void seatCapabilities(void* data, wl_seat* seat, uint32_t caps);
  void pointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y);
  void pointerMoved(wl_fixed_t x, wl_fixed_t y);
  void button(uint32_t button, uint32_t state);
  void key(uint32_t key, uint32_t state);

  friend struct WaylandListeners;

  wl_display* display_;
  wl_registry* registry_ = nullptr;
  wl_compositor* compositor_ = nullptr;
  wl_shm* shm_ = nullptr;
  zwlr_layer_shell_v1* layerShell_ = nullptr;
  wp_viewporter* viewporter_ = nullptr;
  wp_fractional_scale_manager_v1* fractionalScales_ = nullptr;
  bool initialised_ = false;
  zxdg_output_manager_v1* xdgOutputs_ = nullptr;
  wl_seat* seat_ = nullptr;
  wl_pointer* pointerDevice_ = nullptr;
  wl_keyboard* keyboard_ = nullptr;
  std::vector<std::unique_ptr<WaylandOutput>> outputs_;
  wl_surface* pointerSurface_ = nullptr;
  wl_surface* keyboardFocus_ = nullptr;
  Point pointer_;
  bool pointerKnown_ = false;
  // By key code: pressed while a surface of ours had the keyboard.
  std::bitset<768> keysDown_;
  bool altDown_[2] = {false, false};
  bool ctrlDown_[2] = {false, false};
};

}  // namespace veltra
