// One album run, as every front end makes it: the folder scanned (or a list
// taken as it is), the renditions planned and made, the page written after
// the overwrite question, what went stale removed, and what was written
// counted. The front end says what it wants, answers the question and words
// what the reporter is told.
#ifndef LUMENFOLD_ALBUM_RUN_H_
#define LUMENFOLD_ALBUM_RUN_H_

#include <chrono>
#include <string>

#include "lumenfold/album_reporter.h"
#include "lumenfold/file_system.h"
#include "lumenfold/page_request.h"
#include "lumenfold/scan_filter.h"
#include "lumenfold/status.h"
#include "lumenfold/thumbnail_room.h"

namespace lumenfold {

struct AlbumRequest {
  // The pictures' folder. REQUIRES: "" (the current one) or ending in '/'.
  std::string folder;
  std::string page_path;  // The page file, its extension already decided.
  // What the page shows and how. The run gives it the scan's list when it
  // scans, and the page's bare name as OutputName unless it has one.
  PageRequest page;
  // Scans `folder` with this row first; without one, the page's list is
  // the album, as a front end that scanned earlier made it.
  const ScanFilterRow* scan = nullptr;
  // What the reporter's Missed tells, with a scan: the files it leaves out
  // that the photo scan lists, and, when it lists nothing, the subfolders
  // that hold pictures. Each costs nothing unless asked for.
  bool count_photos_left_out = false;
  bool look_in_subfolders = false;
  bool renditions = false;  // Thumbnails (and view copies) for the page's pictures.
  bool ask = true;          // Ask before replacing a page; false replaces it outright.
  // SIGINT, SIGTERM and SIGHUP ask the renditions to stop, rather than
  // ending the process, while they are made.
  bool stop_on_signal = false;
  unsigned threads = 1;  // Renditions made side by side.
  // The longest the run waits for another run on the same renditions.
  std::chrono::milliseconds lock_wait = kDefaultLockWait;
  // The image library, asked for once it is needed. REQUIRES: set with renditions.
  MakerSource maker;
};

enum class AlbumOutcome {
  kScanFailed,   // The folder could not be read whole; nothing was written.
  kDateRefused,  // The page was to be dated, by no date anybody can mean.
  kDeclined,     // The page exists and the user kept it.
  kStopped,      // The user asked to stop; renditions made are kept, no page was written.
  kBusy,         // Another run kept the renditions past the wait; nothing was written.
  kPageFailed,   // The page was not written (nothing to process, or it failed).
  kDone,
};

// Makes the album `request` asks for on `fs`, telling `reporter` as it goes.
AlbumOutcome BuildAlbum(AlbumRequest request, FileSystem& fs, AlbumReporter& reporter);

}  // namespace lumenfold

#endif  // LUMENFOLD_ALBUM_RUN_H_
