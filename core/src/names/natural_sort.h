// Sorting a whole list into natural order, fast: by keys made once per name.
#ifndef LUMENFOLD_CORE_NATURAL_SORT_H_
#define LUMENFOLD_CORE_NATURAL_SORT_H_

#include <string>
#include <string_view>
#include <vector>

namespace lumenfold {

// A byte string whose plain byte order (shorter first where one is the
// other's beginning) is the order NaturalCompare gives before its last,
// bytewise tie-break: keys are equal only for names that differ in nothing
// but letter case and leading zeros.
std::string NaturalSortKey(std::string_view name);

// Sorts `names` into the order of NaturalLess. Each name's key is made once,
// so a big list costs a byte comparison per step instead of a natural walk.
void SortNaturally(std::vector<std::string>& names);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_NATURAL_SORT_H_
