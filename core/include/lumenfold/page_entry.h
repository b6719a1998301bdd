// The entries of an album page: one record per name the page walks, with
// its kind worked out once per run and what the renditions add to it.
#ifndef LUMENFOLD_PAGE_ENTRY_H_
#define LUMENFOLD_PAGE_ENTRY_H_

#include <array>
#include <cstddef>
#include <string>
#include <string_view>
#include <vector>

#include "lumenfold/entry_kind.h"
#include "lumenfold/page_request.h"
#include "lumenfold/picture_note.h"
#include "lumenfold/rendition_kind.h"

namespace lumenfold {

struct PageEntry {
  // The bare file name, as the folder holds it: the request's own, so the
  // entries live as long as the request's Names stay as they are.
  std::string_view name;
  EntryKind kind = EntryKind::SkippedEntry;
  // Addresses relative to the page; empty for the picture itself, as the
  // page always had it:
  std::string image;  // What a thumbnail cell's IMG SRC names instead (its thumbnail).
  std::string link;   // What its link names instead (a copy browsers display).
  // Every rendition the picture has, by kind, as the page names it; empty
  // where it has none of that kind.
  std::array<std::string, kRenditionKindCount> renditions;
  // What the photo album tells of the picture; all unknown elsewhere.
  PictureNote note;
};

using PageEntries = std::vector<PageEntry>;

// Entries 0 to FileCount - 1 of the request's Names (fewer when the list is
// shorter), in list order, skipped ones included, each classified once.
// They refer to the request's names: list them again once those change.
PageEntries ListEntries(const PageRequest& request);

// How many of `entries` are of `kind`.
std::size_t CountEntries(const PageEntries& entries, EntryKind kind);

}  // namespace lumenfold

#endif  // LUMENFOLD_PAGE_ENTRY_H_
