#include "host/xcb/xcb_saver_window.h"

#include <sys/ipc.h>
#include <sys/mman.h>
#include <sys/shm.h>
#include <unistd.h>
#include <xcb/shm.h>

#include <algorithm>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <new>
#include <optional>
#include <string>

#include "host/put_shaping.h"
#include "host/xcb/xcb_display.h"

namespace veltra {

namespace {

constexpr const char* kWindowName = "veltra-tarnith";
constexpr char kWindowClass[] = "veltra-tarnith\0VeltraTarnith";

std::optional<uint32_t> buttonMessage(uint8_t button, bool down) {
  switch (button) {
    case 1:
      return down ? msg::kLButtonDown : msg::kLButtonUp;
    case 2:
      return down ? msg::kMButtonDown : msg::kMButtonUp;
    case 3:
      return down ? msg::kRButtonDown : msg::kRButtonUp;
    case 4:
    case 5:
      if (down) return msg::kMouseWheel;
      return std::nullopt;
    default:
      return std::nullopt;
  }
}

// Keys pressed with Alt but without Ctrl are the system keys.
uint32_t keyMessage(uint16_t state, bool down) {
  const bool system = (state & XCB_MOD_MASK_1) && !(state & XCB_MOD_MASK_CONTROL);
  if (system) return down ? msg::kSysKeyDown : msg::kSysKeyUp;
  return down ? msg::kKeyDown : msg::kKeyUp;
}

std::string errorName(uint8_t code) {
  switch (code) {
    case XCB_VALUE:
      return "X error BadValue";
    case XCB_WINDOW:
      return "X error BadWindow";
    case XCB_MATCH:
      return "X error BadMatch";
    case XCB_ALLOC:
      return "X error BadAlloc";
    case XCB_COLORMAP:
      return "X error BadColor";
    default:
      return "X error " + std::to_string(code);
  }
}

}  // namespace

// The visual and colormap a window made in `parent` must take: a child of another visual
// than its parent's, or with a colormap of another visual, is refused (BadMatch), and a
// daemon's settings panel draws its preview in a window of a visual of its own.
std::optional<XcbSaverWindow::Visual> XcbSaverWindow::visualOf(xcb_window_t parent) {
  if (parent == XCB_NONE) return Visual{display_.screen().root_visual, display_.screen().default_colormap};
  xcb_get_window_attributes_reply_t* a =
      xcb_get_window_attributes_reply(c_, xcb_get_window_attributes(c_, parent), nullptr);
  if (!a) return std::nullopt;
  Visual visual{a->visual, a->colormap};
  std::free(a);
  if (visual.colormap == XCB_NONE) {
    // A window may have none; ours needs one of the same visual.
    ownColormap_ = xcb_generate_id(c_);
    xcb_create_colormap(c_, XCB_COLORMAP_ALLOC_NONE, ownColormap_, parent, visual.id);
    visual.colormap = ownColormap_;
  }
  return visual;
}

XcbSaverWindow::XcbSaverWindow(XcbDisplay& display, Rect area, Role role, xcb_window_t parent)
    : display_(display),
      c_(display.connection()),
      area_(area),
      role_(role),
      parent_(role == Role::Inside ? parent : XCB_NONE) {
  const xcb_window_t under = parent_ != XCB_NONE ? parent_ : display.root();
  const std::optional<Visual> visual = visualOf(parent_);
  if (!visual) {
    log("the window it was given is gone");
    return;
  }
  const std::optional<PixelLayout> layout = display.pixelLayout(visual->id);
  if (!layout) {
    char text[160];
    std::snprintf(text, sizeof text,
                  "cannot draw inside window 0x%x: its visual 0x%x is not 24- or 32-bit true colour", under,
                  visual->id);
    log(text);
    return;
  }
  layout_ = *layout;
  window_ = xcb_generate_id(c_);
  // The saver watches the input; under a daemon the input is the daemon's, and on the desktop
  // a click goes on to the root window (where a window manager may open its menu).
  uint32_t events =
      XCB_EVENT_MASK_EXPOSURE | XCB_EVENT_MASK_VISIBILITY_CHANGE | XCB_EVENT_MASK_STRUCTURE_NOTIFY;
  if (role_ == Role::Saver)
    events |= XCB_EVENT_MASK_KEY_PRESS | XCB_EVENT_MASK_KEY_RELEASE | XCB_EVENT_MASK_BUTTON_PRESS |
              XCB_EVENT_MASK_BUTTON_RELEASE | XCB_EVENT_MASK_POINTER_MOTION | XCB_EVENT_MASK_FOCUS_CHANGE;
  // In the order of their bits: background, border, override-redirect, events, colormap.
  const uint32_t values[] = {pixelValue(rgb(0, 0, 0)), pixelValue(rgb(0, 0, 0)),
                             role_ == Role::Saver ? 1u : 0u, events, visual->colormap};
  // Checked: an error here would otherwise come back as one silent error for every put.
  xcb_generic_error_t* error = xcb_request_check(
      c_, xcb_create_window_checked(c_, static_cast<uint8_t>(layout_.depth), window_, under,
                                    static_cast<int16_t>(area_.x), static_cast<int16_t>(area_.y),
                                    static_cast<uint16_t>(area_.width), static_cast<uint16_t>(area_.height),
                                    0, XCB_WINDOW_CLASS_INPUT_OUTPUT, visual->id,
                                    XCB_CW_BACK_PIXEL | XCB_CW_BORDER_PIXEL | XCB_CW_OVERRIDE_REDIRECT |
                                        XCB_CW_EVENT_MASK | XCB_CW_COLORMAP,
                                    values));
  if (error) {
    char text[160];
    std::snprintf(text, sizeof text, "cannot make a window inside window 0x%x (visual 0x%x, depth %d): %s",
                  under, visual->id, layout_.depth, errorName(error->error_code).c_str());
    std::free(error);
    log(text);
    return;
  }
  made_ = true;
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NAME, XCB_ATOM_STRING, 8,
                      std::strlen(kWindowName), kWindowName);
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_CLASS, XCB_ATOM_STRING, 8,
                      sizeof kWindowClass, kWindowClass);
  const uint32_t pid = static_cast<uint32_t>(getpid());
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, display.atom("_NET_WM_PID"), XCB_ATOM_CARDINAL, 32,
                      1, &pid);
  if (role_ == Role::Desktop) markAsDesktop();
  const uint32_t noExposures = 0;
  gc_ = xcb_generate_id(c_);
  xcb_create_gc(c_, gc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
  clipGc_ = xcb_generate_id(c_);
  xcb_create_gc(c_, clipGc_, window_, XCB_GC_GRAPHICS_EXPOSURES, &noExposures);
}

XcbSaverWindow::~XcbSaverWindow() {
  if (ownColormap_ != XCB_NONE) xcb_free_colormap(c_, ownColormap_);
  if (!made_) {
    xcb_flush(c_);
    return;
  }
  // The surface's segment went with the form, which goes first.
  xcb_free_gc(c_, gc_);
  xcb_free_gc(c_, clipGc_);
  if (!closed_) xcb_destroy_window(c_, window_);
  xcb_flush(c_);
}

uint32_t XcbSaverWindow::pixelValue(Color c) const {
  const uint32_t v = layout_.convert(bitsOf(toNative(c)));
  return layout_.depth == 32 ? v : v & 0xFFFFFFu;
}

void XcbSaverWindow::log(const std::string& text) {
  std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.c_str());
}

void XcbSaverWindow::markAsDesktop() {
  const auto atoms = [this](xcb_atom_t property, std::initializer_list<const char*> names) {
    std::vector<xcb_atom_t> values;
    for (const char* name : names) values.push_back(display_.atom(name));
    xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, property, XCB_ATOM_ATOM, 32,
                        static_cast<uint32_t>(values.size()), values.data());
  };
  atoms(display_.atom("_NET_WM_WINDOW_TYPE"), {"_NET_WM_WINDOW_TYPE_DESKTOP"});
  atoms(display_.atom("_NET_WM_STATE"), {"_NET_WM_STATE_BELOW", "_NET_WM_STATE_STICKY",
                                         "_NET_WM_STATE_SKIP_TASKBAR", "_NET_WM_STATE_SKIP_PAGER"});
  const uint32_t everyWorkspace = 0xFFFFFFFF;
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, display_.atom("_NET_WM_DESKTOP"), XCB_ATOM_CARDINAL,
                      32, 1, &everyWorkspace);
  // WM_HINTS: the input field set, to no: the keyboard stays with the windows above.
  const uint32_t hints[9] = {1, 0};
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_HINTS, XCB_ATOM_WM_HINTS, 32, 9, hints);
  // WM_NORMAL_HINTS: the monitor's place and size are the user's, and the only size there is.
  const uint32_t w = static_cast<uint32_t>(area_.width), h = static_cast<uint32_t>(area_.height);
  constexpr uint32_t kPlaceAndSize = 1 | 2 | 16 | 32;  // USPosition, USSize, PMinSize, PMaxSize
  const uint32_t sizeHints[18] = {kPlaceAndSize, 0, 0, 0, 0, w, h, w, h};
  xcb_change_property(c_, XCB_PROP_MODE_REPLACE, window_, XCB_ATOM_WM_NORMAL_HINTS, XCB_ATOM_WM_SIZE_HINTS,
                      32, 18, sizeHints);
}

void XcbSaverWindow::attach(Bitmap& surface, MessageSink& input) {
  surface_ = &surface;
  input_ = &input;
}

// Pixels the window's visual takes in another order are converted on their way out, from
// ordinary memory.
PixelStore* XcbSaverWindow::surfaceStore() {
  return display_.sharedMemory() && layout_.asOurs() ? this : nullptr;
}

// One database for the display: every window of the saver on it has the same scale.
double XcbSaverWindow::scale() const { return display_.desktopScale(); }

void XcbSaverWindow::show() {
  xcb_map_window(c_, window_);
  mapped_ = true;
  if (role_ == Role::Saver) takeFocus();
  // Without a window manager nothing else puts a new window below those already open.
  if (role_ == Role::Desktop) {
    const uint32_t below = XCB_STACK_MODE_BELOW;
    xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_STACK_MODE, &below);
  }
  xcb_flush(c_);
}

void XcbSaverWindow::takeFocus() {
  xcb_set_input_focus(c_, XCB_INPUT_FOCUS_POINTER_ROOT, window_, XCB_CURRENT_TIME);
}

void XcbSaverWindow::fitTo(int width, int height) {
  area_.width = width;
  area_.height = height;
  const uint32_t size[] = {static_cast<uint32_t>(width), static_cast<uint32_t>(height)};
  xcb_configure_window(c_, window_, XCB_CONFIG_WINDOW_WIDTH | XCB_CONFIG_WINDOW_HEIGHT, size);
}

Point XcbSaverWindow::cursorPos() {
  xcb_query_pointer_reply_t* p = xcb_query_pointer_reply(c_, xcb_query_pointer(c_, display_.root()), nullptr);
  if (!p) return {};
  const Point at{p->root_x, p->root_y};
  std::free(p);
  return at;
}

void XcbSaverWindow::hideCursor() {
  if (role_ != Role::Saver) return;  // the daemon's business, or the desktop's ordinary pointer
  const xcb_cursor_t blank = display_.blankCursor();
  xcb_change_window_attributes(c_, window_, XCB_CW_CURSOR, &blank);
}

void XcbSaverWindow::makeSaverWindow(Color background) {
  const uint32_t pixel = pixelValue(background);
  xcb_change_window_attributes(c_, window_, XCB_CW_BACK_PIXEL, &pixel);
}

void XcbSaverWindow::invalidate() { dirtyAll_ = true; }

void XcbSaverWindow::invalidateRects(const std::vector<Rect>& rects) {
  if (dirtyAll_ || rects.empty()) return;
  // The rectangles of one change are disjoint and banded, as a clip list must be; a second
  // change before the put could overlap the first, so the put becomes whole (it never
  // happens while the loop flushes after every round of ticks).
  if (!dirty_.empty()) {
    dirtyAll_ = true;
    dirty_.clear();
    return;
  }
  dirty_ = rects;
}

void XcbSaverWindow::flush() {
  if (!surface_ || closed_ || !mapped_ || (!dirtyAll_ && dirty_.empty())) return;
  const Size size{surface_->width(), surface_->height()};
  const Rect whole{0, 0, size.width, size.height};
  if (size.width > 0 && size.height > 0) {
    const auto segment = segments_.find(surface_->nativeData());
    if (segment != segments_.end()) {
      if (dirtyAll_)
        putShared(segment->second.seg, gc_, whole);
      else
        putClipped(segment->second.seg, dirty_);
    } else {
      for (const Rect& r : dirtyAll_ ? std::vector<Rect>{whole} : shapePuts(dirty_, size))
        putWithoutSharing(r);
    }
    xcb_flush(c_);
  }
  dirty_.clear();
  dirtyAll_ = false;
}

void XcbSaverWindow::putShared(uint32_t seg, xcb_gcontext_t gc, const Rect& r) {
  // The completion event tells when the server has read the pixels.
  const xcb_void_cookie_t put = xcb_shm_put_image(
      c_, window_, gc, static_cast<uint16_t>(surface_->width()), static_cast<uint16_t>(surface_->height()),
      static_cast<uint16_t>(r.x), static_cast<uint16_t>(r.y), static_cast<uint16_t>(r.width),
      static_cast<uint16_t>(r.height), static_cast<int16_t>(r.x), static_cast<int16_t>(r.y),
      static_cast<uint8_t>(layout_.depth), XCB_IMAGE_FORMAT_Z_PIXMAP, 1, seg, 0);
  putsInFlight_.push_back(put.sequence);
}

// One put of the changed rectangles' bounding box through a clip list of them: the server
// copies only the changed pixels, and pays for one request instead of one per rectangle.
// What costs is the pixels' memory, touched row piece by row piece; the rectangles between
// them are never read.
void XcbSaverWindow::putClipped(uint32_t seg, const std::vector<Rect>& rects) {
  const int width = surface_->width(), height = surface_->height();
  clip_.clear();
  int left = width, top = height, right = 0, bottom = 0;
  for (const Rect& raw : rects) {
    const Rect r = clippedTo(raw, {width, height});
    if (r.empty()) continue;
    clip_.push_back({static_cast<int16_t>(r.x), static_cast<int16_t>(r.y), static_cast<uint16_t>(r.width),
                     static_cast<uint16_t>(r.height)});
    left = std::min(left, r.x);
    top = std::min(top, r.y);
    right = std::max(right, r.x + r.width);
    bottom = std::max(bottom, r.y + r.height);
  }
  if (clip_.empty()) return;
  // Most of the screen changed in small pieces: the whole surface in full rows is cheaper.
  if (wholePutCheaper(rects, {width, height})) return putShared(seg, gc_, {0, 0, width, height});
  // A list longer than one request can carry: the box goes whole (more pixels, the same picture).
  if (clip_.size() * sizeof(xcb_rectangle_t) + 64 > display_.maxRequestBytes())
    return putShared(seg, gc_, {left, top, right - left, bottom - top});
  // Banded lists (the usual kind) are told as such: the server takes them as they are.
  xcb_set_clip_rectangles(c_, yxBanded(clip_) ? XCB_CLIP_ORDERING_YX_BANDED : XCB_CLIP_ORDERING_UNSORTED,
                          clipGc_, 0, 0, static_cast<uint32_t>(clip_.size()), clip_.data());
  putShared(seg, clipGc_, {left, top, right - left, bottom - top});
}

// The rectangle's rows copied into requests, as many rows each as a request can carry.
void XcbSaverWindow::putWithoutSharing(const Rect& r) {
  const size_t rowBytes = size_t(r.width) * sizeof(Pixel);
  const size_t room = display_.maxRequestBytes() > 64 ? display_.maxRequestBytes() - 64 : rowBytes;
  const int rowsEach = std::max<int>(1, static_cast<int>(room / rowBytes));
  std::vector<Pixel> rows;
  for (int y = r.y; y < r.y + r.height; y += rowsEach) {
    const int n = std::min(rowsEach, r.y + r.height - y);
    rows.resize(size_t(r.width) * n);
    for (int k = 0; k < n; ++k) {
      Pixel* to = rows.data() + size_t(k) * r.width;
      const Pixel* from = surface_->row(y + k) + r.x;
      if (layout_.asOurs())
        std::memcpy(to, from, rowBytes);
      else
        layout_.convertRow(reinterpret_cast<const uint32_t*>(from), reinterpret_cast<uint32_t*>(to), r.width);
    }
    xcb_put_image(c_, XCB_IMAGE_FORMAT_Z_PIXMAP, window_, gc_, static_cast<uint16_t>(r.width),
                  static_cast<uint16_t>(n), static_cast<int16_t>(r.x), static_cast<int16_t>(y), 0,
                  static_cast<uint8_t>(layout_.depth), static_cast<uint32_t>(rowBytes * n),
                  reinterpret_cast<const uint8_t*>(rows.data()));
  }
}

void XcbSaverWindow::waitForPuts() {
  display_.readUntil([this] { return putsInFlight_.empty() || display_.broken(); });
}

void XcbSaverWindow::present(const Bitmap&) {
  dirty_.clear();
  dirtyAll_ = true;
  flush();
  // On the screen before the handler goes on (it may block next).
  waitForPuts();
  xcb_get_input_focus_reply_t* sync = xcb_get_input_focus_reply(c_, xcb_get_input_focus(c_), nullptr);
  std::free(sync);
}

// A box took the keyboard; the saver takes it back once the box is answered.
void XcbSaverWindow::afterBox() {
  if (role_ == Role::Saver) takeFocus();
}

void XcbSaverWindow::destroyWindow() {
  if (closed_) return;
  waitForPuts();
  closed_ = true;
  xcb_destroy_window(c_, window_);
  xcb_flush(c_);
}

Pixel* XcbSaverWindow::allocate(size_t count) {
  const size_t bytes = count * sizeof(Pixel);
  if (Pixel* pixels = allocateMapped(bytes)) return pixels;
  return allocateSegment(bytes);
}

// A memory file, its pages made at once (one pass in the kernel instead of a fault for every
// page the first fill touches), handed to the server as a descriptor. Null where the server
// cannot take one.
Pixel* XcbSaverWindow::allocateMapped(size_t bytes) {
  const int fd = memfd_create("veltra-surface", MFD_CLOEXEC);
  if (fd < 0) return nullptr;
  void* at = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0)
                 : MAP_FAILED;
  if (at == MAP_FAILED) {
    close(fd);
    return nullptr;
  }
  const uint32_t seg = xcb_generate_id(c_);
  // xcb closes the descriptor once it is sent.
  xcb_generic_error_t* error = xcb_request_check(c_, xcb_shm_attach_fd_checked(c_, seg, fd, 1));
  if (error) {
    std::free(error);
    munmap(at, bytes);
    return nullptr;
  }
  auto* pixels = static_cast<Pixel*>(at);
  segments_[pixels] = {seg, bytes, true};
  return pixels;
}

Pixel* XcbSaverWindow::allocateSegment(size_t bytes) {
  const int id = shmget(IPC_PRIVATE, bytes, IPC_CREAT | 0600);
  void* at = id >= 0 ? shmat(id, nullptr, 0) : reinterpret_cast<void*>(-1);
  if (at == reinterpret_cast<void*>(-1)) {
    if (id >= 0) shmctl(id, IPC_RMID, nullptr);
    // No segment: the pixels go in the requests. Zeroed like a segment (see zeroFilled).
    void* p = std::calloc(bytes, 1);
    if (!p) throw std::bad_alloc();
    return static_cast<Pixel*>(p);
  }
  const uint32_t seg = xcb_generate_id(c_);
  xcb_generic_error_t* error = xcb_request_check(c_, xcb_shm_attach_checked(c_, seg, id, 1));
  // Marked for removal once both sides hold it: it goes with the last detach, even on a crash.
  shmctl(id, IPC_RMID, nullptr);
  if (error) {
    std::free(error);
    shmdt(at);
    void* p = std::calloc(bytes, 1);
    if (!p) throw std::bad_alloc();
    return static_cast<Pixel*>(p);
  }
  auto* pixels = static_cast<Pixel*>(at);
  segments_[pixels] = {seg, bytes, false};
  return pixels;
}

void XcbSaverWindow::release(Pixel* pixels) {
  const auto it = segments_.find(pixels);
  if (it == segments_.end()) return std::free(pixels);
  waitForPuts();  // the server may still be reading it
  xcb_shm_detach(c_, it->second.seg);
  xcb_flush(c_);
  if (it->second.mapped)
    munmap(pixels, it->second.bytes);
  else
    shmdt(pixels);
  segments_.erase(it);
}

bool XcbSaverWindow::handle(const xcb_generic_event_t& event) {
  switch (event.response_type & 0x7F) {
    case XCB_KEY_PRESS:
    case XCB_KEY_RELEASE: {
      const auto& e = reinterpret_cast<const xcb_key_press_event_t&>(event);
      if (e.event != window_) return false;
      const bool down = (event.response_type & 0x7F) == XCB_KEY_PRESS;
      // A release whose press went elsewhere ends a key pressed before the saver had the
      // keyboard: the Return that answered a box (the box closes on the press), the Enter
      // that started the program. It is no input to the saver.
      if (!down && !keysDown_.test(e.detail)) return true;
      keysDown_.set(e.detail, down);
      input_->message({keyMessage(e.state, down), 0});
      return true;
    }
    case XCB_BUTTON_PRESS:
    case XCB_BUTTON_RELEASE: {
      const auto& e = reinterpret_cast<const xcb_button_press_event_t&>(event);
      if (e.event != window_) return false;
      if (const auto id = buttonMessage(e.detail, (event.response_type & 0x7F) == XCB_BUTTON_PRESS))
        input_->message({*id, *id == msg::kMouseWheel ? 0 : msg::pointParam(e.root_x, e.root_y)});
      return true;
    }
    case XCB_MOTION_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_motion_notify_event_t&>(event);
      if (e.event != window_) return false;
      input_->message({msg::kMouseMove, msg::pointParam(e.root_x, e.root_y)});
      return true;
    }
    case XCB_EXPOSE: {
      const auto& e = reinterpret_cast<const xcb_expose_event_t&>(event);
      if (e.window != window_) return false;
      invalidate();  // pieces come in any order; the whole surface goes once
      return true;
    }
    case XCB_VISIBILITY_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_visibility_notify_event_t&>(event);
      if (e.window != window_) return false;
      obscured_ = e.state == XCB_VISIBILITY_FULLY_OBSCURED;
      return true;
    }
    case XCB_UNMAP_NOTIFY: {
      const auto& e = reinterpret_cast<const xcb_unmap_notify_event_t&>(event);
      if (e.window != window_) return false;
      obscured_ = true;
      return true;
    }
    default:
      return false;
  }
}

}  // namespace veltra
