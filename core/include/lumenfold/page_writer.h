// The album page: from a PageRequest to the bytes of the page file.
#ifndef LUMENFOLD_PAGE_WRITER_H_
#define LUMENFOLD_PAGE_WRITER_H_

#include <cstddef>
#include <vector>

#include "lumenfold/date_source.h"
#include "lumenfold/page_request.h"
#include "lumenfold/page_stream.h"

namespace lumenfold {

// Writes the whole page, "<HTML>" to "</HTML>", into `out` and leaves it open
// (the caller flushes). `date` is asked only when the request stamps the date.
void WritePage(PageStream& out, const PageRequest& request, const DateSource& date);

// The indexes into request.Names of the pictures the page shows, in page
// order: every ImageEntry among the FileCount entries the page walks.
std::vector<std::size_t> PictureEntries(const PageRequest& request);

// The indexes of the entries the page links rather than shows: other pages
// and files offered for download (the page itself and backups are not on it).
std::vector<std::size_t> OtherEntries(const PageRequest& request);

}  // namespace lumenfold

#endif  // LUMENFOLD_PAGE_WRITER_H_
