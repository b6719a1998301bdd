// An album of every folder of a tree: each folder under the top one that
// holds pictures, or whose subfolders do, gets its own photo album, written
// into it under the page's name, showing its subfolders' albums first and
// the way up to the top. A rerun remakes only what changed, and removes the
// page and renditions of a folder that shows nothing any more.
#ifndef LUMENFOLD_ALBUM_TREE_H_
#define LUMENFOLD_ALBUM_TREE_H_

#include "lumenfold/album_reporter.h"
#include "lumenfold/album_run.h"
#include "lumenfold/file_system.h"

namespace lumenfold {

// How many levels of folders below the top one a tree's albums take in.
inline constexpr int kTreeDepthLimit = 32;

// Makes the albums of the tree `request.folder` is the top of, each as
// BuildAlbum would with the same request, the page's bare name and the
// same options in every folder. Folders are never reached through a link,
// nor hidden ones, nor the program's folders of renditions. A folder that
// cannot be read is told of and left out; the others are made.
// REQUIRES: a photo album, with a scan, whose page is in `request.folder`.
AlbumOutcome BuildAlbumTree(AlbumRequest request, FileSystem& fs, AlbumReporter& reporter);

}  // namespace lumenfold

#endif  // LUMENFOLD_ALBUM_TREE_H_
