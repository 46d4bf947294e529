#include "host/wayland/wayland_saver_window.h"

#include <sys/mman.h>
#include <unistd.h>

#include <algorithm>
#include <climits>
#include <cstdio>
#include <cstdlib>
#include <cstring>
#include <optional>

#include "fractional-scale-v1-client-protocol.h"
#include "host/put_shaping.h"
#include "host/wayland/wayland_display.h"
#include "viewporter-client-protocol.h"
#include "wlr-layer-shell-unstable-v1-client-protocol.h"

namespace veltra {

namespace {

constexpr const char* kNamespace = "veltra-tarnith";
// Past this many rectangles a buffer is brought up to date whole.
constexpr size_t kMaxStaleRects = 4096;
// A damage rectangle, against the pixels the compositor then composes again.
constexpr PutCost kDamageCost{6.0, 0.01, 0.00085};
// How many round trips a present waits for the compositor to give a buffer back.
constexpr int kMaxReleaseWaits = 8;

}  // namespace

const zwlr_layer_surface_v1_listener WaylandSaverWindow::kLayerListener = {WaylandSaverWindow::configure,
                                                                           WaylandSaverWindow::closed};
const wl_callback_listener WaylandSaverWindow::kFrameListener = {WaylandSaverWindow::frameDone};
const wl_buffer_listener WaylandSaverWindow::kBufferListener = {WaylandSaverWindow::released};
const wp_fractional_scale_v1_listener WaylandSaverWindow::kFractionalListener = {
    WaylandSaverWindow::preferredScale};

WaylandSaverWindow::WaylandSaverWindow(WaylandDisplay& display, WaylandOutput& output, uint32_t layer,
                                       bool exclusiveKeyboard)
    : display_(display), output_(output) {
  surface_ = wl_compositor_create_surface(display.compositor());
  wl_surface_set_buffer_scale(surface_, output.scale);
  if (display.viewporter() && display.fractionalScales()) {
    viewport_ = wp_viewporter_get_viewport(display.viewporter(), surface_);
    fractional_ = wp_fractional_scale_manager_v1_get_fractional_scale(display.fractionalScales(), surface_);
    wp_fractional_scale_v1_add_listener(fractional_, &kFractionalListener, this);
  }
  layer_ =
      zwlr_layer_shell_v1_get_layer_surface(display.layerShell(), surface_, output.output, layer, kNamespace);
  zwlr_layer_surface_v1_add_listener(layer_, &kLayerListener, this);
  // Size 0 on both axes with all four edges anchored: the compositor gives the whole output.
  zwlr_layer_surface_v1_set_anchor(
      layer_, ZWLR_LAYER_SURFACE_V1_ANCHOR_TOP | ZWLR_LAYER_SURFACE_V1_ANCHOR_BOTTOM |
                  ZWLR_LAYER_SURFACE_V1_ANCHOR_LEFT | ZWLR_LAYER_SURFACE_V1_ANCHOR_RIGHT);
  zwlr_layer_surface_v1_set_size(layer_, 0, 0);
  // -1: over panels too, not moved aside by them.
  zwlr_layer_surface_v1_set_exclusive_zone(layer_, -1);
  zwlr_layer_surface_v1_set_keyboard_interactivity(
      layer_, exclusiveKeyboard ? ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_EXCLUSIVE
                                : ZWLR_LAYER_SURFACE_V1_KEYBOARD_INTERACTIVITY_NONE);
  if (!exclusiveKeyboard) {
    // Drawing only: input passes through to whatever is below (a locker's own surface).
    wl_region* none = wl_compositor_create_region(display.compositor());
    wl_surface_set_input_region(surface_, none);
    wl_region_destroy(none);
  }
  wl_surface_commit(surface_);
}

WaylandSaverWindow::~WaylandSaverWindow() {
  for (Buffer& b : buffers_) destroyBuffer(b);
  if (frame_) wl_callback_destroy(frame_);
  if (layer_) zwlr_layer_surface_v1_destroy(layer_);
  if (fractional_) wp_fractional_scale_v1_destroy(fractional_);
  if (viewport_) wp_viewport_destroy(viewport_);
  if (surface_) wl_surface_destroy(surface_);
  wl_display_flush(display_.display());
}

double WaylandSaverWindow::scale() const { return scale120_ ? scale120_ / 120.0 : output_.scale; }

void WaylandSaverWindow::configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                                   uint32_t height) {
  auto& w = *static_cast<WaylandSaverWindow*>(data);
  zwlr_layer_surface_v1_ack_configure(layer, serial);
  w.logical_ = {static_cast<int>(std::min<uint32_t>(width, 1 << 14)),
                static_cast<int>(std::min<uint32_t>(height, 1 << 14))};
  w.applySize();
}

void WaylandSaverWindow::preferredScale(void* data, wp_fractional_scale_v1*, uint32_t scale) {
  auto& w = *static_cast<WaylandSaverWindow*>(data);
  // Bounded as the other hosts' scales are (a quarter to 16 times).
  scale = std::clamp<uint32_t>(scale, 30, 1920);
  if (scale == w.scale120_) return;
  w.scale120_ = scale;
  // The viewport maps the buffer onto the surface from now on.
  wl_surface_set_buffer_scale(w.surface_, 1);
  if (w.configured_) w.applySize();
}

void WaylandSaverWindow::applySize() {
  Size size{logical_.width * output_.scale, logical_.height * output_.scale};
  if (scale120_ && logical_.width > 0 && logical_.height > 0) {
    // Rounded half away from zero, as the compositor rounds the same sizes.
    const auto device = [this](int v) { return static_cast<int>((int64_t(v) * scale120_ + 60) / 120); };
    size = {device(logical_.width), device(logical_.height)};
    wp_viewport_set_destination(viewport_, logical_.width, logical_.height);
  }
  const bool changed = configured_ && !(size == size_);
  size_ = size;
  configured_ = true;
  invalidate();
  if (changed && onResize) onResize();
}

void WaylandSaverWindow::closed(void* data, zwlr_layer_surface_v1*) {
  auto& w = *static_cast<WaylandSaverWindow*>(data);
  // Nothing more goes to a surface the compositor closed (its output went), nor is read from
  // the window surface, which may go with its form now.
  w.gone_ = true;
  w.bitmap_ = nullptr;
  if (w.onGone) w.onGone();
}

void WaylandSaverWindow::frameDone(void* data, wl_callback* callback, uint32_t) {
  auto& w = *static_cast<WaylandSaverWindow*>(data);
  wl_callback_destroy(callback);
  w.frame_ = nullptr;
  w.frameAskedUs_ = -1;
}

bool WaylandSaverWindow::unseen(int64_t nowUs, int64_t forUs) {
  if (gone_ || closed_) return true;
  if (!frame_) return false;
  if (frameAskedUs_ < 0) frameAskedUs_ = nowUs;
  return nowUs - frameAskedUs_ >= forUs;
}

void WaylandSaverWindow::released(void* data, wl_buffer* buffer) {
  auto& w = *static_cast<WaylandSaverWindow*>(data);
  for (Buffer& b : w.buffers_)
    if (b.buffer == buffer) b.busy = false;
}

void WaylandSaverWindow::destroyBuffer(Buffer& b) {
  if (b.buffer) wl_buffer_destroy(b.buffer);
  if (b.pixels) munmap(b.pixels, b.bytes);
  b = Buffer{};
}

// A buffer of the surface's size in a memory file the compositor maps, its pages made at once
// (one pass in the kernel instead of a fault for every page of the first copy).
bool WaylandSaverWindow::makeBuffer(Buffer& b) {
  destroyBuffer(b);
  const size_t stride = size_t(size_.width) * 4;
  const size_t bytes = stride * size_t(size_.height);
  if (bytes == 0 || stride > INT32_MAX || bytes > INT32_MAX) return false;
  const int fd = memfd_create("veltra-wayland-buffer", MFD_CLOEXEC);
  if (fd < 0) return false;
  void* at = ftruncate(fd, static_cast<off_t>(bytes)) == 0
                 ? mmap(nullptr, bytes, PROT_READ | PROT_WRITE, MAP_SHARED | MAP_POPULATE, fd, 0)
                 : MAP_FAILED;
  if (at == MAP_FAILED) {
    close(fd);
    return false;
  }
  wl_shm_pool* pool = wl_shm_create_pool(display_.shm(), fd, static_cast<int32_t>(bytes));
  b.buffer = wl_shm_pool_create_buffer(pool, 0, size_.width, size_.height, static_cast<int32_t>(stride),
                                       WL_SHM_FORMAT_XRGB8888);
  wl_shm_pool_destroy(pool);
  close(fd);
  wl_buffer_add_listener(b.buffer, &kBufferListener, this);
  b.pixels = static_cast<Pixel*>(at);
  b.bytes = bytes;
  b.size = size_;
  b.staleAll = true;
  return true;
}

// Of the buffers the compositor is not reading, the one with the least to bring up to date
// (where the compositor hands a buffer back at once, the last one shown).
WaylandSaverWindow::Buffer* WaylandSaverWindow::freeBuffer() {
  Buffer* best = nullptr;
  for (Buffer& b : buffers_) {
    if (b.busy) continue;
    const bool fresher = best && !b.staleAll && (best->staleAll || b.stale.size() < best->stale.size());
    if (!best || fresher) best = &b;
  }
  if (best && !(best->size == size_) && !makeBuffer(*best)) return nullptr;
  return best;
}

void WaylandSaverWindow::invalidate() {
  dirtyAll_ = true;
  dirty_.clear();
  for (Buffer& b : buffers_) {
    b.staleAll = true;
    b.stale.clear();
  }
}

void WaylandSaverWindow::invalidateRects(const std::vector<Rect>& rects) {
  if (!dirtyAll_) dirty_.insert(dirty_.end(), rects.begin(), rects.end());
  for (Buffer& b : buffers_) {
    if (b.staleAll) continue;
    // A buffer shown two frames ago lacks the changes of both: where they overlap (the rain's
    // tails and heads move a row a frame), their union is copied once.
    if (std::optional<std::vector<Rect>> merged = mergeBanded(b.stale, rects))
      b.stale = std::move(*merged);
    else
      b.stale.insert(b.stale.end(), rects.begin(), rects.end());
    if (b.stale.size() > kMaxStaleRects) {
      b.staleAll = true;
      b.stale.clear();
    }
  }
  if (dirty_.size() > kMaxStaleRects) {
    dirtyAll_ = true;
    dirty_.clear();
  }
}

// The window surface's rectangles into the buffer, clipped to what both hold. A band of
// rectangles (one top and height, as a frame's changed runs come) is copied pixel row by pixel
// row across the band: the pieces of a row lie on the same pages, where rectangle after
// rectangle would reach for another page at every piece.
void WaylandSaverWindow::copyInto(Buffer& b, const std::vector<Rect>& rects) {
  const Size both{std::min(b.size.width, bitmap_->width()), std::min(b.size.height, bitmap_->height())};
  for (size_t first = 0, end; first < rects.size(); first = end) {
    const Rect& band = rects[first];
    for (end = first + 1; end < rects.size() && rects[end].y == band.y && rects[end].height == band.height;)
      ++end;
    for (int y = std::max(band.y, 0); y < std::min(band.y + band.height, both.height); ++y) {
      Pixel* to = b.pixels + size_t(y) * b.size.width;
      const Pixel* from = bitmap_->row(y);
      for (size_t i = first; i < end; ++i) {
        const int x0 = std::max(rects[i].x, 0), x1 = std::min(rects[i].x + rects[i].width, both.width);
        if (x0 < x1) copyPixels(to + x0, from + x0, x1 - x0);
      }
    }
  }
}

void WaylandSaverWindow::flush() { send(true); }

void WaylandSaverWindow::send(bool paced) {
  if (closed_ || gone_ || !configured_ || !bitmap_ || (!dirtyAll_ && dirty_.empty())) return;
  // The compositor has not shown the last frame yet: this one waits, gathering changes.
  if (paced && frame_) return;
  Buffer* b = freeBuffer();
  if (!b) return;
  if (b->staleAll)
    copyInto(*b, {{0, 0, b->size.width, b->size.height}});
  else
    copyInto(*b, b->stale);
  b->stale.clear();
  b->staleAll = false;
  wl_surface_attach(surface_, b->buffer, 0, 0);
  if (dirtyAll_) {
    wl_surface_damage_buffer(surface_, 0, 0, INT32_MAX, INT32_MAX);
  } else {
    // Runs close together in a band go as one: every damage request is a message to build,
    // send and take apart (some microseconds on both sides), and the compositor joins them into
    // a region again.
    for (const Rect& r : shapePuts(dirty_, b->size, kDamageCost))
      wl_surface_damage_buffer(surface_, r.x, r.y, r.width, r.height);
  }
  dirty_.clear();
  dirtyAll_ = false;
  b->busy = true;
  if (frame_) wl_callback_destroy(frame_);
  frame_ = wl_surface_frame(surface_);
  wl_callback_add_listener(frame_, &kFrameListener, this);
  wl_surface_commit(surface_);
}

Point WaylandSaverWindow::cursorPos() { return display_.pointer(); }

void WaylandSaverWindow::present(const Bitmap&) {
  // Drawn straight on the window surface, nobody said where: all of it goes.
  invalidate();
  for (int i = 0; i < kMaxReleaseWaits && !closed_ && !gone_; ++i) {
    if (buffers_[0].busy && buffers_[1].busy) {
      if (!display_.roundtrip()) return;
      continue;
    }
    send(false);
    break;
  }
  // On the screen before the handler goes on (it may block next).
  display_.roundtrip();
}

void WaylandSaverWindow::beforeBox() { wl_display_flush(display_.display()); }

void WaylandSaverWindow::destroyWindow() {
  if (closed_) return;
  closed_ = true;
  // The surface goes with its role: no NULL buffer is attached to take it off the screen
  // first, which a locker's nested server does not expect (it crashed on one).
  zwlr_layer_surface_v1_destroy(layer_);
  layer_ = nullptr;
  wl_surface_destroy(surface_);
  surface_ = nullptr;
  wl_display_flush(display_.display());
}

}  // namespace veltra
