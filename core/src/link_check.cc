/*
 * Finds a name's first '#' or "%XY" hex escape, which browsers would read as a fragment or an
 * escape.
 */
#include "lumenfold/link_check.h"

#include "ascii.h"

namespace lumenfold {

std::optional<std::string_view> LinkBreakingPart(std::string_view name) {
  for (std::size_t i = 0; i < name.size(); ++i) {
    if (name[i] == '#') return name.substr(i, 1);
    if (name[i] == '%' && i + 2 < name.size() && IsAsciiHexDigit(name[i + 1]) &&
        IsAsciiHexDigit(name[i + 2])) {
      return name.substr(i, 3);
    }
  }
  return std::nullopt;
}

}  // namespace lumenfold
