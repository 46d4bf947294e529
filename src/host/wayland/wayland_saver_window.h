#pragma once
#include <wayland-client.h>

#include <cstdint>
#include <functional>
#include <vector>

#include "host/bitmap.h"
#include "host/saver_window.h"

struct zwlr_layer_surface_v1;
struct zwlr_layer_surface_v1_listener;
struct wp_viewport;
struct wp_fractional_scale_v1;
struct wp_fractional_scale_v1_listener;

namespace veltra {

class WaylandDisplay;
struct WaylandOutput;

// One saver surface on one output of a Wayland compositor: a layer-shell surface anchored to
// every edge, as large as the compositor makes it, drawn in device pixels (the buffer scale is
// the output's scale; where the compositor tells a fractional scale, the buffer is drawn at
// that scale and a viewport shows it at the surface's size). The window surface is copied into one of two
// shared-memory buffers, only where it changed since that buffer was last shown, and a new frame goes out
// only once the compositor asked for one (its frame callback).
class WaylandSaverWindow : public SaverWindow {
 public:
  // `layer` and `exclusiveKeyboard` as the layer-shell protocol names them.
  WaylandSaverWindow(WaylandDisplay& display, WaylandOutput& output, uint32_t layer, bool exclusiveKeyboard);
  ~WaylandSaverWindow() override;
  WaylandSaverWindow(const WaylandSaverWindow&) = delete;
  WaylandSaverWindow& operator=(const WaylandSaverWindow&) = delete;

  // The surface shown. (Input arrives through the display, for every surface at once.)
  void attach(Bitmap& surface, MessageSink&) override { bitmap_ = &surface; }
  // The surface shows once the compositor has sized it. A new size calls onResize; the
  // compositor no longer showing it (its output went away, a locker ended), onGone.
  void show() override {}

  wl_surface* surface() const { return surface_; }
  const WaylandOutput& output() const { return output_; }
  // The compositor has told the surface its size.
  bool ready() const override { return configured_; }
  // The scale the buffer is drawn at: the fractional one the compositor prefers, else the
  // output's integer scale.
  double scale() const override;
  // Sends what changed, when the compositor is ready for a frame.
  void flush();
  // Whether nothing of the surface has been seen for `forUs`: the compositor has not asked for
  // the frame sent that long ago (it asks for none while a fullscreen window covers the
  // surface or the output is off), or the surface is gone.
  bool unseen(int64_t nowUs, int64_t forUs);

  // SaverWindow.
  Size screenSize() override { return size_; }
  Point cursorPos() override;
  void hideCursor() override {}
  void makeSaverWindow(Color) override {}
  void invalidate() override;
  void invalidateRects(const std::vector<Rect>& rects) override;
  void present(const Bitmap& surface) override;
  void destroyWindow() override;
  void beforeBox() override;

 private:
  struct Buffer {
    wl_buffer* buffer = nullptr;
    Pixel* pixels = nullptr;
    size_t bytes = 0;
    Size size;
    bool busy = false;        // the compositor still reads it
    std::vector<Rect> stale;  // where it differs from the window surface
    bool staleAll = true;
  };
  static void configure(void* data, zwlr_layer_surface_v1* layer, uint32_t serial, uint32_t width,
                        uint32_t height);
  static void closed(void* data, zwlr_layer_surface_v1* layer);
  static void frameDone(void* data, wl_callback* callback, uint32_t time);
  static void preferredScale(void* data, wp_fractional_scale_v1* fractional, uint32_t scale);
  // The buffer's size in device pixels for the surface's size and scale; says a new one.
  void applySize();
  static void released(void* data, wl_buffer* buffer);
  void destroyBuffer(Buffer& b);
  Buffer* freeBuffer();
  bool makeBuffer(Buffer& b);
  void send(bool paced);
  void copyInto(Buffer& b, const std::vector<Rect>& rects);

  static const ::zwlr_layer_surface_v1_listener kLayerListener;
  static const wl_callback_listener kFrameListener;
  static const wp_fractional_scale_v1_listener kFractionalListener;
  static const wl_buffer_listener kBufferListener;

  WaylandDisplay& display_;
  WaylandOutput& output_;
  wl_surface* surface_ = nullptr;
  zwlr_layer_surface_v1* layer_ = nullptr;
  wp_viewport* viewport_ = nullptr;
  wp_fractional_scale_v1* fractional_ = nullptr;
  uint32_t scale120_ = 0;  // the fractional scale in 120ths; 0 while none is known
  Size logical_;           // the surface's size as the compositor configured it
  wl_callback* frame_ = nullptr;
  int64_t frameAskedUs_ = -1;  // when a frame not yet asked for was first seen waiting
  Buffer buffers_[2];
  const Bitmap* bitmap_ = nullptr;
  Size size_;
  std::vector<Rect> dirty_;
  bool dirtyAll_ = true;
  bool configured_ = false;
  bool closed_ = false;
  bool gone_ = false;  // the compositor closed the surface
};

}  // namespace veltra
