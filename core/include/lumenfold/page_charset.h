// The page's character set: whether browsers are to read it as UTF-8, and so
// whether the page file starts with the UTF-8 byte order mark.
//
// The page declares no character set in its markup, and browsers no longer
// guess UTF-8: a page served without a charset is read as windows-1252. The
// byte order mark settles it for every browser, from disk and from a server,
// without changing a byte of the markup.
#ifndef LUMENFOLD_PAGE_CHARSET_H_
#define LUMENFOLD_PAGE_CHARSET_H_

#include <cstddef>
#include <optional>
#include <string_view>

#include "lumenfold/page_entry.h"
#include "lumenfold/page_request.h"

namespace lumenfold {

// One text the page inserts: what it is ("title", "name", ...) and its bytes.
struct PageText {
  std::string_view what;
  std::string_view text;
};

struct PageCharset {
  bool ascii_only = true;  // No byte from 0x80 up anywhere.
  bool texts_utf8 = true;  // The typed texts and the date.
  // The names the page shows that hold a byte from 0x80 up: those that are
  // UTF-8 and those that are not.
  std::size_t utf8_names = 0;
  std::size_t other_names = 0;
  std::optional<PageText> first_not_utf8;  // In page order; none when all are UTF-8.

  // The typed texts are markup and go out as they are, so a page read as
  // UTF-8 must have them in UTF-8. A name is only shown: one in another
  // encoding shows a U+FFFD on a page that otherwise reads right, and its
  // link is escaped and works. So the mark goes on a page beyond ASCII whose
  // texts are UTF-8 and at least half of whose names beyond ASCII are too.
  bool NeedsByteOrderMark() const { return !ascii_only && texts_utf8 && utf8_names >= other_names; }
};

// Looks at every text the page for `request` will hold (its literals are
// ASCII): the typed texts, `date_text` (empty when no date is stamped) and
// every name the tables show. Reads nothing else; writes nothing.
PageCharset InspectPageCharset(const PageRequest& request, std::string_view date_text);

// The same for the request's entries as listed (ListEntries).
PageCharset InspectPageCharset(const PageRequest& request, const PageEntries& entries,
                               std::string_view date_text);

}  // namespace lumenfold

#endif  // LUMENFOLD_PAGE_CHARSET_H_
