// File-name rules: the folder part, the bare name and the extension of a
// path, in the syntax of the machine we run on (POSIX: '/' separates; '\'
// and ':' are ordinary bytes of a name). Paths are byte strings and are
// never re-encoded.
#ifndef LUMENFOLD_NAME_RULES_H_
#define LUMENFOLD_NAME_RULES_H_

#include <string_view>

namespace lumenfold {

// Everything up to and including the last '/'; empty when there is none.
std::string_view FolderPart(std::string_view path);

// Everything after the last '/'; the whole path when there is none.
std::string_view BareName(std::string_view path);

// The tail of the bare name from its last '.', the dot included; empty when
// the bare name has no dot.
std::string_view Extension(std::string_view path);

// `path` without its extension (as Extension() finds it).
std::string_view WithoutExtension(std::string_view path);

}  // namespace lumenfold

#endif  // LUMENFOLD_NAME_RULES_H_
