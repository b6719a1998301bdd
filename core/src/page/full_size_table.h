// The table of the full-size layout (Columns 1).
#ifndef LUMENFOLD_CORE_FULL_SIZE_TABLE_H_
#define LUMENFOLD_CORE_FULL_SIZE_TABLE_H_

#include "lumenfold/page_entry.h"
#include "lumenfold/page_request.h"
#include "lumenfold/page_stream.h"

namespace lumenfold {

// The rows of the full-size layout: per entry shown, the picture (or link)
// in one row and its name in the row under it.
void WriteFullSizeTable(PageStream& out, const PageRequest& request, const PageEntries& entries);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_FULL_SIZE_TABLE_H_
