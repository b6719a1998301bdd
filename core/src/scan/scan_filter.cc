#include "lumenfold/scan_filter.h"

#include <array>

namespace lumenfold {
namespace {

constexpr int kScanFilterCount = 4;

constexpr std::array<std::string_view, 3> kJpegGif = {"*.jpg", "*.jpeg", "*.gif"};
constexpr std::array<std::string_view, 2> kJpeg = {"*.jpg", "*.jpeg"};
constexpr std::array<std::string_view, 1> kGif = {"*.gif"};
constexpr std::array<std::string_view, 1> kAll = {"*.*"};
constexpr std::array<std::string_view, 11> kPhotos = {
    "*.jpg", "*.jpeg", "*.gif", "*.png",  "*.webp", "*.avif",
    "*.heic", "*.heif", "*.jxl", "*.tif", "*.tiff"};

constexpr std::array<ScanFilterRow, kScanFilterCount> kRows = {{
    {"*.jpg *.jpeg *.gif", kJpegGif},
    {"*.jpg *.jpeg", kJpeg},
    {"*.gif", kGif},
    {"*.*", kAll},
}};

constexpr ScanFilterRow kPhotoRow = {
    "*.jpg *.jpeg *.gif *.png *.webp *.avif *.heic *.heif *.jxl *.tif *.tiff", kPhotos};

}  // namespace

const ScanFilterRow& PhotoScanFilter() { return kPhotoRow; }

const ScanFilterRow& ScanFilterFor(int filter_index) {
  if (filter_index < 1 || filter_index > kScanFilterCount) return kRows[0];
  return kRows[static_cast<std::size_t>(filter_index - 1)];
}

}  // namespace lumenfold
