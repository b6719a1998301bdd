#include "lumenfold/folder_scan.h"

#include <algorithm>

#include "names/natural_sort.h"
#include "names/wildcard.h"

namespace lumenfold {

// One pass over the folder tests each name against every pattern of the
// row: the same names, as often, as one search per pattern would give, and
// the list is sorted afterwards anyway.
ScanResult ScanFolder(const std::string& folder, int filter_index, FileSystem& fs) {
  return ScanFolder(folder, ScanFilterFor(filter_index), fs);
}

ScanResult ScanFolder(const std::string& folder, const ScanFilterRow& row, FileSystem& fs) {
  ScanResult result;
  const auto take = [&](std::string_view name, FileKind kind) {
    if (kind != FileKind::kFile || name.empty() || name.front() == '.') return;
    for (std::string_view pattern : row.patterns) {
      if (MatchesPattern(name, pattern)) result.names.emplace_back(name);
    }
  };
  result.status = fs.ListFolder(folder, take);
  if (!result.status.ok()) result.names.clear();
  SortNaturally(result.names);
  result.file_count =
      static_cast<std::int32_t>(std::min<std::size_t>(result.names.size(), INT32_MAX));
  return result;
}

}  // namespace lumenfold
