// The folder scan: which files of a folder the album holds, in list order.
#ifndef LUMENFOLD_FOLDER_SCAN_H_
#define LUMENFOLD_FOLDER_SCAN_H_

#include <array>
#include <cstddef>
#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lumenfold/file_system.h"
#include "lumenfold/picture_formats.h"
#include "lumenfold/scan_filter.h"
#include "lumenfold/status.h"

namespace lumenfold {

// Files of a folder that a scan left out and the photo scan
// (PhotoScanFilter) lists, counted by format in kPictureFormats' order, and
// the videos by format in kVideoFormats' order.
struct PhotosLeftOut {
  std::array<std::int32_t, kPictureFormats.size()> by_format{};
  std::array<std::int32_t, kVideoFormats.size()> videos_by_format{};
  std::int64_t Total() const;
  std::int64_t Videos() const;
};

struct ScanResult {
  std::vector<std::string> names;  // Bare names, in list order.
  std::int32_t file_count = 0;     // The number of names listed.
  // Why the folder could not be read. A folder that could not be opened
  // (kOpenFolder) lists nothing; a listing that broke off part way
  // (kReadFolder) is no list at all: its names are dropped.
  Status status;
  // Counted only when the scan is asked to (ScanCount::kPhotosLeftOut).
  PhotosLeftOut left_out;
  // Entries that are folders or lead to one, not hidden, as listed: no
  // file of the album, but where an album of a whole tree goes on.
  std::vector<std::string> folders;
};

// What a scan counts besides the names it lists.
enum class ScanCount {
  kListedOnly,
  kPhotosLeftOut,  // Also the files it leaves out that the photo scan lists.
};

// Lists every file of `folder` that matches a pattern of the filter's row,
// once for every pattern it matches, sorted in natural order. Files are
// regular files and links to them; names beginning with '.' are the host's
// hidden files and are never listed.
ScanResult ScanFolder(const std::string& folder, int filter_index, FileSystem& fs);
ScanResult ScanFolder(const std::string& folder, const ScanFilterRow& row, FileSystem& fs,
                      ScanCount count = ScanCount::kListedOnly);

// Subfolders one or two levels down that hold files the photo scan lists,
// as a phone's camera folder keeps its photos (DCIM/100APPLE): looked for
// when a folder holds nothing to process, so that the user learns where the
// pictures are. Links are never followed; hidden folders and folders of
// renditions (those holding a record) are passed over. At most `limit`
// subfolders are looked into, the nearer level first, each in natural order.
struct PictureFolders {
  std::int32_t count = 0;  // Found before the look ended.
  bool more = false;       // The limit ended the look: more may hold pictures.
  std::string first;       // The first found, relative to the folder: "DCIM/100APPLE".
};
inline constexpr std::size_t kPictureFolderLimit = 64;
PictureFolders FindPictureFolders(const std::string& folder, FileSystem& fs,
                                  std::size_t limit = kPictureFolderLimit);

}  // namespace lumenfold

#endif  // LUMENFOLD_FOLDER_SCAN_H_
