// What the renditions of one page look like.
#ifndef LUMENFOLD_THUMBNAIL_STYLE_H_
#define LUMENFOLD_THUMBNAIL_STYLE_H_

#include <array>
#include <string>
#include <string_view>

#include "lumenfold/entry_kind.h"
#include "lumenfold/file_names.h"
#include "lumenfold/page_request.h"

namespace lumenfold {

struct ThumbnailStyle {
  int width = 0;  // Twice the page's box, so that dense screens show it sharp.
  int height = 0;
  std::array<double, 3> background{};  // Red, green, blue of the letterbox.
  bool transparent = false;            // Letterbox left clear (WebP) rather than painted (JPEG).
  // False for a view copy: the picture in its own proportions, only shrunk
  // to fit the box, any transparency painted in the background colour.
  bool boxed = true;
  // The formats the maker may decode: a file that holds another gets
  // nothing, whatever its name. Shapes no pixel, so no part of the recipe.
  PictureSet reads = PictureSet::kJpegGif;
  // A copy's JPEG quality, with its Huffman tables fitted to it, where the
  // bytes a phone fetches matter more than the time; 0: the maker's own.
  int quality = 0;
  // What the file's name ends in (see file_names.h).
  std::string_view suffix = kJpegThumbnailSuffix;

  std::string_view Suffix() const { return suffix; }
  // Everything that shapes the file's pixels; a thumbnail made under another
  // recipe is made again.
  std::string Recipe() const;
};

// The thumbnail of the page's layout: twice its box; painted in the page's
// colour, or transparent when a wallpaper shows through the page.
ThumbnailStyle StyleFor(const PageRequest& page);

// The longest side of a view copy: a whole screen, even a dense one, with
// memory and time bounded whatever the camera.
inline constexpr int kLongestViewSide = 4096;

// The view copy of a picture browsers do not display (see BrowsersDisplay):
// a JPEG of it, upright, at its own size up to kLongestViewSide, in sRGB,
// on white where it is transparent, without metadata.
ThumbnailStyle ViewStyleFor(const PageRequest& page);

// The photo album's thumbnail at the box's own size, beside the one of
// twice its size, so that a screen fetches what its density needs.
ThumbnailStyle SmallStyleFor(const PageRequest& page);

// The long sides of the pictures a view page shows: a phone's screen, and a
// large one. A picture no longer than a side needs no copy of that size.
inline constexpr int kScreenSide = 1280;
inline constexpr int kLargeScreenSide = 2560;

// The copies a view page shows the picture from, made as view copies are
// but no longer than kScreenSide or kLargeScreenSide.
ThumbnailStyle ScreenStyleFor(const PageRequest& page);
ThumbnailStyle LargeScreenStyleFor(const PageRequest& page);

// A video's web copy: an MP4 browsers play, no longer than the maker's
// kWebCopyLongSide. Told by its suffix (kWebCopySuffix); only its size and
// that suffix shape it.
ThumbnailStyle WebCopyStyleFor(const PageRequest& page);

}  // namespace lumenfold

#endif  // LUMENFOLD_THUMBNAIL_STYLE_H_
