// The order of the photo album's entries, once what the pictures tell is read.
#ifndef LUMENFOLD_CORE_SRC_PAGE_ENTRY_ORDER_H_
#define LUMENFOLD_CORE_SRC_PAGE_ENTRY_ORDER_H_

#include "lumenfold/page_entry.h"

namespace lumenfold {

// The pictures by the date they were taken, as the camera's clock read it
// (the zone it names, if any, aside: that is the time the person saw), the
// earliest first; then the pictures without a date, then the other
// entries, each in the order they had.
void OrderByDateTaken(PageEntries& entries);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_PAGE_ENTRY_ORDER_H_
