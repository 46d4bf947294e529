#include "app/xcb/qt_module.h"

#include <dlfcn.h>

#include <cstdio>

#include "host/descriptors.h"
#include "host/window_services.h"

namespace veltra {

QtModule* QtModule::load(const std::string& programDir, std::string& why) {
  static QtModule module;
  if (module.main_) return &module;
  // Only places that belong with the executable: a folder compiled in (the build tree) may
  // be one anyone can write, and the module's code runs with the user's rights.
  const std::string candidates[] = {
      programDir + kFileName,
      programDir + "../" VELTRA_MODULE_LIBDIR "/veltra-tarnith/" + kFileName,
  };
  why.clear();
  for (const std::string& path : candidates) {
    void* handle = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (!handle) {
      if (why.empty()) why = dlerror();
      continue;
    }
    auto main = reinterpret_cast<int (*)(int, char**)>(dlsym(handle, "veltraQtMain"));
    auto box = reinterpret_cast<void (*)(int, const char*, int)>(dlsym(handle, "veltraQtBox"));
    if (!main || !box) {
      why = path + ": not the program's Qt module";
      dlclose(handle);
      continue;
    }
    module.main_ = main;
    module.box_ = box;
    return &module;
  }
  return nullptr;
}

void ModuleBoxes::show(QtModule::BoxKind kind, const std::string& text) {
  std::string why;
  if (readableWithin(endFd(), 0)) why = "the program is ending";
  if (why.empty())
    if (const QtModule* qt = QtModule::load(programDir_, why)) return qt->box(kind, text, endFd());
  std::fprintf(stderr, "%s: %s\n", kApplicationTitle, text.c_str());
}

}  // namespace veltra
