// The table of the thumbnail layouts (Columns 2 to 4).
#ifndef LUMENFOLD_CORE_THUMBNAIL_GRID_H_
#define LUMENFOLD_CORE_THUMBNAIL_GRID_H_

#include "lumenfold/page_entry.h"
#include "lumenfold/page_request.h"
#include "lumenfold/page_stream.h"

namespace lumenfold {

// The rows of the thumbnail layouts: groups of `columns` cells (2 to 4), each
// group a picture row over a name row; skipped names take no cell.
void WriteThumbnailGrid(PageStream& out, const PageRequest& request, const PageEntries& entries,
                        int columns);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_THUMBNAIL_GRID_H_
