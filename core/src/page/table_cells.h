// What both tables of the page write for one entry: a link cell and a name
// cell.
#ifndef LUMENFOLD_CORE_TABLE_CELLS_H_
#define LUMENFOLD_CORE_TABLE_CELLS_H_

#include <cstddef>
#include <string_view>

#include "lumenfold/entry_kind.h"
#include "lumenfold/page_request.h"
#include "lumenfold/page_stream.h"

namespace lumenfold {

// The cell of an entry that is linked rather than shown: its heading ("HTML
// Linked" for another page, "Down Load" for anything else), then the link
// with the name at `font_size`, a blank line after it when `spacious`.
void WriteLinkCell(PageStream& out, EntryKind kind, std::string_view name,
                   std::string_view font_size, bool spacious);

// The cell under a picture: its name at `font_size` (unless the request
// hides names), a blank line after it when the request is spacious.
void WriteNameCell(PageStream& out, const PageRequest& request, std::string_view name,
                   std::string_view font_size);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_TABLE_CELLS_H_
