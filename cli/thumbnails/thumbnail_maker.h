// One thumbnail from one picture, by libvips. libvips and the hundred
// libraries it loads live in a module of their own that only --thumbnails
// opens, so every other run starts as fast as ever.
#ifndef LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MAKER_H_
#define LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MAKER_H_

#include <string>

#include "thumbnail_style.h"

namespace lumenfold::thumbs {

// What the module offers. The module and the program are built together, so
// C++ types may cross.
struct ThumbnailMaker {
  // Starts libvips for this process: one thread per picture (the callers run
  // pictures side by side) and no cache of operations, so memory stays that
  // of the pictures in hand. False, with the reason, when it cannot start.
  bool (*start)(const char* program, std::string* reason);
  void (*stop)();
  // Call at the end of every thread that made thumbnails.
  void (*end_thread)();
  // Makes the thumbnail of the picture at `picture_path` and writes it to
  // `thumbnail_path`: decoded at reduced size where the format allows it,
  // turned upright by its EXIF orientation, fitted inside the box in its own
  // proportions and never enlarged, centred, the rest painted in the
  // background colour or left transparent; no metadata. False, with a
  // one-line reason, when the picture cannot be decoded or the file not
  // written; no partial file is then left behind.
  bool (*make)(const std::string& picture_path, const std::string& thumbnail_path,
               const ThumbnailStyle& style, std::string* reason);
};

// The module's one entry point, by this name.
inline constexpr char kThumbnailMakerSymbol[] = "lumenfold_thumbnail_maker";
inline constexpr char kThumbnailModuleName[] = "lumenfold-thumbnails.so";

// Opens the module beside the program (as built) or where it is installed.
// Nothing, with the reason, when it cannot be opened.
const ThumbnailMaker* LoadThumbnailMaker(std::string* reason);

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MAKER_H_
