// The folder scan: which files of a folder the album holds, in list order.
#ifndef LUMENFOLD_FOLDER_SCAN_H_
#define LUMENFOLD_FOLDER_SCAN_H_

#include <cstdint>
#include <span>
#include <string>
#include <string_view>
#include <vector>

#include "lumenfold/file_system.h"
#include "lumenfold/status.h"

namespace lumenfold {

// One row of the filter table, chosen by the open dialog's filter index.
struct ScanFilterRow {
  std::string_view label;                      // Shown beside "filter".
  std::span<const std::string_view> patterns;  // Searched in this order.
};

inline constexpr int kScanFilterCount = 4;

// Rows for filter index 1 ("*.jpg *.jpeg *.gif") to 4 ("*.*"); any other
// index gives row 1, the dialog's first entry.
const ScanFilterRow& ScanFilterFor(int filter_index);

// Wildcard match of a file name: '*' stands for any run of bytes, every other
// byte for itself with ASCII letters compared case-insensitively; "*.*"
// matches every name, with or without a dot.
bool MatchesPattern(std::string_view name, std::string_view pattern);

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

// The window's message for a listing that broke off part way.
inline constexpr std::string_view kScanReadErrorText = "画像ﾃﾞｨﾚｸﾄﾘ read error";

}  // namespace lumenfold

#endif  // LUMENFOLD_FOLDER_SCAN_H_
