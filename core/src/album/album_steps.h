// Steps of an album run that the run of a whole tree takes for each of its
// folders too.
#ifndef LUMENFOLD_CORE_SRC_ALBUM_ALBUM_STEPS_H_
#define LUMENFOLD_CORE_SRC_ALBUM_ALBUM_STEPS_H_

#include <optional>
#include <string>

#include "lumenfold/album_reporter.h"
#include "lumenfold/date_source.h"
#include "lumenfold/file_system.h"
#include "lumenfold/page_entry.h"
#include "lumenfold/page_request.h"

namespace lumenfold {

// The page's date, taken once so that what is told of the page judges the
// very date it holds; nothing when the environment asks for a date nobody
// can mean, as a page with some other date would look right and be wrong.
std::optional<FixedDate> PageDate(const PageRequest& page);

// The captions a person wrote for the pictures of `folder` (ending in '/',
// or ""), into `page`, told of what in them gives no caption; the picture
// they name as the folder's cover, when asked, into `*cover`.
void ReadCaptions(FileSystem& fs, const std::string& folder, const PageEntries& entries,
                  AlbumReporter& reporter, PageRequest& page, std::string* cover = nullptr);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_ALBUM_ALBUM_STEPS_H_
