// The photo album page: a grid of thumbnails made for phones and desktops
// alike, each opening the picture's own view page.
#ifndef LUMENFOLD_CORE_SRC_PAGE_PHOTO_ALBUM_H_
#define LUMENFOLD_CORE_SRC_PAGE_PHOTO_ALBUM_H_

#include <string>
#include <string_view>

#include "lumenfold/page_entry.h"
#include "lumenfold/page_request.h"
#include "lumenfold/page_stream.h"

namespace lumenfold {

// The pictures shown above the fold of a phone load at once; those below
// load as they come near the window.
inline constexpr std::size_t kEagerPictures = 12;

// The element a picture's cell has, so that its view page can return to it:
// "p7" for the seventh picture.
std::string PictureAnchor(std::size_t place);

void WritePhotoAlbum(PageStream& out, const PageRequest& request, const PageEntries& entries,
                     std::string_view date_text);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_PAGE_PHOTO_ALBUM_H_
