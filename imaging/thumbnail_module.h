// The image library's side of the thumbnails, by libvips. libvips and the
// hundred libraries it loads live in a module of their own, which only the
// decoding workers (lumenfold-decoder) open: lumenfold-cli itself never
// decodes a picture, so a decoder that a picture takes over holds nothing
// but a socket and the picture.
#ifndef LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MODULE_H_
#define LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MODULE_H_

#include <cstdint>
#include <memory>
#include <string>

#include "lumenfold/thumbnail_maker.h"

namespace lumenfold::thumbs {

// What the pictures being decoded at once may take between them, in all
// the workers; a run stays well under 512 MB with libvips' own needs on top.
inline constexpr std::uint64_t kDecodeBudget = 320ull << 20;

// Waits until `bytes` of the budget are the caller's.
using MemoryWait = void (*)(std::uint64_t bytes);

// What the module offers. The module and its callers are built together, so
// C++ types may cross.
struct ThumbnailModule {
  // Starts libvips for this process: one thread per picture (the callers run
  // pictures side by side), no cache of operations, so memory stays that of
  // the pictures in hand, and only the loaders of the pictures a page shows.
  // The maker, or nothing with the reason when it cannot start.
  ThumbnailMaker* (*start)(const char* program, std::string* reason);
  void (*stop)();
  // Where several processes decode side by side: what each picture waits
  // for before it is decoded, besides the process's own share.
  void (*set_memory_gate)(MemoryWait wait);
};

// The module's one entry point, by this name.
inline constexpr char kThumbnailModuleSymbol[] = "lumenfold_thumbnail_module";
inline constexpr char kThumbnailModuleName[] = "lumenfold-thumbnails.so";
// The decoding worker, installed beside the module.
inline constexpr char kDecoderName[] = "lumenfold-decoder";

// Opens the module beside the program (as built) or where it is installed.
// Nothing, with the reason, when it cannot be opened.
const ThumbnailModule* LoadThumbnailModule(std::string* reason);

// The path of the decoding worker: beside the program (as built) or where it
// is installed. "" with the reason when there is none.
std::string FindDecoder(std::string* reason);

// What decoding one picture may take before it is stopped: processor
// seconds, and seconds on the clock.
struct DecodeLimits {
  int cpu_seconds = 30;
  int wall_seconds = 60;
};

// The maker that has every picture decoded in a worker process of its own
// (see sandboxed_maker.h). Nothing, with the reason, when no worker starts.
std::unique_ptr<ThumbnailMaker> StartSandboxedMaker(DecodeLimits limits, std::string* reason);

// The makers, started when first asked for, stopped at the end.
class ThumbnailLibrary {
 public:
  explicit ThumbnailLibrary(DecodeLimits limits = {}) : limits_(limits) {}
  ThumbnailLibrary(const ThumbnailLibrary&) = delete;
  ThumbnailLibrary& operator=(const ThumbnailLibrary&) = delete;

  // The maker, or nothing with the reason.
  ThumbnailMaker* Start(std::string* reason) {
    if (maker_ == nullptr) maker_ = StartSandboxedMaker(limits_, reason);
    return maker_.get();
  }

 private:
  DecodeLimits limits_;
  std::unique_ptr<ThumbnailMaker> maker_;
};

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MODULE_H_
