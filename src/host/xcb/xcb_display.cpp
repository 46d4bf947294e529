/*
 * Opens a connection to the X server, accepts it only when the root visual takes the raster's
 * words unchanged, and asks once for request size, desktop scale and shared-memory support. Events
 * reach the queue through take(), which offers each to the consumer first; pollEvent then hands
 * them out in order, and its caller frees them. Queries for replies block until the server
 * answers, so they cost a round trip each.
 */
#include "host/xcb/xcb_display.h"

#include <sys/ipc.h>
#include <sys/shm.h>
#include <xcb/randr.h>
#include <xcb/shm.h>

#include <cstdlib>
#include <cstring>
#include <string>

#include "host/desktop_scale.h"

namespace veltra {

namespace {

// Owns a reply, which xcb allocates with malloc and leaves to its caller. A failed request gives
// null, so test before using it. Keep one per reply: a copy would free the same pointer twice.
template <typename T>
struct Reply {
  T* p;
  explicit Reply(T* reply) : p(reply) {}
  ~Reply() { std::free(p); }
  T* operator->() const { return p; }
  explicit operator bool() const { return p != nullptr; }
};

// The raster's pixels are 0xFFRRGGBB words in the machine's order: the screen must take them
// as a 24-bit true-colour ZPixmap of 32 bits a pixel, least significant byte first.
bool takesOurPixels(xcb_connection_t* c, const xcb_screen_t& screen) {
  const xcb_setup_t* setup = xcb_get_setup(c);
  if (screen.root_depth != 24 || setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return false;
  bool format = false;
  for (auto it = xcb_setup_pixmap_formats_iterator(setup); it.rem; xcb_format_next(&it))
    if (it.data->depth == 24) format = it.data->bits_per_pixel == 32;
  if (!format) return false;
  // The masks must match as well as the depth: 0xFF102030 shows red 0x10 only where red sits in
  // bits 16 to 23.
  for (auto d = xcb_screen_allowed_depths_iterator(&screen); d.rem; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v))
      if (v.data->visual_id == screen.root_visual)
        return v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR && v.data->red_mask == 0xFF0000 &&
               v.data->green_mask == 0xFF00 && v.data->blue_mask == 0xFF;
  return false;
}

// The server can attach our segments only when it runs on this machine: try one.
bool shmWorks(xcb_connection_t* c) {
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c, &xcb_shm_id);
  if (!ext || !ext->present) return false;
  Reply version(xcb_shm_query_version_reply(c, xcb_shm_query_version(c), nullptr));
  if (!version) return false;
  const int id = shmget(IPC_PRIVATE, 4096, IPC_CREAT | 0600);
  if (id < 0) return false;
  const xcb_shm_seg_t seg = xcb_generate_id(c);
  // The checked attach waits for the server's verdict; a server on another machine cannot find the
  // id and answers with an error.
  xcb_generic_error_t* error = xcb_request_check(c, xcb_shm_attach_checked(c, seg, id, 0));
  // Only after the verdict, since the server must find the segment first, and before the error
  // test, so that both outcomes remove it. The memory goes with the last detach.
  shmctl(id, IPC_RMID, nullptr);
  if (error) {
    std::free(error);
    return false;
  }
  xcb_shm_detach(c, seg);
  return true;
}

// The resource database xrdb keeps on the root window, read up to a bound (a damaged or
// hostile property may be huge; what lies beyond is not read).
std::string resourceDatabase(xcb_connection_t* c, xcb_window_t root) {
  constexpr uint32_t kMaxWords = 1 << 18;  // 1 MiB
  const Reply<xcb_get_property_reply_t> reply{xcb_get_property_reply(
      c, xcb_get_property(c, 0, root, XCB_ATOM_RESOURCE_MANAGER, XCB_ATOM_STRING, 0, kMaxWords), nullptr)};
  // A property that is not set comes back with format 0 and gives an empty string.
  if (!reply || reply->format != 8) return {};
  return std::string(static_cast<const char*>(xcb_get_property_value(reply.p)),
                     static_cast<size_t>(xcb_get_property_value_length(reply.p)));
}

}  // namespace

std::unique_ptr<XcbDisplay> XcbDisplay::open(const char* name) {
  int screenNumber = 0;
  xcb_connection_t* c = xcb_connect(name, &screenNumber);
  // A failed xcb_connect still returns an object that has to be disconnected.
  if (!c || xcb_connection_has_error(c)) {
    if (c) xcb_disconnect(c);
    return nullptr;
  }
  // The display name picks the screen: ":0.1" gives 1, so the iterator steps once.
  xcb_screen_iterator_t it = xcb_setup_roots_iterator(xcb_get_setup(c));
  for (int i = 0; i < screenNumber && it.rem; ++i) xcb_screen_next(&it);
  if (!it.rem || !takesOurPixels(c, *it.data)) {
    xcb_disconnect(c);
    return nullptr;
  }
  return std::unique_ptr<XcbDisplay>(new XcbDisplay(c, it.data));
}

XcbDisplay::XcbDisplay(xcb_connection_t* c, xcb_screen_t* screen) : c_(c), screen_(screen) {
  // The server's limit counts 4-byte units: 65535 of them make 262140 bytes.
  maxRequestBytes_ = size_t{xcb_get_maximum_request_length(c)} * 4;
  desktopScale_ = xftDpiScale(resourceDatabase(c, screen->root));
  // Without working shared memory the event base stays -1, which is what sharedMemory() and
  // answersPut() test.
  if (shmWorks(c)) {
    const xcb_query_extension_reply_t* shm = xcb_get_extension_data(c, &xcb_shm_id);
    shmEventBase_ = shm->first_event;
    shmOpcode_ = shm->major_opcode;
  }
}

XcbDisplay::~XcbDisplay() {
  for (xcb_generic_event_t* e : queue_) std::free(e);
  xcb_disconnect(c_);
}

std::optional<PixelLayout> XcbDisplay::pixelLayout(xcb_visualid_t visual) const {
  const xcb_setup_t* setup = xcb_get_setup(c_);
  if (setup->image_byte_order != XCB_IMAGE_ORDER_LSB_FIRST) return std::nullopt;
  for (auto d = xcb_screen_allowed_depths_iterator(screen_); d.rem; xcb_depth_next(&d))
    for (auto v = xcb_depth_visuals_iterator(d.data); v.rem; xcb_visualtype_next(&v)) {
      if (v.data->visual_id != visual) continue;
      int bitsPerPixel = 0;
      // The bits per pixel belong to the visual's depth, not to the visual; they stay 0 when no
      // format lists that depth.
      for (auto f = xcb_setup_pixmap_formats_iterator(setup); f.rem; xcb_format_next(&f))
        if (f.data->depth == d.data->depth) bitsPerPixel = f.data->bits_per_pixel;
      return pixelLayoutOf(d.data->depth, bitsPerPixel, v.data->_class == XCB_VISUAL_CLASS_TRUE_COLOR,
                           v.data->red_mask, v.data->green_mask, v.data->blue_mask);
    }
  return std::nullopt;
}

bool XcbDisplay::answersPut(const xcb_generic_event_t& event) const {
  if (shmEventBase_ < 0) return false;
  // Type 0 marks an error. Both opcodes are compared so that another request's error is not taken
  // for a put's answer.
  if (event.response_type == 0) {
    const auto& error = reinterpret_cast<const xcb_generic_error_t&>(event);
    return error.major_code == shmOpcode_ && error.minor_code == XCB_SHM_PUT_IMAGE;
  }
  // The top bit only tells that a client sent the event, so it is masked off.
  return (event.response_type & 0x7F) == shmEventBase_ + XCB_SHM_COMPLETION;
}

std::vector<Rect> XcbDisplay::monitors() {
  std::vector<Rect> result;
  const xcb_query_extension_reply_t* ext = xcb_get_extension_data(c_, &xcb_randr_id);
  if (ext && ext->present) {
    Reply reply(xcb_randr_get_monitors_reply(c_, xcb_randr_get_monitors(c_, root(), 1), nullptr));
    if (reply) {
      for (auto it = xcb_randr_get_monitors_monitors_iterator(reply.p); it.rem;
           xcb_randr_monitor_info_next(&it)) {
        const Rect r{it.data->x, it.data->y, it.data->width, it.data->height};
        if (r.width <= 0 || r.height <= 0) continue;
        // Monitors A, B (primary), C come out as B, A, C.
        if (it.data->primary)
          result.insert(result.begin(), r);
        else
          result.push_back(r);
      }
    }
  }
  if (result.empty()) result.push_back({0, 0, screen_->width_in_pixels, screen_->height_in_pixels});
  return result;
}

// Made on the first call and shared by later ones; the id stays valid until the connection closes.
xcb_cursor_t XcbDisplay::blankCursor() {
  if (blank_ != XCB_NONE) return blank_;
  const xcb_pixmap_t pixmap = xcb_generate_id(c_);
  xcb_create_pixmap(c_, 1, pixmap, root(), 1, 1);
  blank_ = xcb_generate_id(c_);
  xcb_create_cursor(c_, blank_, pixmap, pixmap, 0, 0, 0, 0, 0, 0, 0, 0);
  xcb_free_pixmap(c_, pixmap);
  return blank_;
}

xcb_atom_t XcbDisplay::atom(const char* name) {
  // The 0 has the server create an atom it does not know yet, so XCB_NONE means the request
  // failed.
  Reply reply(xcb_intern_atom_reply(c_, xcb_intern_atom(c_, 0, std::strlen(name), name), nullptr));
  return reply ? reply->atom : XCB_NONE;
}

void XcbDisplay::readSocket() {
  // One read can bring in several events but returns only the first; takeBuffered collects the
  // rest.
  if (xcb_generic_event_t* e = xcb_poll_for_event(c_)) take(e);
  takeBuffered();
}

xcb_generic_event_t* XcbDisplay::pollEvent() {
  if (queue_.empty() && !takeBuffered()) return nullptr;
  xcb_generic_event_t* e = queue_.front();
  queue_.pop_front();
  return e;
}

}  // namespace veltra
