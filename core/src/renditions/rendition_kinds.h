// What each kind of rendition is: how it looks, which pictures of a page
// get one, and what of the picture's entry it stands in for.
#ifndef LUMENFOLD_CORE_SRC_RENDITIONS_RENDITION_KINDS_H_
#define LUMENFOLD_CORE_SRC_RENDITIONS_RENDITION_KINDS_H_

#include <array>
#include <string>
#include <string_view>

#include "lumenfold/page_entry.h"
#include "lumenfold/page_request.h"
#include "lumenfold/rendition_kind.h"
#include "lumenfold/thumbnail_style.h"

namespace lumenfold {

struct RenditionKindRow {
  RenditionKind kind;
  // How the image library makes it; nothing for what the program writes
  // itself (a view page).
  ThumbnailStyle (*style_for)(const PageRequest& page);
  // Whether the picture of `entry` on `page` gets one; the entry's note is
  // read by then.
  bool (*wanted)(const PageRequest& page, const PageEntry& entry);
  // The address of the entry it takes the place of on the table's pages;
  // nothing when it takes none.
  std::string PageEntry::*address;
  bool whole_picture;  // Made from the whole picture: begun before the others.
};

// Every kind, in the order a picture's renditions are planned; indexed by kind.
const std::array<RenditionKindRow, kRenditionKindCount>& RenditionKinds();

inline std::size_t IndexOf(RenditionKind kind) { return static_cast<std::size_t>(kind); }

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_RENDITIONS_RENDITION_KINDS_H_
