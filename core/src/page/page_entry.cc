#include "lumenfold/page_entry.h"

#include <algorithm>

namespace lumenfold {

// A count beyond the list cannot name an entry: the walk stops at the list's end.
PageEntries ListEntries(const PageRequest& request) {
  const std::size_t count =
      request.FileCount <= 0
          ? 0
          : std::min(static_cast<std::size_t>(request.FileCount), request.Names.size());
  PageEntries entries(count);
  for (std::size_t i = 0; i < count; ++i) {
    entries[i].name = request.Names[i];
    entries[i].kind = ClassifyEntry(entries[i].name, request.OutputName, request.Pictures);
  }
  return entries;
}

std::size_t CountEntries(const PageEntries& entries, EntryKind kind) {
  return static_cast<std::size_t>(
      std::count_if(entries.begin(), entries.end(),
                    [kind](const PageEntry& entry) { return entry.kind == kind; }));
}

}  // namespace lumenfold
