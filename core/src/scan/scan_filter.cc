#include "lumenfold/scan_filter.h"

#include <array>
#include <string>

#include "lumenfold/picture_formats.h"

namespace lumenfold {
namespace {

constexpr int kScanFilterCount = 4;

// The pictures' patterns come from the format table, so that the scan
// lists exactly what the page then shows as pictures.
constexpr auto kJpegGif = PatternsShownOn<PictureSet::kJpegGif>();
constexpr auto kPhotoPictures = PatternsShownOn<PictureSet::kPhotos>();

// The photo album's pictures, then its videos, in the tables' order.
constexpr auto kPhotos = [] {
  constexpr std::size_t videos = [] {
    std::size_t n = 0;
    for (const VideoFormat& format : kVideoFormats) n += format.patterns.size();
    return n;
  }();
  std::array<std::string_view, kPhotoPictures.size() + videos> patterns{};
  std::size_t at = 0;
  for (const std::string_view pattern : kPhotoPictures) patterns[at++] = pattern;
  for (const VideoFormat& format : kVideoFormats)
    for (const std::string_view pattern : format.patterns) patterns[at++] = pattern;
  return patterns;
}();
constexpr std::array<std::string_view, 1> kAll = {"*.*"};

constexpr std::array<ScanFilterRow, kScanFilterCount> kRows = {{
    {"*.jpg *.jpeg *.gif", kJpegGif},
    {"*.jpg *.jpeg", FormatLabelled("JPEG").patterns},
    {"*.gif", FormatLabelled("GIF").patterns},
    {"*.*", kAll},
}};

}  // namespace

// Labelled as the others are: its patterns, one blank between two.
const ScanFilterRow& PhotoScanFilter() {
  static const std::string label = [] {
    std::string text;
    for (const std::string_view pattern : kPhotos)
      text += (text.empty() ? "" : " ") + std::string(pattern);
    return text;
  }();
  static const ScanFilterRow row = {label, kPhotos};
  return row;
}

const ScanFilterRow& ScanFilterFor(int filter_index) {
  if (filter_index < 1 || filter_index > kScanFilterCount) return kRows[0];
  return kRows[static_cast<std::size_t>(filter_index - 1)];
}

}  // namespace lumenfold
