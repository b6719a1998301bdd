// One thumbnail from one picture, by libvips.
#ifndef LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MAKER_H_
#define LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MAKER_H_

#include <string>

#include "thumbnail_spec.h"

namespace lumenfold::thumbs {

// Starts libvips for this process: one thread per picture (the callers run
// pictures side by side) and no cache of operations, so memory stays that of
// the pictures in hand. False, with the reason, when it cannot start.
bool StartImageLibrary(const char* program, std::string* reason);
void StopImageLibrary();

// Call at the end of every thread that made thumbnails.
void EndImageThread();

// Makes the thumbnail of the picture at `picture_path` and writes it to
// `thumbnail_path`: decoded at reduced size where the format allows it,
// turned upright by its EXIF orientation, fitted inside the box in its own
// proportions and never enlarged, centred, the rest painted in the
// background colour or left transparent; no metadata. False, with a one-line
// reason, when the picture cannot be decoded or the file not written; no
// partial file is then left behind.
bool MakeThumbnail(const std::string& picture_path, const std::string& thumbnail_path,
                   const ThumbnailSpec& spec, std::string* reason);

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_CLI_THUMBNAILS_THUMBNAIL_MAKER_H_
