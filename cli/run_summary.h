// The line that ends a run: what was written and what it holds.
#ifndef LUMENFOLD_CLI_RUN_SUMMARY_H_
#define LUMENFOLD_CLI_RUN_SUMMARY_H_

#include <string>

#include "lumenfold/album_reporter.h"

namespace lumenfold::cli {

// "wrote trip/DSC.htm: 48 pictures, 3 other entries", and with thumbnails
// "; thumbnails: 5 made, 43 kept, 2 removed".
std::string SummaryText(const AlbumSummary& summary);

// The same for the albums of a tree, `folder` its top as typed: "albums
// of photos: 3 made, 9 kept, 1 removed; in all 48 pictures, 0 other
// entries; thumbnails: ...".
std::string TreeSummaryText(const std::string& folder, const TreeSummary& summary);

// "10 photos left out (HEIC, PNG); --photos shows them", or nothing when
// none was.
std::string LeftOutText(const PhotosLeftOut& left_out);

// "no file to process in phone/", and where the pictures the user may have
// meant are: "..., but 2 subfolders hold pictures (e.g. phone/DCIM/100APPLE):
// run lumenfold-cli on each, or --photos --recursive on the folder".
// `folder` as typed.
std::string NothingToProcessText(const std::string& folder, const MissedPictures& missed);

}  // namespace lumenfold::cli

#endif  // LUMENFOLD_CLI_RUN_SUMMARY_H_
