// Bytes written as '%' and two hex digits, as addresses, the renditions'
// record and the hidden names of files being written all write them.
#ifndef LUMENFOLD_CORE_SRC_NAMES_PERCENT_ESCAPE_H_
#define LUMENFOLD_CORE_SRC_NAMES_PERCENT_ESCAPE_H_

#include <array>
#include <cstddef>
#include <optional>
#include <string_view>

namespace lumenfold {

// `byte` as '%' and two upper-case hex digits: "%2F" for '/'.
std::array<char, 3> PercentEscape(unsigned char byte);

// What hex digits a reader takes: a name read back must have one spelling,
// so a reader of names takes only what PercentEscape writes.
enum class HexCase { kUpperOnly, kAnyCase };

// The byte the escape starting at text[at] ('%' and two hex digits of the
// case `digits` allows) stands for; nothing when there is none there.
std::optional<unsigned char> PercentEscapedByte(std::string_view text, std::size_t at,
                                                HexCase digits);

}  // namespace lumenfold

#endif  // LUMENFOLD_CORE_SRC_NAMES_PERCENT_ESCAPE_H_
