// The album page: from a PageRequest to the bytes of the page file.
#ifndef LUMENFOLD_PAGE_WRITER_H_
#define LUMENFOLD_PAGE_WRITER_H_

#include "lumenfold/date_source.h"
#include "lumenfold/page_entry.h"
#include "lumenfold/page_request.h"
#include "lumenfold/page_stream.h"

namespace lumenfold {

// Writes the whole page, "<HTML>" to "</HTML>", into `out` and leaves it open
// (the caller flushes). `date` is asked only when the request stamps the date.
void WritePage(PageStream& out, const PageRequest& request, const DateSource& date);

// The same, for the request's entries as listed (ListEntries) and given
// their renditions.
void WritePage(PageStream& out, const PageRequest& request, const PageEntries& entries,
               const DateSource& date);

}  // namespace lumenfold

#endif  // LUMENFOLD_PAGE_WRITER_H_
