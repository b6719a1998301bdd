// The folder scan: which files of a folder the album holds, in list order.
#ifndef LUMENFOLD_FOLDER_SCAN_H_
#define LUMENFOLD_FOLDER_SCAN_H_

#include <cstdint>
#include <string>
#include <string_view>
#include <vector>

#include "lumenfold/file_system.h"
#include "lumenfold/scan_filter.h"
#include "lumenfold/status.h"

namespace lumenfold {

struct ScanResult {
  std::vector<std::string> names;  // Bare names, in list order.
  std::int32_t file_count = 0;     // The number of names listed.
  // Why the folder could not be read. A folder that could not be opened
  // (kOpenFolder) lists nothing; a listing that broke off part way
  // (kReadFolder) is no list at all: its names are dropped.
  Status status;
};

// Lists every file of `folder` that matches a pattern of the filter's row,
// once for every pattern it matches, sorted in natural order. Files are
// regular files and links to them; names beginning with '.' are the host's
// hidden files and are never listed.
ScanResult ScanFolder(const std::string& folder, int filter_index, FileSystem& fs);
ScanResult ScanFolder(const std::string& folder, const ScanFilterRow& row, FileSystem& fs);

}  // namespace lumenfold

#endif  // LUMENFOLD_FOLDER_SCAN_H_
