// The thumbnails of one album page, in a folder beside it: which to make,
// made side by side and put in place safely, recorded so that a later run
// makes only what changed and removes only what it made.
//
// Whatever the folder holds: the thumbnail folder is used only when it is a
// real folder; every file is written new and put in place by rename; the
// record is read only when it is a regular file of bounded size; nothing
// outside the folder is written or removed; no open waits on a FIFO or
// device; two runs on one folder take turns.
#ifndef LUMENFOLD_THUMBNAIL_ROOM_H_
#define LUMENFOLD_THUMBNAIL_ROOM_H_

#include <chrono>
#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "lumenfold/album_reporter.h"
#include "lumenfold/file_system.h"
#include "lumenfold/page_entry.h"
#include "lumenfold/page_request.h"
#include "lumenfold/status.h"
#include "lumenfold/thumbnail_maker.h"
#include "lumenfold/thumbnail_style.h"

namespace lumenfold {

// Gives the image library once it is needed, or nothing with the reason.
using MakerSource = std::function<ThumbnailMaker*(std::string* reason)>;

// How long a run waits for another on the same folder, unless told.
inline constexpr std::chrono::seconds kDefaultLockWait{60};

class ThumbnailRoom {
 public:
  // `picture_folder` is the scanned folder (REQUIRES: "" or ending in '/'); the
  // thumbnails go into a folder named after `page_path`, beside it. While
  // another run has that folder, this one waits at most `lock_wait`.
  ThumbnailRoom(FileSystem& fs, std::string picture_folder, const std::string& page_path,
                AlbumReporter& reporter, MakerSource maker, unsigned threads,
                std::chrono::milliseconds lock_wait = kDefaultLockWait);
  ThumbnailRoom(const ThumbnailRoom&) = delete;
  ThumbnailRoom& operator=(const ThumbnailRoom&) = delete;
  ~ThumbnailRoom();

  // Makes every thumbnail of the page's pictures (the picture entries of
  // `entries`) that is missing or not made from the picture, box and
  // background as they are, and points each picture's entry at its thumbnail. A picture that gets
  // none keeps the picture itself in its cell, with a notice. Where photos are pictures, one that
  // browsers do not display also gets a view copy, made and kept the same way, and its link points
  // at that. Removes nothing. False when the user asked to stop: what was made is recorded, and the
  // page should not be written. False too when another run kept the folder past the wait (busy()):
  // nothing was changed, and the page should not be written.
  bool Prepare(const PageRequest& page, PageEntries& entries);

  // Once the page is in place, before RemoveStale(): records the page's
  // `stamp`, so that a later run knows that file as the program's own.
  void RecordPage(const FileStamp& stamp);

  // Whether `stamp` is that of the page the record names as the program's
  // (as Prepare() read it).
  bool IsRecordedPage(const FileStamp& stamp) const;

  // In place of RemoveStale(), for an album that shows nothing any more:
  // removes every file the program made in the folder, then the record and
  // the lock, and lets the folder go. True when nothing the program made
  // is left in it, so that the folder, if empty, may go too.
  bool RemoveAll();

  // Another run kept the folder past the wait; the reporter was told.
  bool busy() const;

  // Once the page is in place: removes the thumbnails the program made that
  // the page no longer names, and lets another run have the folder.
  void RemoveStale();

  // So far: made and kept once Prepare() returned, removed once
  // RemoveStale() did.
  const RenditionCounts& counts() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_THUMBNAIL_ROOM_H_
