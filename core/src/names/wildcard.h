// Matching a file name against one of the scan filter's patterns.
#ifndef LUMENFOLD_CORE_WILDCARD_H_
#define LUMENFOLD_CORE_WILDCARD_H_

#include <string_view>

namespace lumenfold {

// Wildcard match of a file name: '*' stands for any run of bytes, every other
// byte for itself with ASCII letters compared case-insensitively; "*.*"
// matches every name, with or without a dot.
bool MatchesPattern(std::string_view name, std::string_view pattern);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_WILDCARD_H_
