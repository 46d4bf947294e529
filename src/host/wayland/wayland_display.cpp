/*
 * Connects to a Wayland compositor, binds the globals it announces and turns the seat's pointer
 * and keyboard events into messages for onInput. open() runs initialise(), where global() picks up
 * the globals and two round trips bring in their descriptions. From then on whoever dispatches the
 * connection drives the code: libwayland calls the listener tables with the raw pointer given at
 * registration, and these update the display or one WaylandOutput. Messages are addressed by
 * surface, so the enter and leave events set pointerSurface_ and keyboardFocus_, which the motion,
 * button and key events rely on.
 */
#include "host/wayland/wayland_display.h"

#include <linux/input-event-codes.h>
#include <unistd.h>

#include <algorithm>
#include <cstring>
#include <optional>

#include "fractional-scale-v1-client-protocol.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"
#include "xdg-output-unstable-v1-client-protocol.h"

namespace veltra {

namespace {

// Buttons other than these three give nullopt, and button() then sends nothing: a press of
// BTN_SIDE is no input.
std::optional<uint32_t> buttonMessage(uint32_t button, bool down) {
  switch (button) {
    case BTN_LEFT:
      return down ? msg::kLButtonDown : msg::kLButtonUp;
    case BTN_RIGHT:
      return down ? msg::kRButtonDown : msg::kRButtonUp;
    case BTN_MIDDLE:
      return down ? msg::kMButtonDown : msg::kMButtonUp;
    default:
      return std::nullopt;
  }
}

WaylandOutput* outputOf(void* data) { return static_cast<WaylandOutput*>(data); }

}  // namespace

// The listener tables: the protocol's callbacks, turned into calls on the display.
struct WaylandListeners {
  static WaylandDisplay& of(void* data) { return *static_cast<WaylandDisplay*>(data); }

  static constexpr wl_registry_listener registry = {WaylandDisplay::global, WaylandDisplay::globalRemove};

  // Entries are matched by position to the protocol's events, and libwayland aborts on an event
  // whose entry is null, so the unused ones are empty functions.
  static constexpr wl_output_listener output = {
      [](void* data, wl_output*, int32_t x, int32_t y, int32_t, int32_t, int32_t, const char*, const char*,
         int32_t) {
        outputOf(data)->position = {x, y};
      },
      [](void*, wl_output*, uint32_t, int32_t, int32_t, int32_t) {},
      [](void* data, wl_output*) { outputOf(data)->described = true; },
      [](void* data, wl_output*, int32_t factor) { outputOf(data)->scale = std::max(1, factor); },
      [](void* data, wl_output*, const char* name) { outputOf(data)->name = name; },
      [](void*, wl_output*, const char*) {},
  };

  // The logical position and the name, where the compositor describes its outputs this way.
  static constexpr zxdg_output_v1_listener xdgOutput = {
      [](void* data, zxdg_output_v1*, int32_t x, int32_t y) {
        // Writes the same field as the wl_output geometry event, so the last one to arrive stays.
        // The xdg output is requested after the wl_output is bound, which puts its first position
        // after the first geometry.
        outputOf(data)->position = {x, y};
      },
      [](void*, zxdg_output_v1*, int32_t, int32_t) {},
      [](void*, zxdg_output_v1*) {},
      [](void* data, zxdg_output_v1*, const char* name) { outputOf(data)->name = name; },
      [](void*, zxdg_output_v1*, const char*) {},
  };

  static constexpr wl_seat_listener seat = {WaylandDisplay::seatCapabilities,
                                            [](void*, wl_seat*, const char*) {}};

  // The entries go up to the events of seat version 5, the most that global() binds. Raising that
  // version means adding the newer events here first.
  static constexpr wl_pointer_listener pointer = {
      [](void* data, wl_pointer* p, uint32_t serial, wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
        WaylandDisplay& d = of(data);
        // A null surface hides the cursor. The request needs the serial of this enter event and
        // has to be repeated at each enter, as the compositor keeps no cursor image from the last
        // visit.
        if (d.hidePointer) wl_pointer_set_cursor(p, serial, nullptr, 0, 0);
        d.pointerAt(surface, x, y);
      },
      [](void* data, wl_pointer*, uint32_t, wl_surface*) { of(data).pointerSurface_ = nullptr; },
      [](void* data, wl_pointer*, uint32_t, wl_fixed_t x, wl_fixed_t y) { of(data).pointerMoved(x, y); },
      [](void* data, wl_pointer*, uint32_t, uint32_t, uint32_t button, uint32_t state) {
        of(data).button(button, state);
      },
      [](void* data, wl_pointer*, uint32_t, uint32_t, wl_fixed_t) {
        WaylandDisplay& d = of(data);
        // Amount, direction and axis are dropped: each axis event becomes one message with
        // parameter 0.
        if (d.onInput && d.pointerSurface_) d.onInput(d.pointerSurface_, {msg::kMouseWheel, 0});
      },
      [](void*, wl_pointer*) {},
      [](void*, wl_pointer*, uint32_t) {},
      [](void*, wl_pointer*, uint32_t, uint32_t) {},
      [](void*, wl_pointer*, uint32_t, int32_t) {},
      [](void*, wl_pointer*, uint32_t, int32_t) {},
  };

  static constexpr wl_keyboard_listener keyboard = {
      // The key map is not needed: which key it was never matters, only that one was pressed.
      [](void*, wl_keyboard*, uint32_t, int32_t fd, uint32_t) { close(fd); },
      [](void* data, wl_keyboard*, uint32_t, wl_surface* surface, wl_array*) {
        of(data).keyboardFocus_ = surface;
      },
      [](void* data, wl_keyboard*, uint32_t, wl_surface*) {
        WaylandDisplay& d = of(data);
        // Cleared before the callback, which therefore finds no focus. If another surface takes
        // the keyboard, its enter event sets the field again afterwards.
        d.keyboardFocus_ = nullptr;
        if (d.onKeyboardLeave) d.onKeyboardLeave();
      },
      [](void* data, wl_keyboard*, uint32_t, uint32_t, uint32_t key, uint32_t state) {
        of(data).key(key, state);
      },
      [](void*, wl_keyboard*, uint32_t, uint32_t, uint32_t, uint32_t, uint32_t) {},
      [](void*, wl_keyboard*, int32_t, int32_t) {},
  };
};

std::unique_ptr<WaylandDisplay> WaylandDisplay::open() {
  // Null: WAYLAND_SOCKET first (the descriptor is taken over), then WAYLAND_DISPLAY.
  wl_display* display = wl_display_connect(nullptr);
  if (!display) return nullptr;
  std::unique_ptr<WaylandDisplay> d(new WaylandDisplay(display));
  // On failure the unique_ptr runs the destructor, which also disconnects, so nothing is left
  // open.
  if (!d->initialise()) return nullptr;
  return d;
}

WaylandDisplay::WaylandDisplay(wl_display* display) : display_(display) {}

WaylandDisplay::~WaylandDisplay() {
  // The proxies go before wl_display_disconnect(), which frees the connection they belong to. The
  // null checks cover globals that were not offered and an initialise() that stopped halfway.
  for (const auto& o : outputs_) {
    if (o->xdgOutput) zxdg_output_v1_destroy(o->xdgOutput);
    wl_output_destroy(o->output);
  }
  if (keyboard_) wl_keyboard_destroy(keyboard_);
  if (pointerDevice_) wl_pointer_destroy(pointerDevice_);
  if (seat_) wl_seat_destroy(seat_);
  if (xdgOutputs_) zxdg_output_manager_v1_destroy(xdgOutputs_);
  if (fractionalScales_) wp_fractional_scale_manager_v1_destroy(fractionalScales_);
  if (viewporter_) wp_viewporter_destroy(viewporter_);
  if (layerShell_) zwlr_layer_shell_v1_destroy(layerShell_);
  if (shm_) wl_shm_destroy(shm_);
  if (compositor_) wl_compositor_destroy(compositor_);
  if (registry_) wl_registry_destroy(registry_);
  wl_display_disconnect(display_);
}

bool WaylandDisplay::initialise() {
  registry_ = wl_display_get_registry(display_);
  wl_registry_add_listener(registry_, &WaylandListeners::registry, this);
  // The globals, then what they describe of themselves (outputs, seat).
  if (!roundtrip()) return false;
  // Waits for the first round trip because globals come in any order: an output may be announced
  // before the manager that describes it.
  if (xdgOutputs_)
    for (const auto& o : outputs_) {
      o->xdgOutput = zxdg_output_manager_v1_get_xdg_output(xdgOutputs_, o->output);
      zxdg_output_v1_add_listener(o->xdgOutput, &WaylandListeners::xdgOutput, o.get());
    }
  // The binds were sent while the first round trip was being dispatched, so the answers to them
  // arrive in this one: output properties and seat capabilities, the latter creating the pointer
  // and keyboard.
  if (!roundtrip()) return false;
  // From here on global() asks for the xdg output of a new output itself, as the loop above runs
  // once.
  initialised_ = true;
  // The viewporter, fractional scales, xdg outputs and seat are optional and do not make this
  // fail.
  return compositor_ && shm_ && layerShell_ && !outputs_.empty();
}

void WaylandDisplay::global(void* data, wl_registry* registry, uint32_t name, const char* interface,
                            uint32_t version) {
  WaylandDisplay& d = *static_cast<WaylandDisplay*>(data);
  // Asking for more than the compositor offers is a protocol error, and `wanted` caps the version
  // at what this code handles. Offered wl_output 3 with 4 wanted, it binds 3, and no name event
  // comes from wl_output.
  const auto bind = [&](const wl_interface* iface, uint32_t wanted) {
    return wl_registry_bind(registry, name, iface, std::min(version, wanted));
  };
  if (std::strcmp(interface, wl_compositor_interface.name) == 0) {
    d.compositor_ = static_cast<wl_compositor*>(bind(&wl_compositor_interface, 4));
  } else if (std::strcmp(interface, wl_shm_interface.name) == 0) {
    d.shm_ = static_cast<wl_shm*>(bind(&wl_shm_interface, 1));
  } else if (std::strcmp(interface, zwlr_layer_shell_v1_interface.name) == 0) {
    d.layerShell_ = static_cast<zwlr_layer_shell_v1*>(bind(&zwlr_layer_shell_v1_interface, 4));
  } else if (std::strcmp(interface, wp_viewporter_interface.name) == 0) {
    d.viewporter_ = static_cast<wp_viewporter*>(bind(&wp_viewporter_interface, 1));
  } else if (std::strcmp(interface, wp_fractional_scale_manager_v1_interface.name) == 0) {
    d.fractionalScales_ =
        static_cast<wp_fractional_scale_manager_v1*>(bind(&wp_fractional_scale_manager_v1_interface, 1));
  } else if (std::strcmp(interface, zxdg_output_manager_v1_interface.name) == 0) {
    d.xdgOutputs_ = static_cast<zxdg_output_manager_v1*>(bind(&zxdg_output_manager_v1_interface, 3));
  } else if (std::strcmp(interface, wl_seat_interface.name) == 0 && !d.seat_) {
    // The first seat announced is the one used; a later one matches no branch and is ignored.
    d.seat_ = static_cast<wl_seat*>(bind(&wl_seat_interface, 5));
    wl_seat_add_listener(d.seat_, &WaylandListeners::seat, &d);
  } else if (std::strcmp(interface, wl_output_interface.name) == 0) {
    auto o = std::make_unique<WaylandOutput>();
    o->global = name;
    o->output = static_cast<wl_output*>(bind(&wl_output_interface, 4));
    // The listener keeps the raw pointer. It stays valid through the move into outputs_ and when
    // the vector grows, because the unique_ptr moves and the WaylandOutput does not.
    wl_output_add_listener(o->output, &WaylandListeners::output, o.get());
    // One plugged in while the saver runs: its logical place and name too.
    if (d.initialised_ && d.xdgOutputs_) {
      o->xdgOutput = zxdg_output_manager_v1_get_xdg_output(d.xdgOutputs_, o->output);
      zxdg_output_v1_add_listener(o->xdgOutput, &WaylandListeners::xdgOutput, o.get());
    }
    d.outputs_.push_back(std::move(o));
  }
}

// An output that goes away keeps its entry: its surface gets `closed` from the compositor.
void WaylandDisplay::globalRemove(void*, wl_registry*, uint32_t) {}

// Capabilities may be announced more than once. The null checks keep it to one device of each
// kind; a second one would deliver the same input twice.
void WaylandDisplay::seatCapabilities(void* data, wl_seat* seat, uint32_t caps) {
  WaylandDisplay& d = *static_cast<WaylandDisplay*>(data);
  if ((caps & WL_SEAT_CAPABILITY_POINTER) && !d.pointerDevice_) {
    d.pointerDevice_ = wl_seat_get_pointer(seat);
    wl_pointer_add_listener(d.pointerDevice_, &WaylandListeners::pointer, &d);
  }
  if ((caps & WL_SEAT_CAPABILITY_KEYBOARD) && !d.keyboard_) {
    d.keyboard_ = wl_seat_get_keyboard(seat);
    wl_keyboard_add_listener(d.keyboard_, &WaylandListeners::keyboard, &d);
  }
}

void WaylandDisplay::pointerAt(wl_surface* surface, wl_fixed_t x, wl_fixed_t y) {
  pointerSurface_ = surface;
  pointerMoved(x, y);
}

void WaylandDisplay::pointerMoved(wl_fixed_t x, wl_fixed_t y) {
  if (!pointerSurface_) return;
  // Without surfaceOrigin the position stays relative to the surface. With an origin of (1920, 0),
  // an x of 100.5 becomes 1920 + 100 = 2020, since wl_fixed_to_int() drops the fraction.
  const Point origin = surfaceOrigin ? surfaceOrigin(pointerSurface_) : Point{};
  pointer_ = {origin.x + wl_fixed_to_int(x), origin.y + wl_fixed_to_int(y)};
  if (!pointerKnown_) {
    // The compositor tells no position before the pointer meets a surface of ours: the first
    // one seen is where the saver started, not a move.
    pointerKnown_ = true;
    if (onFirstPointer) onFirstPointer(pointer_);
    return;
  }
  if (onInput) onInput(pointerSurface_, {msg::kMouseMove, msg::pointParam(pointer_.x, pointer_.y)});
}

void WaylandDisplay::button(uint32_t button, uint32_t state) {
  // Button events carry no position, so the message uses the one stored by the last enter or
  // motion.
  const auto id = buttonMessage(button, state == WL_POINTER_BUTTON_STATE_PRESSED);
  if (id && onInput && pointerSurface_)
    onInput(pointerSurface_, {*id, msg::pointParam(pointer_.x, pointer_.y)});
}

// Keys pressed with Alt but without Ctrl are the system keys. The modifiers are followed by
// their keys (no key map needed).
void WaylandDisplay::key(uint32_t key, uint32_t state) {
  const bool down = state == WL_KEYBOARD_KEY_STATE_PRESSED;
  // A release whose press went elsewhere ends a key pressed before the saver had the
  // keyboard (the Return that answered a box, the Enter that started the program): no input.
  if (key < keysDown_.size()) {
    // Codes of 768 and above skip this filter, as the bitset has no place for them, and are passed
    // on as they come.
    if (!down && !keysDown_.test(key)) return;
    keysDown_.set(key, down);
  }
  // Left is index 0 and right is 1, so letting go of one Alt while the other is held still counts
  // as Alt. This is updated before the message is chosen: pressing Alt alone gives kSysKeyDown,
  // and releasing it gives kKeyUp.
  if (key == KEY_LEFTALT || key == KEY_RIGHTALT) altDown_[key == KEY_RIGHTALT] = down;
  if (key == KEY_LEFTCTRL || key == KEY_RIGHTCTRL) ctrlDown_[key == KEY_RIGHTCTRL] = down;
  const bool system = (altDown_[0] || altDown_[1]) && !(ctrlDown_[0] || ctrlDown_[1]);
  const uint32_t id =
      system ? (down ? msg::kSysKeyDown : msg::kSysKeyUp) : (down ? msg::kKeyDown : msg::kKeyUp);
  // The modifier and key state above is kept even when no message goes out. The parameter is 0, so
  // the receiver does not learn which key it was.
  if (onInput && keyboardFocus_) onInput(keyboardFocus_, {id, 0});
}

}  // namespace veltra
