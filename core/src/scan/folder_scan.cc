#include "lumenfold/folder_scan.h"

#include <algorithm>
#include <numeric>
#include <span>
#include <utility>

#include "lumenfold/file_names.h"
#include "names/natural_sort.h"
#include "names/wildcard.h"

namespace lumenfold {
namespace {

bool MatchesOneOf(std::string_view name, std::span<const std::string_view> patterns) {
  return std::any_of(patterns.begin(), patterns.end(),
                     [name](std::string_view pattern) { return MatchesPattern(name, pattern); });
}

// Counts `name`, which the scan's row left out, under the first format of
// the photo scan that takes it.
void CountLeftOut(std::string_view name, PhotosLeftOut& left_out) {
  for (std::size_t i = 0; i < kPictureFormats.size(); ++i) {
    if (MatchesOneOf(name, kPictureFormats[i].patterns)) {
      ++left_out.by_format[i];
      return;
    }
  }
  for (std::size_t i = 0; i < kVideoFormats.size(); ++i) {
    if (MatchesOneOf(name, kVideoFormats[i].patterns)) {
      ++left_out.videos_by_format[i];
      return;
    }
  }
}

bool IsHidden(std::string_view name) { return name.empty() || name.front() == '.'; }

// What one listing of a subfolder shows: whether it holds pictures, and the
// folders in it (which may be links; they are looked at before use).
struct SubfolderListing {
  bool pictures = false;
  bool renditions = false;  // It holds a record: a folder the program made.
  std::vector<std::string> folders;
};

SubfolderListing ListSubfolder(const std::string& path, FileSystem& fs) {
  SubfolderListing listing;
  const auto take = [&](std::string_view name, FileKind kind) {
    if (name == kRecordName) listing.renditions = true;
    if (IsHidden(name)) return;
    if (kind == FileKind::kDirectory) listing.folders.emplace_back(name);
    if (kind == FileKind::kFile && !listing.pictures)
      listing.pictures = MatchesOneOf(name, PhotoScanFilter().patterns);
  };
  // A folder that cannot be read holds nothing this look can show.
  if (!fs.ListFolder(path, take).ok()) return {};
  SortNaturally(listing.folders);
  return listing;
}

}  // namespace

std::int64_t PhotosLeftOut::Total() const {
  return std::accumulate(by_format.begin(), by_format.end(), std::int64_t{0}) + Videos();
}

std::int64_t PhotosLeftOut::Videos() const {
  return std::accumulate(videos_by_format.begin(), videos_by_format.end(), std::int64_t{0});
}

// One pass over the folder tests each name against every pattern of the
// row: the same names, as often, as one search per pattern would give, and
// the list is sorted afterwards anyway.
ScanResult ScanFolder(const std::string& folder, int filter_index, FileSystem& fs) {
  return ScanFolder(folder, ScanFilterFor(filter_index), fs);
}

ScanResult ScanFolder(const std::string& folder, const ScanFilterRow& row, FileSystem& fs,
                      ScanCount count) {
  ScanResult result;
  const bool count_left_out = count == ScanCount::kPhotosLeftOut;
  const auto take = [&](std::string_view name, FileKind kind) {
    if (kind == FileKind::kDirectory && !IsHidden(name)) result.folders.emplace_back(name);
    if (kind != FileKind::kFile || IsHidden(name)) return;
    bool listed = false;
    for (std::string_view pattern : row.patterns) {
      if (MatchesPattern(name, pattern)) {
        result.names.emplace_back(name);
        listed = true;
      }
    }
    if (!listed && count_left_out) CountLeftOut(name, result.left_out);
  };
  result.status = fs.ListFolder(folder, take);
  if (!result.status.ok()) {
    result.names.clear();
    result.left_out = {};
    result.folders.clear();
  }
  SortNaturally(result.names);
  result.file_count =
      static_cast<std::int32_t>(std::min<std::size_t>(result.names.size(), INT32_MAX));
  return result;
}

// Level by level: the folder's own subfolders first, then theirs. Each is
// looked at itself before it is listed, so a link is passed over, wherever
// it leads.
PictureFolders FindPictureFolders(const std::string& folder, FileSystem& fs, std::size_t limit) {
  PictureFolders found;
  std::vector<std::string> level = ListSubfolder(folder, fs).folders;
  std::size_t looked = 0;
  for (int depth = 1; depth <= 2 && !level.empty(); ++depth) {
    std::vector<std::string> next;
    for (const std::string& relative : level) {
      if (looked == limit) {
        found.more = true;
        return found;
      }
      ++looked;
      PathInfo info;
      const std::string path = folder + relative;
      if (!fs.Look(path, &info).ok() || info.kind != FileKind::kDirectory) continue;
      SubfolderListing listing = ListSubfolder(path + "/", fs);
      if (listing.renditions) continue;
      if (listing.pictures && found.count++ == 0) found.first = relative;
      if (depth == 1)
        for (std::string& name : listing.folders) next.push_back(relative + "/" + name);
    }
    level = std::move(next);
  }
  return found;
}

}  // namespace lumenfold
