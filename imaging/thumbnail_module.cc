#include "thumbnail_module.h"

#include <dlfcn.h>
#include <unistd.h>

#include <climits>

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

// dlerror() tells the last failure of any dl call, and forgets it once
// asked: only a failure just seen is taken from it.
std::string LastDlError() {
  const char* error = dlerror();
  return error != nullptr ? error : "unknown failure of the dynamic loader";
}

}  // namespace

const ThumbnailModule* LoadThumbnailModule(std::string* reason) {
  const std::string here = ProgramFolder();
  // Beside the program in the build tree; else where the package puts it,
  // relative to the program so that any install prefix works.
  void* module = nullptr;
  for (const std::string& path :
       {here + kThumbnailModuleName,
        here + LUMENFOLD_THUMBNAIL_MODULE_FROM_BIN "/" + kThumbnailModuleName}) {
    module = dlopen(path.c_str(), RTLD_NOW | RTLD_LOCAL);
    if (module != nullptr) break;
    *reason = LastDlError();
  }
  if (module == nullptr) return nullptr;
  // The module stays loaded to the end: libvips and GLib cannot be unloaded.
  (void)dlerror();
  const auto entry =
      reinterpret_cast<const ThumbnailModule* (*)()>(dlsym(module, kThumbnailModuleSymbol));
  if (entry == nullptr) {
    *reason = LastDlError();
    return nullptr;
  }
  reason->clear();  // A first place tried and missed is no failure.
  return entry();
}

std::string FindDecoder(std::string* reason) {
  const std::string here = ProgramFolder();
  for (const std::string& path :
       {here + kDecoderName, here + LUMENFOLD_THUMBNAIL_MODULE_FROM_BIN "/" + kDecoderName}) {
    if (::access(path.c_str(), X_OK) == 0) return path;
  }
  *reason = std::string(kDecoderName) + " is not installed beside " + here;
  return {};
}

}  // namespace lumenfold::thumbs
