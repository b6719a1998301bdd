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

#include <cstddef>
#include <functional>
#include <memory>
#include <string>

#include "lumenfold/file_system.h"
#include "lumenfold/page_request.h"
#include "lumenfold/status.h"
#include "lumenfold/thumbnail_maker.h"
#include "lumenfold/thumbnail_style.h"

namespace lumenfold {

// Something the user should know about the thumbnails; the front end words it.
struct ThumbnailNotice {
  enum class Kind {
    kNoFolder,          // `status`: the thumbnail folder cannot be used; no thumbnails.
    kNoMaker,           // `detail`: the image library could not be started; no thumbnails.
    kCannotRecord,      // `status`: the record cannot be written; nothing new is made.
    kRecordUnread,      // `status`: the record cannot be read; its files are left alone.
    kRecordEntries,     // `count` entries of the record name no file of the folder: ignored.
    kNotOurs,           // `picture`'s thumbnail name `file` holds a file the program did not make.
    kNoPicture,         // `picture` cannot be read (`status`).
    kCannotDecode,      // `picture`: `problem`.
    kCannotWrite,       // `picture`'s thumbnail cannot be written (`status`).
    kCannotRemove,      // `status`: a thumbnail no longer named cannot be removed.
  };
  Kind kind;
  std::string picture;
  std::string file;
  Status status;
  PictureProblem problem;
  std::size_t count = 0;
  bool view = false;  // About `picture`'s view copy rather than its thumbnail.
};

// The front end's side: words, progress, and whether to stop.
class ThumbnailReporter {
 public:
  virtual ~ThumbnailReporter() = default;
  virtual void Notice(const ThumbnailNotice& notice) = 0;
  // `done` of `total` pictures made; from the calling thread, now and then.
  virtual void Progress(std::size_t done, std::size_t total) = 0;
  virtual void ProgressEnd() = 0;
  // True once the user asked the program to stop: pictures begun are
  // finished and recorded, no other is begun.
  virtual bool StopRequested() = 0;
};

// What a run did with the thumbnails, for the front end to tell.
struct ThumbnailCounts {
  std::size_t made = 0;     // Made by this run.
  std::size_t kept = 0;     // Already there, made from the picture as it is.
  std::size_t removed = 0;  // Made by an earlier run for a picture no longer on the page.
  // The same for the view copies of pictures browsers do not display.
  std::size_t views_made = 0;
  std::size_t views_kept = 0;
  std::size_t views_removed = 0;
  bool operator==(const ThumbnailCounts&) const = default;
};

// Gives the image library once it is needed, or nothing with the reason.
using MakerSource = std::function<ThumbnailMaker*(std::string* reason)>;

class ThumbnailRoom {
 public:
  // `picture_folder` is the scanned folder ("" or ending in '/'); the
  // thumbnails go into a folder named after `page_path`, beside it.
  ThumbnailRoom(FileSystem& fs, std::string picture_folder, const std::string& page_path,
                ThumbnailReporter& reporter, MakerSource maker, unsigned threads);
  ThumbnailRoom(const ThumbnailRoom&) = delete;
  ThumbnailRoom& operator=(const ThumbnailRoom&) = delete;
  ~ThumbnailRoom();

  // Makes every thumbnail of the page's pictures that is missing or not made
  // from the picture, box and background as they are, and points each
  // picture's cell at its thumbnail. A picture that gets none keeps the
  // picture itself in its cell, with a notice. Where photos are pictures,
  // one that browsers do not display also gets a view copy, made and kept
  // the same way, and its link points at that. Removes nothing. False when
  // the user asked to stop: what was made is recorded, and the page should
  // not be written.
  bool Prepare(PageRequest& page);

  // Once the page is in place: removes the thumbnails the program made that
  // the page no longer names, and lets another run have the folder.
  void RemoveStale();

  // So far: made and kept once Prepare() returned, removed once
  // RemoveStale() did.
  const ThumbnailCounts& counts() const;

 private:
  class Impl;
  std::unique_ptr<Impl> impl_;
};

}  // namespace lumenfold

#endif  // LUMENFOLD_THUMBNAIL_ROOM_H_
