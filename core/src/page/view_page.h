// The view page of one picture of the photo album: the picture fitted to
// the window, its caption, name, date and place, and its neighbours and the
// album a link, a key or a swipe away.
#ifndef LUMENFOLD_CORE_SRC_PAGE_VIEW_PAGE_H_
#define LUMENFOLD_CORE_SRC_PAGE_VIEW_PAGE_H_

#include <cstddef>
#include <string>
#include <string_view>

#include "lumenfold/page_entry.h"
#include "lumenfold/page_request.h"

namespace lumenfold {

// The page of the picture `entries[entry]`, to be written into the
// renditions' folder, which the album page names `folder` ("DSC_thumbs/").
// The entries' rendition addresses are the album page's, view pages
// included.
std::string ViewPageText(const PageRequest& request, const PageEntries& entries, std::size_t entry,
                         std::string_view folder);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_PAGE_VIEW_PAGE_H_
