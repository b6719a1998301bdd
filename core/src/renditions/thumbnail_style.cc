#include "lumenfold/thumbnail_style.h"

#include <cstdint>
#include <cstdio>

#include "lumenfold/thumbnail_maker.h"

namespace lumenfold {
namespace {

double Channel(std::string_view hex) {
  unsigned value = 0;
  std::sscanf(std::string(hex).c_str(), "%2x", &value);
  return value;
}

}  // namespace

std::string ThumbnailStyle::Recipe() const {
  char text[96];
  // A transparent letterbox does not depend on the page's colour.
  if (suffix == kWebCopySuffix) {
    std::snprintf(text, sizeof text, "v1 web %d mp4", width);
  } else if (!boxed && quality > 0) {
    std::snprintf(text, sizeof text, "v1 view %dx%d jpeg q%d", width, height, quality);
  } else if (!boxed) {
    std::snprintf(text, sizeof text, "v1 view %dx%d jpeg", width, height);
  } else if (transparent) {
    std::snprintf(text, sizeof text, "v1 %dx%d webp", width, height);
  } else {
    std::snprintf(text, sizeof text, "v1 %dx%d jpeg %.0f,%.0f,%.0f", width, height, background[0],
                  background[1], background[2]);
  }
  return text;
}

ThumbnailStyle StyleFor(const PageRequest& page) {
  // Twice the box the page draws the picture in, for sharp screens.
  const ThumbnailBox box = ThumbnailBoxFor(ColumnsFor(page.SizeIndex));
  ThumbnailStyle style;
  style.width = 2 * box.width;
  style.height = 2 * box.height;
  const std::string_view colour = PageColour(page.ColourIndex);  // "#RRGGBB"
  style.background = {Channel(colour.substr(1, 2)), Channel(colour.substr(3, 2)),
                      Channel(colour.substr(5, 2))};
  style.transparent = !page.Wallpaper.empty();
  style.reads = page.Pictures;
  style.suffix = style.transparent ? kWebpThumbnailSuffix : kJpegThumbnailSuffix;
  return style;
}

ThumbnailStyle SmallStyleFor(const PageRequest& page) {
  ThumbnailStyle style = StyleFor(page);
  style.width /= 2;
  style.height /= 2;
  style.suffix = style.transparent ? kSmallWebpThumbnailSuffix : kSmallJpegThumbnailSuffix;
  return style;
}

namespace {

// A JPEG of the whole picture, no longer than `side`, on white.
ThumbnailStyle CopyStyle(const PageRequest& page, int side, std::string_view suffix) {
  ThumbnailStyle style;
  style.width = side;
  style.height = side;
  style.background = {255, 255, 255};
  style.boxed = false;
  style.reads = page.Pictures;
  style.suffix = suffix;
  return style;
}

}  // namespace

ThumbnailStyle ViewStyleFor(const PageRequest& page) {
  return CopyStyle(page, kLongestViewSide, kViewCopySuffix);
}

// What a phone fetches for each picture it turns to: a little smaller a
// file than the copy of the whole picture, which is for keeping.
constexpr int kScreenQuality = 80;

ThumbnailStyle ScreenStyleFor(const PageRequest& page) {
  ThumbnailStyle style = CopyStyle(page, kScreenSide, kScreenSuffix);
  style.quality = kScreenQuality;
  return style;
}

ThumbnailStyle LargeScreenStyleFor(const PageRequest& page) {
  ThumbnailStyle style = CopyStyle(page, kLargeScreenSide, kLargeScreenSuffix);
  style.quality = kScreenQuality;
  return style;
}

ThumbnailStyle WebCopyStyleFor(const PageRequest& page) {
  return CopyStyle(page, kWebCopyLongSide, kWebCopySuffix);
}

}  // namespace lumenfold
