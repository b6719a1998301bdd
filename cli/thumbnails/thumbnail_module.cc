#include <dlfcn.h>
#include <unistd.h>

#include <climits>

#include "thumbnail_maker.h"

namespace lumenfold::thumbs {
namespace {

// The folder of the running program, with its trailing '/'.
std::string ProgramFolder() {
  char path[PATH_MAX];
  const ssize_t size = readlink("/proc/self/exe", path, sizeof path - 1);
  if (size <= 0) return {};
  const std::string program(path, static_cast<std::size_t>(size));
  return program.substr(0, program.rfind('/') + 1);
}

}  // namespace

const ThumbnailMaker* LoadThumbnailMaker(std::string* reason) {
  const std::string here = ProgramFolder();
  // Beside the program in the build tree; else where the package puts it,
  // relative to the program so that any install prefix works.
  void* module = nullptr;
  for (const std::string& path :
       {here + kThumbnailModuleName,
        here + LUMENFOLD_THUMBNAIL_MODULE_FROM_BIN "/" + kThumbnailModuleName}) {
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) break;
    *reason = dlerror();
  }
  if (module == nullptr) return nullptr;
  // The module stays loaded to the end: libvips and GLib cannot be unloaded.
  const auto entry =
      reinterpret_cast<const ThumbnailMaker* (*)()>(dlsym(module, kThumbnailMakerSymbol));
  if (entry == nullptr) {
    *reason = dlerror();
    return nullptr;
  }
  return entry();
}

}  // namespace lumenfold::thumbs
