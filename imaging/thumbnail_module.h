// The image library's side of the thumbnails, by libvips. libvips and the
// hundred libraries it loads live in a module of their own that only
// --thumbnails opens, so every other run starts as fast as ever.
#ifndef LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MODULE_H_
#define LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MODULE_H_

#include <string>

#include "lumenfold/thumbnail_maker.h"

namespace lumenfold::thumbs {

// What the module offers. The module and the program are built together, so
// C++ types may cross.
struct ThumbnailModule {
  // Starts libvips for this process: one thread per picture (the callers run
  // pictures side by side), no cache of operations, so memory stays that of
  // the pictures in hand, and only the loaders of the pictures a page shows.
  // The maker, or nothing with the reason when it cannot start.
  ThumbnailMaker* (*start)(const char* program, std::string* reason);
  void (*stop)();
};

// The module's one entry point, by this name.
inline constexpr char kThumbnailModuleSymbol[] = "lumenfold_thumbnail_module";
inline constexpr char kThumbnailModuleName[] = "lumenfold-thumbnails.so";

// Opens the module beside the program (as built) or where it is installed.
// Nothing, with the reason, when it cannot be opened.
const ThumbnailModule* LoadThumbnailModule(std::string* reason);

// The module, opened and started when first asked for, stopped at the end.
class ThumbnailLibrary {
 public:
  ThumbnailLibrary() = default;
  ThumbnailLibrary(const ThumbnailLibrary&) = delete;
  ThumbnailLibrary& operator=(const ThumbnailLibrary&) = delete;
  ~ThumbnailLibrary() {
    if (maker_ != nullptr) module_->stop();
  }

  // The maker, or nothing with the reason.
  ThumbnailMaker* Start(std::string* reason) {
    if (maker_ == nullptr && (module_ = LoadThumbnailModule(reason)) != nullptr)
      maker_ = module_->start("lumenfold-cli", reason);
    return maker_;
  }

 private:
  const ThumbnailModule* module_ = nullptr;
  ThumbnailMaker* maker_ = nullptr;
};

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MODULE_H_
