/*
 * Finds the long option nearest a mistyped one. It compares them by optimal string alignment
 * distance, capped relative to length, and lets a typed prefix of three or more letters count as
 * close.
 */
#include "option_suggestion.h"

#include <algorithm>

namespace lumenfold::cli {
namespace {

// Letters to type wrong, add, leave out or swap with their neighbour to
// turn `a` into `b` (the optimal string alignment distance).
std::size_t EditDistance(std::string_view a, std::string_view b) {
  std::vector<std::vector<std::size_t>> d(a.size() + 1, std::vector<std::size_t>(b.size() + 1));
  for (std::size_t i = 0; i <= a.size(); ++i) d[i][0] = i;
  for (std::size_t j = 0; j <= b.size(); ++j) d[0][j] = j;
  for (std::size_t i = 1; i <= a.size(); ++i) {
    for (std::size_t j = 1; j <= b.size(); ++j) {
      const std::size_t changed = a[i - 1] == b[j - 1] ? 0 : 1;
      d[i][j] = std::min({d[i - 1][j] + 1, d[i][j - 1] + 1, d[i - 1][j - 1] + changed});
      // Two adjacent letters swapped cost one edit, not two.
      if (i > 1 && j > 1 && a[i - 1] == b[j - 2] && a[i - 2] == b[j - 1])
        d[i][j] = std::min(d[i][j], d[i - 2][j - 2] + 1);
    }
  }
  return d[a.size()][b.size()];
}

std::string_view WithoutDashes(std::string_view option) {
  while (!option.empty() && option.front() == '-') option.remove_prefix(1);
  return option;
}

}  // namespace

std::string ClosestOption(std::string_view typed, const std::vector<std::string>& long_names) {
  typed = WithoutDashes(typed.substr(0, typed.find('=')));
  std::string best;
  // Starting at 3 means only a distance of 0 to 2 can win, and 3 marks "too far".
  std::size_t best_distance = 3;
  for (const std::string& name : long_names) {
    const std::string_view word = WithoutDashes(name);
    std::size_t distance = EditDistance(typed, word);
    // The distance may be at most a third of the longer word. "colr" against "color" costs 1, and
    // 3 ≤ 5 keeps it.
    if (3 * distance > std::max(typed.size(), word.size())) distance = 3;
    if (typed.size() >= 3 && word.substr(0, typed.size()) == typed)
      distance = std::min<std::size_t>(distance, 1);
    // The strict comparison keeps the earliest name when distances tie.
    if (distance < best_distance) {
      best = name;
      best_distance = distance;
    }
  }
  return best;
}

}  // namespace lumenfold::cli
