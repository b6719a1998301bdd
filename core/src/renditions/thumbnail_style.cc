#include "lumenfold/thumbnail_style.h"

#include <cstdint>
#include <cstdio>

#include "lumenfold/name_rules.h"

namespace lumenfold {
namespace {

// Leaves room for the suffix within the 255 bytes a file name may hold.
constexpr std::size_t kLongestKeptName = 240;

double Channel(std::string_view hex) {
  unsigned value = 0;
  std::sscanf(std::string(hex).c_str(), "%2x", &value);
  return value;
}

std::uint64_t Fnv1a(std::string_view bytes) {
  std::uint64_t hash = 0xcbf29ce484222325ULL;
  for (const char byte : bytes) {
    hash ^= static_cast<unsigned char>(byte);
    hash *= 0x100000001b3ULL;
  }
  return hash;
}

}  // namespace

std::string ThumbnailStyle::Recipe() const {
  char text[96];
  // A transparent letterbox does not depend on the page's colour.
  if (!boxed) {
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
  return style;
}

ThumbnailStyle ViewStyleFor(const PageRequest& page) {
  ThumbnailStyle style;
  style.width = kLongestViewSide;
  style.height = kLongestViewSide;
  style.background = {255, 255, 255};
  style.boxed = false;
  style.reads = page.Pictures;
  return style;
}

std::string ThumbnailFolderName(std::string_view page_path) {
  const std::string_view page = BareName(page_path);
  const bool html = Extension(page) == ".html";
  return std::string(WithoutExtension(page)) + (html ? "_thumbs_html" : "_thumbs");
}

std::string ThumbnailFileName(std::string_view picture, const ThumbnailStyle& style) {
  if (!picture.empty() && picture[0] != '.' && picture.size() <= kLongestKeptName)
    return std::string(picture) + std::string(style.Suffix());
  char hashed[32];
  std::snprintf(hashed, sizeof hashed, "~%016llx", static_cast<unsigned long long>(Fnv1a(picture)));
  return hashed + std::string(style.Suffix());
}

}  // namespace lumenfold
