// The one table of the picture formats the program knows: how the scan
// finds their files, which pages show them, whether browsers display them,
// which loader of the image library reads them for which pages, and what
// decoding one may take. The scan, the entry kinds, the renditions' plan
// and the image module all read it; no other list of formats exists.
#ifndef LUMENFOLD_PICTURE_FORMATS_H_
#define LUMENFOLD_PICTURE_FORMATS_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <span>
#include <string_view>

namespace lumenfold {

// Which names an album shows as pictures.
enum class PictureSet {
  kJpegGif,  // JPEG and GIF, with the exact extensions albums have always taken.
  kPhotos,   // Also what cameras and phones store today, by any case of the extension.
};

// What decoding one picture may take, in bytes, for a picture of W x H
// pixels of S bytes a decoded pixel.
struct DecodeCost {
  enum class Whole {
    kAlways,          // Decoded whole before it is shrunk.
    kWhenInterlaced,  // Whole when interlaced; else a few lines at a time.
    kWhenMultiscan,   // Whole when progressive; else a few lines at a time.
  };
  Whole whole;
  int bytes_per_pixel;  // Whole: W x H x (this, plus S when `plus_sample`) ...
  bool plus_sample;
  std::uint64_t fixed_bytes;  // ... plus this.
};

struct PictureFormat {
  std::string_view label;                      // As messages name it: "JPEG XL".
  std::span<const std::string_view> patterns;  // What the scan matches, in its order.
  PictureSet shown_on;      // kJpegGif: every album shows it; kPhotos: photo albums only.
  PictureSet read_on;       // The albums for which the loader may read it, whatever the name.
  bool browsers_display;    // False: the page links it through a JPEG view copy.
  std::string_view loader;  // The image library's loader (libvips' nickname).
  DecodeCost cost;
};

namespace formats_detail {
inline constexpr std::string_view kJpeg[] = {"*.jpg", "*.jpeg"};
inline constexpr std::string_view kGif[] = {"*.gif"};
inline constexpr std::string_view kPng[] = {"*.png"};
inline constexpr std::string_view kWebp[] = {"*.webp"};
inline constexpr std::string_view kAvif[] = {"*.avif"};
inline constexpr std::string_view kHeic[] = {"*.heic"};
inline constexpr std::string_view kHeif[] = {"*.heif"};
inline constexpr std::string_view kJxl[] = {"*.jxl"};
inline constexpr std::string_view kTiff[] = {"*.tif", "*.tiff"};

using W = DecodeCost::Whole;
// HEIF (AVIF too), JPEG XL and WebP hold the picture and its decoded copy;
// GIF a frame, the previous frame and the output; a TIFF at worst one
// strip that is the whole picture. Measured with libvips 8.14, libheif 1.15.
inline constexpr DecodeCost kJpegCost{W::kWhenMultiscan, 0, true, 0};
inline constexpr DecodeCost kGifCost{W::kAlways, 6, false, 0};
inline constexpr DecodeCost kPngCost{W::kWhenInterlaced, 1, true, 0};
inline constexpr DecodeCost kWebpCost{W::kAlways, 2, true, 0};
inline constexpr DecodeCost kHeifCost{W::kAlways, 6, true, 0};
inline constexpr DecodeCost kJxlCost{W::kAlways, 10, true, 0};
inline constexpr DecodeCost kTiffCost{W::kAlways, 0, true, 8ull << 20};
}  // namespace formats_detail

// In the order the photo scan lists its patterns and messages list labels.
inline constexpr std::array<PictureFormat, 9> kPictureFormats = {{
    {"JPEG", formats_detail::kJpeg, PictureSet::kJpegGif, PictureSet::kJpegGif, true,
     "jpegload_source", formats_detail::kJpegCost},
    {"GIF", formats_detail::kGif, PictureSet::kJpegGif, PictureSet::kJpegGif, true,
     "gifload_source", formats_detail::kGifCost},
    {"PNG", formats_detail::kPng, PictureSet::kPhotos, PictureSet::kJpegGif, true, "pngload_source",
     formats_detail::kPngCost},
    {"WebP", formats_detail::kWebp, PictureSet::kPhotos, PictureSet::kJpegGif, true,
     "webpload_source", formats_detail::kWebpCost},
    {"AVIF", formats_detail::kAvif, PictureSet::kPhotos, PictureSet::kPhotos, true,
     "heifload_source", formats_detail::kHeifCost},
    {"HEIC", formats_detail::kHeic, PictureSet::kPhotos, PictureSet::kPhotos, false,
     "heifload_source", formats_detail::kHeifCost},
    {"HEIF", formats_detail::kHeif, PictureSet::kPhotos, PictureSet::kPhotos, false,
     "heifload_source", formats_detail::kHeifCost},
    {"JPEG XL", formats_detail::kJxl, PictureSet::kPhotos, PictureSet::kPhotos, false,
     "jxlload_source", formats_detail::kJxlCost},
    {"TIFF", formats_detail::kTiff, PictureSet::kPhotos, PictureSet::kPhotos, false,
     "tiffload_source", formats_detail::kTiffCost},
}};

// The videos a photo album shows, by their containers. Whether browsers
// play one as it is depends on its codecs too: `browsers_may_play` says
// only that its container is one they read.
struct VideoFormat {
  std::string_view label;                      // As messages name it: "QuickTime".
  std::span<const std::string_view> patterns;  // What the photo scan matches, any case.
  bool browsers_may_play;
};

namespace formats_detail {
inline constexpr std::string_view kMp4[] = {"*.mp4", "*.m4v"};
inline constexpr std::string_view kQuickTime[] = {"*.mov"};
inline constexpr std::string_view kWebm[] = {"*.webm"};
inline constexpr std::string_view kMatroska[] = {"*.mkv"};
inline constexpr std::string_view k3gp[] = {"*.3gp"};
}  // namespace formats_detail

inline constexpr std::array<VideoFormat, 5> kVideoFormats = {{
    {"MP4", formats_detail::kMp4, true},
    {"QuickTime", formats_detail::kQuickTime, false},
    {"WebM", formats_detail::kWebm, true},
    {"Matroska", formats_detail::kMatroska, false},
    {"3GP", formats_detail::k3gp, false},
}};

// Whether a format of `of` belongs to an album of `set`: every album has
// the JPEG and GIF ones, photo albums all.
constexpr bool Includes(PictureSet set, PictureSet of) {
  return of == PictureSet::kJpegGif || set == PictureSet::kPhotos;
}

// The patterns of every format an album of `set` shows, in table order.
template <PictureSet set>
constexpr auto PatternsShownOn() {
  constexpr std::size_t count = [] {
    std::size_t n = 0;
    for (const PictureFormat& format : kPictureFormats)
      if (Includes(set, format.shown_on)) n += format.patterns.size();
    return n;
  }();
  std::array<std::string_view, count> patterns{};
  std::size_t at = 0;
  for (const PictureFormat& format : kPictureFormats)
    if (Includes(set, format.shown_on))
      for (const std::string_view pattern : format.patterns) patterns[at++] = pattern;
  return patterns;
}

// The row of the format labelled `label`; the first row for any other.
constexpr const PictureFormat& FormatLabelled(std::string_view label) {
  for (const PictureFormat& format : kPictureFormats)
    if (format.label == label) return format;
  return kPictureFormats[0];
}

}  // namespace lumenfold

#endif  // LUMENFOLD_PICTURE_FORMATS_H_
