#include "renditions/rendition_kinds.h"

#include "lumenfold/entry_kind.h"

namespace lumenfold {
namespace {

bool EveryPicture(const PageRequest& /*page*/, const PageEntry& /*entry*/) { return true; }

bool IsVideo(const PageEntry& entry) { return entry.kind == EntryKind::VideoEntry; }

// Where photos are pictures, one browsers do not display is linked through
// a copy they do.
bool PhotoBrowsersDoNotDisplay(const PageRequest& page, const PageEntry& entry) {
  return page.Pictures == PictureSet::kPhotos && !IsVideo(entry) && !BrowsersDisplay(entry.name);
}

bool InPhotoAlbum(const PageRequest& page, const PageEntry& /*entry*/) { return page.PhotoAlbum; }

// A picture no longer than a screen's side is shown as it is (or as its
// view copy), never enlarged; one of unknown size gets no copy. A video
// always gets the screen's copy: the poster its player shows.
bool LongerThanScreen(const PageRequest& page, const PageEntry& entry) {
  return page.PhotoAlbum && (IsVideo(entry) || entry.note.LongSide() > kScreenSide);
}

bool LongerThanLargeScreen(const PageRequest& page, const PageEntry& entry) {
  return page.PhotoAlbum && !IsVideo(entry) && entry.note.LongSide() > kLargeScreenSide;
}

// A video browsers cannot play as it is plays from a copy they can.
bool NeedsWebCopy(const PageRequest& page, const PageEntry& entry) {
  return page.PhotoAlbum && IsVideo(entry) && entry.note.needs_web_copy;
}

// The cell's picture shows the thumbnail; its link opens the view copy. The
// photo album's cells and view pages name the others by kind. A video's
// thumbnails and screen copy are its poster, made as a picture's are; its
// web copy is made by the maker's own call (MakeWebCopy).
constexpr std::array<RenditionKindRow, kRenditionKindCount> kRows = {{
    {RenditionKind::kThumbnail, StyleFor, EveryPicture, &PageEntry::image, false},
    {RenditionKind::kViewCopy, ViewStyleFor, PhotoBrowsersDoNotDisplay, &PageEntry::link, true},
    {RenditionKind::kSmallThumbnail, SmallStyleFor, InPhotoAlbum, nullptr, false},
    {RenditionKind::kScreen, ScreenStyleFor, LongerThanScreen, nullptr, true},
    {RenditionKind::kLargeScreen, LargeScreenStyleFor, LongerThanLargeScreen, nullptr, true},
    {RenditionKind::kViewPage, nullptr, InPhotoAlbum, nullptr, false},
    {RenditionKind::kWebCopy, WebCopyStyleFor, NeedsWebCopy, nullptr, true},
}};

constexpr bool IndexedByKind() {
  for (std::size_t i = 0; i < kRows.size(); ++i)
    if (static_cast<std::size_t>(kRows[i].kind) != i) return false;
  return true;
}
static_assert(IndexedByKind(), "the rows are indexed by kind");

}  // namespace

const std::array<RenditionKindRow, kRenditionKindCount>& RenditionKinds() { return kRows; }

}  // namespace lumenfold
