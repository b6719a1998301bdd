// What the page shows for one name of the folder.
#ifndef LUMENFOLD_ENTRY_KIND_H_
#define LUMENFOLD_ENTRY_KIND_H_

#include <string_view>

#include "lumenfold/picture_formats.h"

namespace lumenfold {

enum class EntryKind {
  SkippedEntry,     // The page file itself, or a backup: not on the page.
  ImageEntry,       // A JPEG or GIF (or a photo, where asked): shown.
  LinkedPageEntry,  // Another HTML page: linked.
  DownloadEntry,    // Anything else: offered as a download.
  VideoEntry,       // A video of kVideoFormats, in a photo album only: shown by its poster.
};

// Decides by exact, case-sensitive byte comparison: the name equal to
// `output_name` and ".bak"/".BAK" are skipped; ".jpg", ".JPG", ".jpeg",
// ".JPEG", ".gif", ".GIF" are pictures; ".htm", ".HTM", ".html", ".HTML" are
// pages; every other name (".Jpg" and ".png" included) is a download.
EntryKind ClassifyEntry(std::string_view name, std::string_view output_name);

// With PictureSet::kPhotos, also every name the photo scan lists (the
// patterns of every format, in any case of their letters) is a picture, or
// a video where it is one of kVideoFormats.
EntryKind ClassifyEntry(std::string_view name, std::string_view output_name, PictureSet pictures);

// The video format whose patterns take `name` (in any case); nothing for
// any other name.
const VideoFormat* VideoFormatOf(std::string_view name);

// Whether browsers display the picture `name` as it is (by its format's
// patterns); one they do not is linked through a JPEG copy.
bool BrowsersDisplay(std::string_view name);

}  // namespace lumenfold

#endif  // LUMENFOLD_ENTRY_KIND_H_
