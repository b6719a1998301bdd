// What an album run tells its front end, and the one question it asks. The
// core never words a message: each front end says these in its own words,
// or not at all.
#ifndef LUMENFOLD_ALBUM_REPORTER_H_
#define LUMENFOLD_ALBUM_REPORTER_H_

#include <chrono>
#include <cstddef>
#include <cstdint>
#include <optional>
#include <string>
#include <vector>

#include "lumenfold/captions_file.h"
#include "lumenfold/folder_scan.h"
#include "lumenfold/page_charset.h"
#include "lumenfold/rendition_kind.h"
#include "lumenfold/status.h"
#include "lumenfold/thumbnail_maker.h"

namespace lumenfold {

enum class GenerateOutcome {
  kNothingToProcess,  // The list holds nothing; no file was touched.
  kDeclined,          // The page exists and the user kept it.
  kOpenError,         // The page could not be created or replaced.
  kWriteError,        // Writing failed; the old page, if any, is kept.
  kDone,              // The page is written whole.
};

// How writing the page ended.
struct GenerateResult {
  GenerateOutcome outcome = GenerateOutcome::kDone;
  Status status;  // What failed, for an open or write error.
  // What changed hands when a page replaced a file (kDone only):
  std::uint64_t other_links = 0;  // Other names of the old file; they keep the old page.
  bool owner_lost = false;        // The old file's owner or group could not be kept.
  Status folder_sync;             // The page is in place, but its folder could not be synced.
};

// Something the user should know about the renditions (thumbnails and view
// copies) of the album.
struct RenditionNotice {
  enum class Kind {
    kNoFolder,       // `status`: the thumbnail folder cannot be used; no thumbnails.
    kNoMaker,        // `problem.detail`: the image library could not be started; no thumbnails.
    kCannotRecord,   // `status`: the record cannot be written; nothing new is made.
    kRecordUnread,   // `status`: the record cannot be read; its files are left alone.
    kRecordEntries,  // `count` entries of the record `file` name no file of the folder: ignored.
    kNotOurs,        // `picture`'s rendition name `file` holds a file the program did not make.
    kNoPicture,      // `picture` cannot be read (`status`).
    kCannotDecode,   // `picture`: `problem`.
    kCannotWrite,    // `picture`'s rendition cannot be written (`status`).
    kCannotRemove,   // `status`: a rendition no longer named cannot be removed.
  };
  Kind kind = Kind::kCannotDecode;
  std::string picture;
  std::string file;
  Status status;
  PictureProblem problem;
  std::size_t count = 0;
  RenditionKind rendition = RenditionKind::kThumbnail;  // The rendition it is about.
};

// What the scan did not take in that the user may have meant: photos that
// only a photo album shows, and pictures in subfolders of a folder that
// holds nothing to process.
struct MissedPictures {
  PhotosLeftOut left_out;
  PictureFolders subfolders;
};

// What a finished run wrote. It refers to the run's page: it lives as long
// as the call that is given it.
struct AlbumSummary {
  std::string page_path;
  std::size_t pictures = 0;                   // Entries the page shows as pictures.
  std::size_t videos = 0;                     // And as videos (a photo album's only).
  std::size_t other_entries = 0;              // Pages it links and files it offers for download.
  std::optional<RenditionCounts> renditions;  // When the run made renditions.

  // The page's charset as written, worked out when asked: a front end that
  // says nothing of it costs nothing.
  PageCharset Charset() const { return InspectPageCharset(*page, *entries, date_text); }

  const PageRequest* page = nullptr;
  const PageEntries* entries = nullptr;
  std::string date_text;
};

// What a run over a whole tree of folders did, over all of its albums.
struct TreeSummary {
  std::size_t made = 0;           // Pages written.
  std::size_t kept = 0;           // Pages already as they would have been written.
  std::size_t removed = 0;        // Pages of folders that show nothing any more.
  std::size_t pictures = 0;       // Pictures the pages show, each once.
  std::size_t videos = 0;         // And videos.
  std::size_t other_entries = 0;  // Pages they link and files they offer.
  RenditionCounts renditions;
};

// Every method but the question has a default that says nothing, so a
// front end words only what it shows.
class AlbumReporter {
 public:
  virtual ~AlbumReporter() = default;

  // The pictures' folder could not be read, or only in part; nothing is written.
  virtual void ScanFailed(const Status& status) { (void)status; }
  // Told once, right after the scan, when the request asked and the scan
  // missed anything.
  virtual void Missed(const MissedPictures& missed) { (void)missed; }
  // The page is to be dated, and the environment names no date anybody can
  // mean (SOURCE_DATE_EPOCH); nothing is written.
  virtual void DateRefused() {}
  // The page goes into another folder than the pictures', so its links,
  // which name files of its own folder, miss them. Told before any question.
  virtual void PageElsewhere() {}
  // Whether the file at `path` may be replaced; No unless answered.
  virtual bool ConfirmOverwrite(const std::string& path) {
    (void)path;
    return false;
  }
  // The captions file at `path` could not be read (`status`), or holds
  // lines that give no caption (`problems`, in the order of the lines): the
  // pictures keep what their metadata says.
  virtual void CaptionsUnread(const Status& status) { (void)status; }
  virtual void CaptionProblems(const std::string& path,
                               const std::vector<CaptionLineProblem>& problems) {
    (void)path;
    (void)problems;
  }
  // How writing the page ended; told once, unless the user declined.
  virtual void Report(const GenerateResult& result) { (void)result; }

  virtual void Notice(const RenditionNotice& notice) { (void)notice; }
  // `done` of `total` renditions made; from the calling thread, now and then.
  virtual void Progress(std::size_t done, std::size_t total) {
    (void)done;
    (void)total;
  }
  virtual void ProgressEnd() {}
  // True once the user asked the run to stop: renditions begun are finished
  // and recorded, no other is begun, and no page is written.
  virtual bool StopRequested() { return false; }

  // Another run has the album's folder of renditions, `folder`: this one
  // waits for its turn, at most `longest`. Told once, as the wait begins.
  virtual void WaitingForOtherRun(const std::string& folder, std::chrono::milliseconds longest) {
    (void)folder;
    (void)longest;
  }
  // The other run kept the folder past the wait (`status`): no page was
  // written, and nothing of the renditions changed.
  virtual void GaveUpWaiting(const Status& status) { (void)status; }

  // The user asked to stop: the renditions made so far (`counts`) are kept
  // and recorded, and no page was written.
  virtual void Stopped(const RenditionCounts& counts) { (void)counts; }

  // The page is in place and what went stale is removed.
  virtual void Finished(const AlbumSummary& summary) { (void)summary; }

  // A run over a whole tree: what is told from now on, until the next
  // album begins, is about the album of `folder`, whose page is `page_path`.
  virtual void AlbumBegins(const std::string& folder, const std::string& page_path) {
    (void)folder;
    (void)page_path;
  }
  // `folder` has subfolders deeper than a tree's albums go: they are left
  // out. Told once a run.
  virtual void TreeTooDeep(const std::string& folder) { (void)folder; }
  // The album's folder is not one the run may write into (`status`): it
  // is left out of its parent's page.
  virtual void AlbumLeftOut(const Status& status) { (void)status; }
  // The tree's albums are made, kept or removed.
  virtual void TreeFinished(const TreeSummary& summary) { (void)summary; }
};

}  // namespace lumenfold

#endif  // LUMENFOLD_ALBUM_REPORTER_H_
