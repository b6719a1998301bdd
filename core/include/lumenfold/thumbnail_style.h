// What a thumbnail of one layout looks like, and where the thumbnails of a
// page live.
#ifndef LUMENFOLD_THUMBNAIL_STYLE_H_
#define LUMENFOLD_THUMBNAIL_STYLE_H_

#include <array>
#include <string>
#include <string_view>

#include "lumenfold/entry_kind.h"
#include "lumenfold/page_request.h"

namespace lumenfold {

// What a view copy's file name ends in, and nothing else's: a thumbnail's
// picture would have to end in ".view", which no picture does.
inline constexpr std::string_view kViewSuffix = ".view.jpg";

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

  std::string_view Suffix() const {
    if (!boxed) return kViewSuffix;
    return transparent ? ".webp" : ".jpg";
  }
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


// The folder beside the page that holds its thumbnails, named after the
// page so that two pages never share one: "DSC_thumbs" for "DSC.htm", and
// "DSC_thumbs_html" for "DSC.html" (no name of the first form ends so).
std::string ThumbnailFolderName(std::string_view page_path);

// The thumbnail's file name in that folder: the picture's name with the
// suffix added, so that every picture keeps its own and a person can tell
// which is which; a name that could not be a file (too long, or hidden)
// gets one made from its hash instead. Never hidden, never with a '/'.
std::string ThumbnailFileName(std::string_view picture, const ThumbnailStyle& style);

}  // namespace lumenfold

#endif  // LUMENFOLD_THUMBNAIL_STYLE_H_
