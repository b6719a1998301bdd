/*
 * Stable-sorts entries into dated images and videos, then undated ones, then all others, ordering
 * only the first group by the first 19 characters of date_taken.
 */
#include "page/entry_order.h"

#include <algorithm>
#include <string_view>

namespace lumenfold {
namespace {

// "YYYY-MM-DDTHH:MM:SS" without its zone: compared as text, in time order.
std::string_view ClockTime(const PageEntry& entry) {
  return std::string_view(entry.note.date_taken).substr(0, 19);
}

int Group(const PageEntry& entry) {
  if (entry.kind != EntryKind::ImageEntry && entry.kind != EntryKind::VideoEntry) return 2;
  return entry.note.date_taken.empty() ? 1 : 0;
}

}  // namespace

void OrderByDateTaken(PageEntries& entries) {
  std::stable_sort(entries.begin(), entries.end(), [](const PageEntry& a, const PageEntry& b) {
    const int group_a = Group(a);
    const int group_b = Group(b);
    if (group_a != group_b) return group_a < group_b;
    // Returning false inside the other groups leaves them tied, so the stable sort keeps their
    // order.
    return group_a == 0 && ClockTime(a) < ClockTime(b);
  });
}

}  // namespace lumenfold
