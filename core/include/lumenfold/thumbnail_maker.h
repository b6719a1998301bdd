// What the thumbnails ask of an image library: one thumbnail's bytes from
// one picture's. The host's is the libvips module of lumenfold-cli.
#ifndef LUMENFOLD_THUMBNAIL_MAKER_H_
#define LUMENFOLD_THUMBNAIL_MAKER_H_

#include <cstdint>
#include <string>

#include "lumenfold/file_system.h"
#include "lumenfold/thumbnail_style.h"

namespace lumenfold {

// Why a picture got no thumbnail bytes.
struct PictureProblem {
  enum class Kind {
    kCannotDecode,   // Not a picture the maker reads, or broken: `detail` says what.
    kTooManyPixels,  // Its header declares more than kMostPixels.
    kTooLarge,       // Decoding it would take more memory than a run may use.
  };
  Kind kind = Kind::kCannotDecode;
  std::string detail;  // The library's one line on it, for kCannotDecode.
  std::uint64_t width = 0;
  std::uint64_t height = 0;
};

// Pictures that declare more pixels than this are refused from their header.
inline constexpr std::uint64_t kMostPixels = 200'000'000;

class ThumbnailMaker {
 public:
  virtual ~ThumbnailMaker() = default;
  // The encoded thumbnail of the picture read from `picture`: decoded at
  // reduced size where the format allows it, turned upright by its EXIF
  // orientation, fitted inside the style's box in its own proportions and
  // never enlarged, centred, the rest painted in the background colour or
  // left transparent; no metadata. Safe to call from several threads at
  // once; memory stays bounded whatever the pictures declare.
  virtual bool Make(InputFile& picture, const ThumbnailStyle& style, std::string* bytes,
                    PictureProblem* problem) = 0;
  // Call at the end of every thread that made thumbnails.
  virtual void EndThread() = 0;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_THUMBNAIL_MAKER_H_
