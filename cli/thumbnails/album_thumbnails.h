// The thumbnails of one album page: made beside the page, kept up to date
// from run to run, and named by the page's thumbnail cells.
#ifndef LUMENFOLD_CLI_THUMBNAILS_ALBUM_THUMBNAILS_H_
#define LUMENFOLD_CLI_THUMBNAILS_ALBUM_THUMBNAILS_H_

#include <cstdio>
#include <set>
#include <string>
#include <vector>

#include "lumenfold/page_request.h"
#include "thumbnail_maker.h"
#include "thumbnail_manifest.h"
#include "thumbnail_style.h"

namespace lumenfold::thumbs {

class AlbumThumbnails {
 public:
  // `picture_folder` is the scanned folder ("" or ending in '/'); the
  // thumbnails go into a folder named after `page_path`, beside it. Warnings
  // and the progress line go to `err`, unless `quiet`.
  AlbumThumbnails(std::string picture_folder, const std::string& page_path, bool quiet,
                  std::FILE* err = stderr);
  AlbumThumbnails(const AlbumThumbnails&) = delete;
  AlbumThumbnails& operator=(const AlbumThumbnails&) = delete;
  ~AlbumThumbnails();

  // Makes every thumbnail of the page's pictures that is missing or older
  // than its picture, box or background, on every core, and points each
  // picture's cell at its thumbnail. A picture that gets none (it cannot be
  // decoded, or a file the program did not make holds its place) keeps the
  // picture itself, with one warning line. Removes nothing.
  void Prepare(PageRequest& page);

  // Once the page is written: removes the thumbnails the program made that
  // the page no longer names.
  void RemoveStale();

 private:
  struct Task {
    std::size_t entry;
    std::string file;
    std::string stamp;
  };

  bool OpenFolder(bool make);
  // Decides, per picture, whether its thumbnail is there and current.
  std::vector<Task> Plan(PageRequest& page);
  void Make(std::vector<Task>& tasks, PageRequest& page);
  void Warn(const std::string& text) const;
  void SaveManifest();

  std::string pictures_;
  std::string folder_;   // The thumbnail folder, ending in '/'.
  std::string address_;  // The same, relative to the page.
  bool quiet_;
  std::FILE* err_;
  ThumbnailStyle style_;
  Manifest manifest_;
  std::set<std::string> named_;            // Thumbnails the page names.
  const ThumbnailMaker* maker_ = nullptr;  // Set once libvips runs.
  bool open_ = false;
};

}  // namespace lumenfold::thumbs

#endif  // LUMENFOLD_CLI_THUMBNAILS_ALBUM_THUMBNAILS_H_
