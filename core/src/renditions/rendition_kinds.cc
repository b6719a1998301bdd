#include "renditions/rendition_kinds.h"

#include "lumenfold/entry_kind.h"

namespace lumenfold {
namespace {

bool EveryPicture(const PageRequest& /*page*/, std::string_view /*name*/) { return true; }

// Where photos are pictures, one browsers do not display is linked through
// a copy they do.
bool PhotoBrowsersDoNotDisplay(const PageRequest& page, std::string_view name) {
  return page.Pictures == PictureSet::kPhotos && !BrowsersDisplay(name);
}

// The cell's picture shows the thumbnail; its link opens the view copy.
constexpr std::array<RenditionKindRow, kRenditionKindCount> kRows = {{
    {RenditionKind::kThumbnail, StyleFor, EveryPicture, &PageEntry::image, false},
    {RenditionKind::kViewCopy, ViewStyleFor, PhotoBrowsersDoNotDisplay, &PageEntry::link, true},
}};

static_assert(kRows[0].kind == RenditionKind::kThumbnail &&
                  kRows[1].kind == RenditionKind::kViewCopy,
              "the rows are indexed by kind");

}  // namespace

const std::array<RenditionKindRow, kRenditionKindCount>& RenditionKinds() { return kRows; }

}  // namespace lumenfold
