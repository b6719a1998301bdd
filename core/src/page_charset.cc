#include "lumenfold/page_charset.h"

#include <algorithm>

#include "lumenfold/entry_kind.h"
#include "table_cells.h"
#include "utf8_text.h"

namespace lumenfold {
namespace {

bool IsAscii(std::string_view text) {
  return std::all_of(text.begin(), text.end(),
                     [](char c) { return static_cast<unsigned char>(c) < 0x80; });
}

void Inspect(PageCharset& charset, std::string_view what, std::string_view text) {
  if (charset.first_not_utf8 || IsAscii(text)) return;
  charset.ascii_only = false;
  if (!IsUtf8(text)) charset.first_not_utf8 = PageText{what, text};
}

}  // namespace

// Every inserted text stands between ASCII literals, so the page is UTF-8
// exactly when each of its texts is. Skipped names are not on the page.
PageCharset InspectPageCharset(const PageRequest& request, std::string_view date_text) {
  PageCharset charset;
  Inspect(charset, "title", request.Title);
  Inspect(charset, "wallpaper", request.Wallpaper);
  Inspect(charset, "upper comment", request.UpperComment);
  const std::size_t count = EntriesToWalk(request);
  for (std::size_t i = 0; i < count && !charset.first_not_utf8; ++i) {
    const std::string_view name = request.Names[i];
    if (ClassifyEntry(name, request.OutputName) != EntryKind::SkippedEntry) {
      Inspect(charset, "name", name);
    }
  }
  Inspect(charset, "lower comment", request.LowerComment);
  Inspect(charset, "date", date_text);
  return charset;
}

}  // namespace lumenfold
