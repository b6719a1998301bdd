// The folder scan's filters, as the open dialog numbers them.
#ifndef LUMENFOLD_SCAN_FILTER_H_
#define LUMENFOLD_SCAN_FILTER_H_

#include <span>
#include <string_view>

namespace lumenfold {

// One row of the filter table, chosen by the open dialog's filter index.
struct ScanFilterRow {
  std::string_view label;                      // Shown beside "filter".
  std::span<const std::string_view> patterns;  // Searched in this order.
};

// Rows for filter index 1 ("*.jpg *.jpeg *.gif") to 4 ("*.*"); any other
// index gives row 1, the dialog's first entry.
const ScanFilterRow& ScanFilterFor(int filter_index);

// The row that takes the place of the first where photos are pictures: every
// name a page of PictureSet::kPhotos shows.
const ScanFilterRow& PhotoScanFilter();

}  // namespace lumenfold

#endif  // LUMENFOLD_SCAN_FILTER_H_
