// libmpv, loaded when the first player core is made instead of when the program starts.
// Linked in, the library and the ~190 libraries it pulls in cost every start about 150 ms of
// CPU on this kind of machine: the dialog's and a silent saver's starts too. These
// definitions stand in for the client functions the player uses and forward to the library
// once it is loaded; without it, a core cannot be made and every track is passed over.
#include <dlfcn.h>
#include <mpv/client.h>

#include <cstdio>
#include <string>

namespace {

void ignoreAlsaError(const char*, int, const char*, int, const char*, ...) {}

// ALSA's library prints its errors to stderr itself: ten lines for every track on a machine
// without a sound card, before the null output takes over. The player says that in one line.
void quietAlsa(void* mpv) {
  using Handler = void (*)(const char*, int, const char*, int, const char*, ...);
  if (auto set = reinterpret_cast<int (*)(Handler)>(dlsym(mpv, "snd_lib_error_set_handler")))
    set(&ignoreAlsaError);
}

void* library() {
  static void* const handle = [] {
    // The library of the client API major version the program was built against.
    const std::string name = "libmpv.so." + std::to_string(MPV_CLIENT_API_VERSION >> 16);
    void* lib = dlopen(name.c_str(), RTLD_NOW | RTLD_LOCAL);
    // Once: without it every track is passed over, which would otherwise go unexplained.
    if (!lib) std::fprintf(stderr, "Veltra Tarnith: music needs libmpv2 (%s)\n", dlerror());
    if (lib) quietAlsa(lib);
    return lib;
  }();
  return handle;
}

template <typename Function>
Function resolve(const char* name) {
  void* lib = library();
  return lib ? reinterpret_cast<Function>(dlsym(lib, name)) : nullptr;
}

mpv_event noEvent{};

}  // namespace

// Each stand-in resolves its function once; `failed` is what it gives without the library.
#define VELTRA_FORWARD(result, name, params, args, failed)    \
  result name params {                                        \
    static const auto real = resolve<decltype(&name)>(#name); \
    if (!real) return failed;                                 \
    return real args;                                         \
  }

extern "C" {
VELTRA_FORWARD(mpv_handle*, mpv_create, (void), (), nullptr)
VELTRA_FORWARD(const char*, mpv_error_string, (int error), (error), "libmpv cannot be loaded")
VELTRA_FORWARD(int, mpv_initialize, (mpv_handle * ctx), (ctx), MPV_ERROR_GENERIC)
VELTRA_FORWARD(void, mpv_terminate_destroy, (mpv_handle * ctx), (ctx), void())
VELTRA_FORWARD(void, mpv_free_node_contents, (mpv_node * node), (node), void())
VELTRA_FORWARD(int, mpv_set_option_string, (mpv_handle * ctx, const char* name, const char* data),
               (ctx, name, data), MPV_ERROR_GENERIC)
VELTRA_FORWARD(int, mpv_command, (mpv_handle * ctx, const char** args), (ctx, args), MPV_ERROR_GENERIC)
VELTRA_FORWARD(int, mpv_command_ret, (mpv_handle * ctx, const char** args, mpv_node* result),
               (ctx, args, result), MPV_ERROR_GENERIC)
VELTRA_FORWARD(int, mpv_set_property, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
               (ctx, name, format, data), MPV_ERROR_GENERIC)
VELTRA_FORWARD(int, mpv_get_property, (mpv_handle * ctx, const char* name, mpv_format format, void* data),
               (ctx, name, format, data), MPV_ERROR_GENERIC)
VELTRA_FORWARD(int, mpv_observe_property,
               (mpv_handle * mpv, uint64_t reply_userdata, const char* name, mpv_format format),
               (mpv, reply_userdata, name, format), MPV_ERROR_GENERIC)
VELTRA_FORWARD(int, mpv_request_event, (mpv_handle * ctx, mpv_event_id event, int enable),
               (ctx, event, enable), MPV_ERROR_GENERIC)
VELTRA_FORWARD(mpv_event*, mpv_wait_event, (mpv_handle * ctx, double timeout), (ctx, timeout), &noEvent)
VELTRA_FORWARD(void, mpv_set_wakeup_callback, (mpv_handle * ctx, void (*cb)(void* d), void* d), (ctx, cb, d),
               void())
}
